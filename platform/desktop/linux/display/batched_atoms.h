#pragma once
// SDL's X11 set-up interns some 45 atoms one XInternAtom call at a time, each a
// round trip to the server. The first time it asks for one of them on a
// display, all of those it creates are interned at once with XInternAtoms (one
// round trip), which leaves them in Xlib's own atom cache; every call, that one
// included, is then answered by the real XInternAtom, which finds them there.
// The answers are Xlib's own: an atom asked with only_if_exists that does not
// exist still comes back None, as no name asked that way is batched.

#include <X11/Xlib.h>

namespace platform {

using InternAtomFunction = Atom (*)(Display*, const char*, Bool);

// What XInternAtom answers, with SDL's atoms batched on the display's first
// call that creates one of them; realInternAtom is Xlib's XInternAtom.
Atom internAtomBatched(Display* display, const char* name, Bool onlyIfExists, InternAtomFunction realInternAtom);

}  // namespace platform
