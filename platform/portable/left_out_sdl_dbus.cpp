// Stand-ins for SDL's D-Bus connection, which the portable program leaves
// out: SDL opens the session bus and the system bus as it starts, for input
// methods (the window reads no typed text) and to hold off the screen saver
// (which the window lets run). Without the connection SDL goes without both,
// as it does where D-Bus's library is missing. The launcher asks the session
// bus whether accessibility is on by itself, on a connection of its own
// (platform/desktop/linux/accessibility/accessibility_status.h). They take the place of the archive's
// own functions, so the linker takes none of the code behind them.

#include <SDL_stdinc.h>

extern "C" {

struct SDL_DBusContext;
struct DBusConnection;

void SDL_DBus_Init() {}
void SDL_DBus_Quit() {}
SDL_DBusContext* SDL_DBus_GetContext() { return nullptr; }
SDL_bool SDL_DBus_CallMethod(const char*, const char*, const char*, const char*, ...) { return SDL_FALSE; }
SDL_bool SDL_DBus_CallVoidMethod(const char*, const char*, const char*, const char*, ...) { return SDL_FALSE; }
SDL_bool SDL_DBus_QueryProperty(const char*, const char*, const char*, const char*, const int, void*) { return SDL_FALSE; }
SDL_bool SDL_DBus_CallMethodOnConnection(DBusConnection*, const char*, const char*, const char*, const char*, ...) {
    return SDL_FALSE;
}
SDL_bool SDL_DBus_CallVoidMethodOnConnection(DBusConnection*, const char*, const char*, const char*, const char*, ...) {
    return SDL_FALSE;
}
SDL_bool SDL_DBus_QueryPropertyOnConnection(DBusConnection*, const char*, const char*, const char*, const char*, const int,
                                            void*) {
    return SDL_FALSE;
}
void SDL_DBus_ScreensaverTickle() {}
SDL_bool SDL_DBus_ScreensaverInhibit(SDL_bool) { return SDL_FALSE; }

}  // extern "C"
