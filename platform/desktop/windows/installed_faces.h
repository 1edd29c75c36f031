#pragma once
// The faces installed on the system, by what they have: the faces a caption's
// run is drawn in where the label's own face lacks some of it. Listed the
// first time a caption needs one, never for a window of Latin names.

#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class InstalledFaces {
public:
    // The face names to try for text the label's face `own` lacks, in order:
    // `own`, then the faces Windows itself falls back on, then every other
    // installed face, by name.
    const std::vector<std::wstring>& inOrder(HDC dc, const std::wstring& own);
    // Whether a face has a character of the Basic Multilingual Plane; a
    // character beyond it (a surrogate) counts as had, for shaping to tell.
    bool has(HDC dc, const std::wstring& face, wchar_t character);

private:
    std::vector<std::wstring> listed(HDC dc);
    std::map<std::wstring, std::vector<std::wstring>> orders_;
    // Ranges of characters each face has: first character and count.
    std::map<std::wstring, std::vector<std::pair<wchar_t, unsigned>>> ranges_;
};

}  // namespace platform
