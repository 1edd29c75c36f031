// Stand-ins for the TIFF and WebP decoders of SDL_image's static archive, which
// the program never asks for: it decodes each picture format it takes by that
// format's own decoder (platform/desktop/linux/pictures/sdl_picture.cpp), and those two are not
// among them. Each behaves as SDL_image built without the format does. They
// take the place of the archive's own, so the linker takes neither decoder nor
// the libraries behind them (libtiff with its compressors, libwebp), whose
// code and tables would otherwise be mapped beside the code in use.

#include <SDL_image.h>

extern "C" {

int IMG_InitTIF() {
    IMG_SetError("TIFF images are not supported");
    return -1;
}
void IMG_QuitTIF() {}
int IMG_isTIF(SDL_RWops*) { return 0; }
SDL_Surface* IMG_LoadTIF_RW(SDL_RWops*) { return nullptr; }

int IMG_InitWEBP() {
    IMG_SetError("WEBP images are not supported");
    return -1;
}
void IMG_QuitWEBP() {}
int IMG_isWEBP(SDL_RWops*) { return 0; }
SDL_Surface* IMG_LoadWEBP_RW(SDL_RWops*) { return nullptr; }
}
