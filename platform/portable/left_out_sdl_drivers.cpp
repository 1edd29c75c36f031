// Stand-ins for the drivers of SDL's static archive that the portable program
// leaves out: audio, which the window never plays, and the display drivers of
// Wayland and the bare console, whose libraries ship no static archive. Each is
// a driver that is never available, so SDL goes on to the next one, as it does
// on a system that lacks the library. They take the place of the archive's own
// driver tables, so the linker takes none of the code behind them.
//
// The tables' layout is that of SDL 2's driver tables (name, description,
// entry point; audio tables add a flag); cmake/Portable.cmake checks their
// sizes against the archive.

extern "C" {

struct VideoBootStrap {
    const char* name;
    const char* description;
    void* (*create)();
};

struct AudioBootStrap {
    const char* name;
    const char* description;
    int (*init)(void* driver);
    int onlyOnRequest;
};

static_assert(sizeof(VideoBootStrap) == 24 && sizeof(AudioBootStrap) == 32);

static void* noDisplay() { return nullptr; }
static int noAudio(void*) { return 0; }

VideoBootStrap Wayland_bootstrap{"wayland", "left out of this program", noDisplay};
VideoBootStrap KMSDRM_bootstrap{"KMSDRM", "left out of this program", noDisplay};

AudioBootStrap PULSEAUDIO_bootstrap{"pulseaudio", "left out of this program", noAudio, 1};
AudioBootStrap ALSA_bootstrap{"alsa", "left out of this program", noAudio, 1};
AudioBootStrap PIPEWIRE_bootstrap{"pipewire", "left out of this program", noAudio, 1};
AudioBootStrap SNDIO_bootstrap{"sndio", "left out of this program", noAudio, 1};

// The audio converter calls these only once audio has started, which it never
// does here: each fails as the resampling library does.
void* src_new(int, int, int* error) {
    if (error != nullptr) *error = 1;
    return nullptr;
}
void* src_delete(void*) { return nullptr; }
int src_process(void*, void*) { return 1; }
int src_reset(void*) { return 1; }
int src_simple(void*, int, int) { return 1; }
const char* src_strerror(int) { return "left out of this program"; }
}
