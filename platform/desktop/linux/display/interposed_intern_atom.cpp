// The program's own XInternAtom, found before libX11's by every library that
// calls it (SDL among them): SDL's atoms are interned in one round trip
// (batched_atoms.h), then the call goes on to libX11's.

#include <dlfcn.h>

#include "platform/desktop/linux/display/batched_atoms.h"

extern "C" Atom XInternAtom(Display* display, const char* name, Bool onlyIfExists) {
    static const auto real = reinterpret_cast<platform::InternAtomFunction>(::dlsym(RTLD_NEXT, "XInternAtom"));
    return platform::internAtomBatched(display, name, onlyIfExists, real);
}
