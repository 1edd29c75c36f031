/*
 * Answers two questions for font fallback: which faces to try for a text, and whether a face has a
 * given character. Both answers come from GDI through the caller's device context and are kept in
 * maps for the object's lifetime, so a face installed later is missed by an order already made.
 * The two lookups share no state: one keys its map by the label's own face, the other by the face
 * being tested.
 */
#include "platform/desktop/windows/installed_faces.h"

#include <algorithm>
#include <memory>
#include <set>

namespace platform {

namespace {

// The faces that Windows links to its interface faces for other scripts, in
// about the order it tries them: where they are installed they come first.
constexpr const wchar_t* kSystemFallbackFaces[] = {
    L"Segoe UI",        L"Tahoma",       L"Microsoft Sans Serif", L"Arial",       L"Segoe UI Symbol",
    L"Segoe UI Emoji",  L"Microsoft YaHei", L"SimSun",            L"Yu Gothic UI", L"Meiryo UI",
    L"MS UI Gothic",    L"Malgun Gothic", L"Gulim",               L"Nirmala UI",  L"Mangal",
    L"Leelawadee UI",   L"Leelawadee",
};

int CALLBACK addFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM into) {
    // Vertical faces ("@" before the name) and bitmap faces draw no scaled text.
    if (font->lfFaceName[0] != L'@' && (type & (TRUETYPE_FONTTYPE | DEVICE_FONTTYPE)) != 0)
        reinterpret_cast<std::set<std::wstring>*>(into)->insert(font->lfFaceName);
    // Nonzero keeps the enumeration going; zero would end it at this face.
    return 1;
}

}  // namespace

std::vector<std::wstring> InstalledFaces::listed(HDC dc) {
    std::set<std::wstring> faces;
    LOGFONTW any{};
    // With this charset GDI reports a face once per character set it supports; the set keeps one
    // of each name and sorts them.
    any.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesExW(dc, &any, addFace, reinterpret_cast<LPARAM>(&faces), 0);
    return {faces.begin(), faces.end()};
}

const std::vector<std::wstring>& InstalledFaces::inOrder(HDC dc, const std::wstring& own) {
    if (const auto found = orders_.find(own); found != orders_.end()) return found->second;
    const std::vector<std::wstring> all = listed(dc);
    // The own face leads even when it is not installed. With own Arial and Arial, Calibri and
    // Tahoma installed, the order is Arial, Tahoma, Calibri.
    std::vector<std::wstring> order{own};
    const auto add = [&](const std::wstring& face) {
        if (std::find(order.begin(), order.end(), face) == order.end()) order.push_back(face);
    };
    for (const wchar_t* face : kSystemFallbackFaces) {
        if (std::find(all.begin(), all.end(), face) != all.end()) add(face);
    }
    for (const std::wstring& face : all) add(face);
    // Map entries stay put as others are added, so the returned reference outlives later calls.
    return orders_.emplace(own, std::move(order)).first->second;
}

bool InstalledFaces::has(HDC dc, const std::wstring& face, wchar_t character) {
    if (character >= 0xD800 && character <= 0xDFFF) return true;
    auto found = ranges_.find(face);
    if (found == ranges_.end()) {
        std::vector<std::pair<wchar_t, unsigned>> ranges;
        LOGFONTW wanted{};
        wanted.lfHeight = -16;
        wanted.lfCharSet = DEFAULT_CHARSET;
        // At most 31 characters are copied, so the zeroed structure keeps its terminator.
        face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
        const HFONT font = ::CreateFontIndirectW(&wanted);
        // The previous font goes back before this one is deleted, as GDI needs a font out of the
        // context first.
        const HGDIOBJ previous = ::SelectObject(dc, font);
        // The first call only asks for the size, which varies with the number of ranges.
        if (const DWORD size = ::GetFontUnicodeRanges(dc, nullptr); size >= sizeof(GLYPHSET)) {
            const auto bytes = std::make_unique<unsigned char[]>(size);
            auto* set = reinterpret_cast<GLYPHSET*>(bytes.get());
            set->cbThis = size;
            if (::GetFontUnicodeRanges(dc, set) != 0) {
                for (DWORD i = 0; i < set->cRanges; ++i) ranges.emplace_back(set->ranges[i].wcLow, set->ranges[i].cGlyphs);
            }
        }
        ::SelectObject(dc, previous);
        ::DeleteObject(font);
        // A failed query is kept too, as an empty list: the face then lacks every character but
        // surrogates.
        found = ranges_.emplace(face, std::move(ranges)).first;
    }
    for (const auto& [first, count] : found->second) {
        // A range from 0x41 with count 26 takes 0x5A (offset 25) and refuses 0x5B (offset 26).
        if (character >= first && static_cast<unsigned>(character - first) < count) return true;
    }
    return false;
}

}  // namespace platform
