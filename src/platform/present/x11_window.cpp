/*
 * Asks the X server directly about a window and its surroundings, past what SDL believes. Both
 * questions first go through x11_of(), which digs the X display and window out of SDL's handle.
 * When it finds none, the size is unknown and a window manager is assumed, the same answers a
 * build without X11 gives.
 */
#include "platform/present/x11_window.h"

#include <SDL_syswm.h>

#if TTT_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform::sdl {

#if TTT_HAVE_X11
namespace {

struct X11Window {
    Display* display = nullptr;
    ::Window window = 0;
};

std::optional<X11Window> x11_of(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL reads this version to learn which layout of the struct the caller has, so it must be
    // filled in before the call.
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return X11Window{info.info.x11.display, info.info.x11.window};
}

}  // namespace

std::optional<WindowSize> x11_window_size(SDL_Window* window)
{
    const auto x11 = x11_of(window);
    XWindowAttributes attributes{};
    if (!x11 || XGetWindowAttributes(x11->display, x11->window, &attributes) == 0) {
        return std::nullopt;
    }
    return WindowSize{attributes.width, attributes.height};
}

bool has_window_manager(SDL_Window* window)
{
    const auto x11 = x11_of(window);
    if (!x11) {
        return true;
    }
    // True means look up only: asking does not create the atom.
    const Atom check = XInternAtom(x11->display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;  // no client ever named it: no window manager has run on this display
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(x11->display, DefaultRootWindow(x11->display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &left, &data);
    // The call also succeeds when the property is absent or of another type, so success alone
    // proves nothing: exactly one 32-bit window id has to come back.
    const bool announced = status == Success && type == XA_WINDOW && format == 32 && count == 1;
    if (data != nullptr) {
        XFree(data);
    }
    return announced;
}
#else
std::optional<WindowSize> x11_window_size(SDL_Window*) { return std::nullopt; }
bool has_window_manager(SDL_Window*) { return true; }
#endif

}  // namespace platform::sdl
