/*
 * Looks up the seven Uniscribe functions once, on the first call, and gives each later caller the
 * same table or the same null; a failed load is not tried again.
 */
#include "platform/desktop/windows/uniscribe_library.h"

#include "platform/system/windows/system_library.h"

namespace platform::uniscribe {

const Functions* functions() {
    static const Functions* const loaded = []() -> const Functions* {
        const HMODULE module = loadSystemLibrary(L"usp10.dll");
        if (module == nullptr) return nullptr;
        // Static because the pointer to it is handed out and kept after the lambda has returned.
        static Functions found;
        found.itemize = systemFunction<decltype(&::ScriptItemize)>(module, "ScriptItemize");
        found.layout = systemFunction<decltype(&::ScriptLayout)>(module, "ScriptLayout");
        found.shape = systemFunction<decltype(&::ScriptShape)>(module, "ScriptShape");
        found.place = systemFunction<decltype(&::ScriptPlace)>(module, "ScriptPlace");
        found.textOut = systemFunction<decltype(&::ScriptTextOut)>(module, "ScriptTextOut");
        found.fontProperties = systemFunction<decltype(&::ScriptGetFontProperties)>(module, "ScriptGetFontProperties");
        found.freeCache = systemFunction<decltype(&::ScriptFreeCache)>(module, "ScriptFreeCache");
        // One missing function makes the whole answer null, so a caller tests that one pointer and
        // may then call through any member.
        const bool whole = found.itemize && found.layout && found.shape && found.place && found.textOut &&
                           found.fontProperties && found.freeCache;
        return whole ? &found : nullptr;
    }();
    return loaded;
}

}  // namespace platform::uniscribe
