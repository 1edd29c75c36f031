// In the portable program, SDL is linked in and libX11 is the system's: the
// linker sends SDL's calls of XInternAtom here (--wrap=XInternAtom), where
// SDL's atoms are interned in one round trip (batched_atoms.h) before the call
// goes on to libX11's.

#include "platform/desktop/linux/display/batched_atoms.h"

extern "C" Atom __real_XInternAtom(Display* display, const char* name, Bool onlyIfExists);

extern "C" Atom __wrap_XInternAtom(Display* display, const char* name, Bool onlyIfExists) {
    return platform::internAtomBatched(display, name, onlyIfExists, __real_XInternAtom);
}
