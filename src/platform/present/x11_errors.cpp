#include "platform/present/x11_errors.h"

#if TTT_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>
#endif

namespace platform::sdl {

#if TTT_HAVE_X11
namespace {

XErrorHandler g_previous = nullptr;

// SDL ends a sleeping event loop by sending its window an event over a second
// connection to the X server. When the window is closed just then, the server may
// take the window's destruction first and answer the event with BadWindow, which
// Xlib's default handler turns into exit(1) as SDL shuts down: a closed window would
// end the run with the code for "no graphics". The event had nothing left to wake.
extern "C" int on_x_error(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;
    }
    return g_previous != nullptr ? g_previous(display, error) : 0;
}

// Xlib calls this with the connection already gone, and ends the process if it returns.
// Nothing can be shown or drawn any more, and the game's own ending would talk to the
// display again: say what happened and end here. No credits file is written, as for a
// closed window.
extern "C" int on_display_lost(Display* /*display*/)
{
    constexpr char message[] = "tictactoe: the connection to the display was lost\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    _exit(kDisplayLostExit);
}

}  // namespace

void report_lost_display()
{
    static const bool installed = [] {
        XSetIOErrorHandler(on_display_lost);
        return true;
    }();
    (void)installed;
}

void tolerate_late_wakeups()
{
    static const bool installed = [] {
        g_previous = XSetErrorHandler(on_x_error);
        return true;
    }();
    (void)installed;
}
#else
void tolerate_late_wakeups() {}
void report_lost_display() {}
#endif

}  // namespace platform::sdl
