// The least an SDL2 program can do to show what the launcher shows first: a
// borderless 790 x 583 window on SDL's software path with the built-in JPEG
// drawn into it unscaled, redrawn on expose, until it is asked to close.
// The start-up benchmarks measure the launcher against it.
//
//   sdl_baseline [PICTURE]    the built-in picture unless a file is named

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "window/form1_definition.h"

namespace {

constexpr int kWidth = 790;
constexpr int kHeight = 583;

SDL_Surface* loadPicture(int argc, char** argv) {
    if (argc > 1) return IMG_Load(argv[1]);
    const auto bytes = window::backgroundPicture();
    return IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
}

void draw(SDL_Window* window, SDL_Surface* picture) {
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr) return;
    SDL_BlitSurface(picture, nullptr, target, nullptr);
    SDL_UpdateWindowSurface(window);
}

}  // namespace

int main(int argc, char** argv) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_baseline: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* picture = loadPicture(argc, argv);
    if (picture == nullptr) {
        std::fprintf(stderr, "sdl_baseline: %s\n", IMG_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("sdl_baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                          SDL_WINDOW_BORDERLESS);
    if (window == nullptr) {
        std::fprintf(stderr, "sdl_baseline: %s\n", SDL_GetError());
        return 1;
    }
    draw(window, picture);
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) draw(window, picture);
    }
    SDL_FreeSurface(picture);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
