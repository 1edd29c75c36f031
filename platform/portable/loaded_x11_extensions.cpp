// SDL's static archive calls the X11 extension libraries directly. Here they
// are loaded when SDL first calls them instead: where one is missing, each of
// its functions answers as it does where the display lacks the extension (the
// query says absent, nothing is made, nothing is freed), and SDL goes on
// without it, as it already does on such a display. SDL asks whether an
// extension is there before it calls anything else of it.

#include <X11/Xlib.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/scrnsaver.h>

#include "platform/portable/loaded_library.h"

namespace {

using platform::LoadedLibrary;

// Colour cursors, pointer barriers, the screen saver's suspension and XInput 2's
// touch and raw pointer events: nothing the launcher uses.
LoadedLibrary xcursor{"libXcursor.so.1", nullptr};
// The number in each file name is the library's binary interface version, so a release with
// another interface is not loaded in its place. Those names are also the ones a system has without
// its development packages.
LoadedLibrary xfixes{"libXfixes.so.3", nullptr};
LoadedLibrary xinput{"libXi.so.6", nullptr};
LoadedLibrary screenSaver{"libXss.so.1", nullptr};
// The one library here with a message. Whichever RandR function is called first loads it, and a
// failure is written once, then; the four above fail silently.
LoadedLibrary xrandr{"libXrandr.so.2",
                     "the monitors are not told apart: the window is centred on the whole X screen"};

}  // namespace

extern "C" {

// --- Xcursor

XcursorImage* XcursorImageCreate(int width, int height) {
    // The macro returns from the function when the library has its own, so the line after it runs
    // only when that is missing. The result is kept in a static of this function: later calls only
    // test a pointer, and a failed search is not repeated.
    CALL_LOADED(xcursor, XcursorImageCreate, width, height);
    return nullptr;
}

// C++ lets a void function return a void call, so the macro serves here too. Without the library
// XcursorImageCreate gave null, and there is no image to destroy.
void XcursorImageDestroy(XcursorImage* image) { CALL_LOADED(xcursor, XcursorImageDestroy, image); }

Cursor XcursorImageLoadCursor(Display* display, const XcursorImage* image) {
    CALL_LOADED(xcursor, XcursorImageLoadCursor, display, image);
    // None is 0, which is no cursor's identifier.
    return None;
}

// --- XFixes

Status XFixesQueryVersion(Display* display, int* major, int* minor) {
    CALL_LOADED(xfixes, XFixesQueryVersion, display, major, minor);
    *major = 0;
    *minor = 0;
    // A zero Status is failure in Xlib. The version is set to 0.0 as well, so a caller that looks
    // only at the numbers also finds no usable extension.
    return 0;
}

PointerBarrier XFixesCreatePointerBarrier(Display* display, Window window, int x1, int y1, int x2, int y2,
                                          int directions, int deviceCount, int* devices) {
    CALL_LOADED(xfixes, XFixesCreatePointerBarrier, display, window, x1, y1, x2, y2, directions, deviceCount, devices);
    // None again: no barrier has the identifier 0, so a caller can tell that there is nothing to
    // destroy later.
    return None;
}

void XFixesDestroyPointerBarrier(Display* display, PointerBarrier barrier) {
    CALL_LOADED(xfixes, XFixesDestroyPointerBarrier, display, barrier);
}

// --- XInput 2

Status XIQueryVersion(Display* display, int* major, int* minor) {
    CALL_LOADED(xinput, XIQueryVersion, display, major, minor);
    *major = 0;
    *minor = 0;
    // The sense is the reverse of XFixesQueryVersion: XInput 2 gives an X error code, and Success
    // is 0. Returning 0 here would announce the extension as present. BadRequest, which is 1, is
    // the error of a server that does not know the request.
    return BadRequest;
}

XIDeviceInfo* XIQueryDevice(Display* display, int device, int* count) {
    CALL_LOADED(xinput, XIQueryDevice, display, device, count);
    *count = 0;
    // The count is zeroed along with the null result, so a loop over the devices runs no times and
    // never reads through the pointer.
    return nullptr;
}

void XIFreeDeviceInfo(XIDeviceInfo* info) { CALL_LOADED(xinput, XIFreeDeviceInfo, info); }

Bool XIGetClientPointer(Display* display, Window window, int* device) {
    CALL_LOADED(xinput, XIGetClientPointer, display, window, device);
    // False tells the caller that device holds no answer; it is left unwritten.
    return False;
}

XIEventMask* XIGetSelectedEvents(Display* display, Window window, int* count) {
    CALL_LOADED(xinput, XIGetSelectedEvents, display, window, count);
    *count = 0;
    // Null with a count of 0 reads as a window for which no events are selected.
    return nullptr;
}

int XISelectEvents(Display* display, Window window, XIEventMask* masks, int count) {
    CALL_LOADED(xinput, XISelectEvents, display, window, masks, count);
    // Non-zero, since 0 would tell the caller that its events will arrive.
    return BadRequest;
}

int XIGrabTouchBegin(Display* display, int device, Window window, int ownerEvents, XIEventMask* mask, int count,
                     XIGrabModifiers* modifiers) {
    CALL_LOADED(xinput, XIGrabTouchBegin, display, device, window, ownerEvents, mask, count, modifiers);
    // Zero would mean that the grab was made for all the modifiers asked for; BadRequest is not
    // zero.
    return BadRequest;
}

Status XIUngrabTouchBegin(Display* display, int device, Window window, int count, XIGrabModifiers* modifiers) {
    CALL_LOADED(xinput, XIUngrabTouchBegin, display, device, window, count, modifiers);
    return BadRequest;
}

Bool XIWarpPointer(Display* display, int device, Window from, Window to, double fromX, double fromY,
                   unsigned int fromWidth, unsigned int fromHeight, double toX, double toY) {
    CALL_LOADED(xinput, XIWarpPointer, display, device, from, to, fromX, fromY, fromWidth, fromHeight, toX, toY);
    return False;
}

void XIBarrierReleasePointer(Display* display, int device, PointerBarrier barrier, BarrierEventID event) {
    CALL_LOADED(xinput, XIBarrierReleasePointer, display, device, barrier, event);
}

// --- the screen saver

Bool XScreenSaverQueryExtension(Display* display, int* events, int* errors) {
    CALL_LOADED(screenSaver, XScreenSaverQueryExtension, display, events, errors);
    // The event and error bases stay unwritten, as they have a meaning only after True.
    return False;
}

Status XScreenSaverQueryVersion(Display* display, int* major, int* minor) {
    CALL_LOADED(screenSaver, XScreenSaverQueryVersion, display, major, minor);
    // With this zero Status, major and minor are left as the caller had them, so they may be read
    // only after a non-zero one.
    return 0;
}

void XScreenSaverSuspend(Display* display, Bool suspend) { CALL_LOADED(screenSaver, XScreenSaverSuspend, display, suspend); }

// --- RandR

Bool XRRQueryExtension(Display* display, int* events, int* errors) {
    CALL_LOADED(xrandr, XRRQueryExtension, display, events, errors);
    // False is what keeps the rest of the RandR functions from being needed. Their own fallbacks
    // still have to hold for a library that loads but lacks a single function, since each function
    // is looked up by itself.
    return False;
}

Status XRRQueryVersion(Display* display, int* major, int* minor) {
    CALL_LOADED(xrandr, XRRQueryVersion, display, major, minor);
    *major = 0;
    *minor = 0;
    return 0;
}

void XRRSelectInput(Display* display, Window window, int mask) { CALL_LOADED(xrandr, XRRSelectInput, display, window, mask); }

XRRScreenResources* XRRGetScreenResources(Display* display, Window window) {
    CALL_LOADED(xrandr, XRRGetScreenResources, display, window);
    // Without resources there are no outputs or controllers to ask about, so the functions below
    // that take them have nothing to be called with.
    return nullptr;
}

XRRScreenResources* XRRGetScreenResourcesCurrent(Display* display, Window window) {
    CALL_LOADED(xrandr, XRRGetScreenResourcesCurrent, display, window);
    // Looked up apart from XRRGetScreenResources: a library may have that one and not this, and
    // null here lets a caller fall back to it.
    return nullptr;
}

// A structure made by the library has to be freed by the library. Both calls go through the same
// loaded handle, so the two always match.
void XRRFreeScreenResources(XRRScreenResources* resources) { CALL_LOADED(xrandr, XRRFreeScreenResources, resources); }

XRROutputInfo* XRRGetOutputInfo(Display* display, XRRScreenResources* resources, RROutput output) {
    CALL_LOADED(xrandr, XRRGetOutputInfo, display, resources, output);
    return nullptr;
}

void XRRFreeOutputInfo(XRROutputInfo* info) { CALL_LOADED(xrandr, XRRFreeOutputInfo, info); }

RROutput XRRGetOutputPrimary(Display* display, Window window) {
    CALL_LOADED(xrandr, XRRGetOutputPrimary, display, window);
    // None means that no output is marked as primary.
    return None;
}

Atom* XRRListOutputProperties(Display* display, RROutput output, int* count) {
    CALL_LOADED(xrandr, XRRListOutputProperties, display, output, count);
    *count = 0;
    // Zero properties and no list, so there is nothing to search and nothing to free.
    return nullptr;
}

XRRPropertyInfo* XRRQueryOutputProperty(Display* display, RROutput output, Atom property) {
    CALL_LOADED(xrandr, XRRQueryOutputProperty, display, output, property);
    return nullptr;
}

int XRRGetOutputProperty(Display* display, RROutput output, Atom property, long offset, long length, Bool remove,
                         Bool pending, Atom type, Atom* actualType, int* actualFormat, unsigned long* count,
                         unsigned long* bytesAfter, unsigned char** value) {
    CALL_LOADED(xrandr, XRRGetOutputProperty, display, output, property, offset, length, remove, pending, type,
                actualType, actualFormat, count, bytesAfter, value);
    // Success is 0 here, so an error code has to be returned. The type, format, counts and value
    // stay unwritten, and there is no value for the caller to free.
    return BadRequest;
}

XRRCrtcInfo* XRRGetCrtcInfo(Display* display, XRRScreenResources* resources, RRCrtc crtc) {
    CALL_LOADED(xrandr, XRRGetCrtcInfo, display, resources, crtc);
    return nullptr;
}

void XRRFreeCrtcInfo(XRRCrtcInfo* info) { CALL_LOADED(xrandr, XRRFreeCrtcInfo, info); }

Status XRRSetCrtcConfig(Display* display, XRRScreenResources* resources, RRCrtc crtc, Time timestamp, int x, int y,
                        RRMode mode, Rotation rotation, RROutput* outputs, int count) {
    CALL_LOADED(xrandr, XRRSetCrtcConfig, display, resources, crtc, timestamp, x, y, mode, rotation, outputs, count);
    // Declared as Status, yet it carries a RandR result in which RRSetConfigSuccess is 0. The
    // plain 0 that means failure in XRRQueryVersion would claim here that the mode was set.
    return RRSetConfigFailed;
}

Status XRRGetScreenSizeRange(Display* display, Window window, int* minWidth, int* minHeight, int* maxWidth,
                             int* maxHeight) {
    CALL_LOADED(xrandr, XRRGetScreenSizeRange, display, window, minWidth, minHeight, maxWidth, maxHeight);
    // Zero is failure here, and the four limits stay unwritten.
    return 0;
}

void XRRSetScreenSize(Display* display, Window window, int width, int height, int widthMm, int heightMm) {
    CALL_LOADED(xrandr, XRRSetScreenSize, display, window, width, height, widthMm, heightMm);
}

XRRScreenConfiguration* XRRGetScreenInfo(Display* display, Window window) {
    CALL_LOADED(xrandr, XRRGetScreenInfo, display, window);
    // The configuration is what the XRRConfig functions below work on; null tells the caller that
    // there is none to pass them.
    return nullptr;
}

void XRRFreeScreenConfigInfo(XRRScreenConfiguration* configuration) {
    CALL_LOADED(xrandr, XRRFreeScreenConfigInfo, configuration);
}

XRRScreenSize* XRRConfigSizes(XRRScreenConfiguration* configuration, int* count) {
    CALL_LOADED(xrandr, XRRConfigSizes, configuration, count);
    *count = 0;
    // An empty list: the count of 0 keeps a caller from indexing the null pointer.
    return nullptr;
}

short* XRRConfigRates(XRRScreenConfiguration* configuration, int size, int* count) {
    CALL_LOADED(xrandr, XRRConfigRates, configuration, size, count);
    *count = 0;
    return nullptr;
}

SizeID XRRConfigCurrentConfiguration(XRRScreenConfiguration* configuration, Rotation* rotation) {
    CALL_LOADED(xrandr, XRRConfigCurrentConfiguration, configuration, rotation);
    // An index into the list of XRRConfigSizes. That list is empty without the library, so this 0
    // picks out no size.
    return 0;
}

short XRRConfigCurrentRate(XRRScreenConfiguration* configuration) {
    CALL_LOADED(xrandr, XRRConfigCurrentRate, configuration);
    // A refresh rate in hertz, where a real one would be 60, say; 0 stands for none known.
    return 0;
}

Status XRRSetScreenConfigAndRate(Display* display, XRRScreenConfiguration* configuration, Drawable drawable, int size,
                                 Rotation rotation, short rate, Time timestamp) {
    CALL_LOADED(xrandr, XRRSetScreenConfigAndRate, display, configuration, drawable, size, rotation, rate, timestamp);
    // As in XRRSetCrtcConfig, a plain 0 would mean success, so the failure has to be named.
    return RRSetConfigFailed;
}

}  // extern "C"
