#pragma once
// A shared library that the portable program loads when it first calls into
// it, by its name, instead of asking the system for it at start: where the
// system lacks it, the program starts and runs without it.
//
// Each function of the library that the program calls gets a stand-in of the
// same name and type, which takes the library's place at link time: it calls
// the library's own function where that was found, and otherwise does what the
// function does where the feature is absent (an extension the display lacks, a
// resource that cannot be had), which the callers already handle.
//
//     LoadedLibrary xrandr{"libXrandr.so.2", "the window is centred on ..."};
//     Bool XRRQueryExtension(Display* display, int* events, int* errors) {
//         CALL_LOADED(xrandr, XRRQueryExtension, display, events, errors);
//         return False;
//     }

#include <mutex>

namespace platform {

class LoadedLibrary {
public:
    // `name`: the library's file name as the system's loader finds it.
    // `lacking`: what the program goes without where the library is missing,
    // said once on standard error; null where it goes without nothing it uses.
    constexpr LoadedLibrary(const char* name, const char* lacking) : name_(name), lacking_(lacking) {}
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // Whether the library is loaded (loading it on the first call).
    bool loaded();

    // The library's own function of that name and type; null where the library
    // or the function is missing.
    template <typename Function>
    Function* find(const char* function) {
        return reinterpret_cast<Function*>(symbol(function));
    }

private:
    void* symbol(const char* function);
    void load();

    const char* name_;
    const char* lacking_;
    std::once_flag once_;
    void* handle_ = nullptr;
};

}  // namespace platform

// Opens a stand-in: the library's own function, found once, called where it is
// there; the code after it is what the stand-in does where it is not.
#define CALL_LOADED(library, function, ...)                                                                \
    static const auto loaded_##function = (library).find<decltype(function)>(#function);                   \
    if (loaded_##function != nullptr) return loaded_##function(__VA_ARGS__)
