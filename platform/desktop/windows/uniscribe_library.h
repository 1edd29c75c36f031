#pragma once
// Uniscribe, the system's own text shaping, loaded from the system's folder the
// first time a caption needs more than its font's plain lay-out: a window of
// Latin names never loads it.

#include <windows.h>
#include <usp10.h>

namespace platform::uniscribe {

struct Functions {
    decltype(&::ScriptItemize) itemize = nullptr;
    decltype(&::ScriptLayout) layout = nullptr;
    decltype(&::ScriptShape) shape = nullptr;
    decltype(&::ScriptPlace) place = nullptr;
    decltype(&::ScriptTextOut) textOut = nullptr;
    decltype(&::ScriptGetFontProperties) fontProperties = nullptr;
    decltype(&::ScriptFreeCache) freeCache = nullptr;
};

// All of Uniscribe's functions the captions use, or null where the library or
// any of them is missing.
const Functions* functions();

}  // namespace platform::uniscribe
