#include "platform/present/presenter.h"

#include <SDL_render.h>

#include "platform/present/surface_presenter.h"
#include "platform/present/x11_presenter.h"

namespace platform::sdl {

std::unique_ptr<Presenter> make_presenter(SDL_Window* window)
{
    // Asking for the window surface is what makes SDL settle how it draws the window:
    // with a renderer (SDL_FRAMEBUFFER_ACCELERATION), it puts a texture behind the
    // surface, and for an OpenGL one it makes the window anew. Only a window SDL draws
    // without a renderer is ours to send pixels to, and only the one it has now.
    if (SDL_GetWindowSurface(window) == nullptr) {
        return nullptr;
    }
    if (SDL_GetRenderer(window) == nullptr) {
        if (auto x11 = X11Presenter::create(window)) {
            return x11;
        }
    }
    return make_surface_presenter(window);
}

std::unique_ptr<Presenter> make_surface_presenter(SDL_Window* window)
{
    return std::make_unique<SurfacePresenter>(window);
}

}  // namespace platform::sdl
