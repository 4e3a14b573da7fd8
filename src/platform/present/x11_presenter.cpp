#include "platform/present/x11_presenter.h"

#include <SDL_syswm.h>

#if TTT_HAVE_XSHM
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#endif

namespace platform::sdl {

X11Presenter::X11Presenter(SDL_Window* window) : window_(window) {}

#if TTT_HAVE_XSHM
struct X11Presenter::State {
    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    XShmSegmentInfo segment{};
    std::size_t pixels = 0;  // the segment's
    std::size_t next = 0;  // where the next showing's images go, in pixels
    std::size_t end = 0;  // of the showing under way
    std::vector<SDL_Rect> places;  // where its images go
    bool unsynced = false;  // images were sent since the last round trip
};

namespace {

bool g_attach_failed = false;

// The front of the buffer that the ring of showings goes round: 1 MiB, dozens of an
// animation's showings between two round trips, in few enough memory pages. A showing
// larger than that (all of the window) takes the whole buffer, after a round trip.
constexpr std::size_t kRingPixels = std::size_t{1} << 18;

// XShmAttach fails asynchronously, when the server cannot reach our memory (a remote
// display, say): the error is noted here instead of ending the process.
extern "C" int note_attach_error(Display*, XErrorEvent*)
{
    g_attach_failed = true;
    return 0;
}

}  // namespace

std::unique_ptr<X11Presenter> X11Presenter::create(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    Display* const display = info.info.x11.display;
    if (display == nullptr || XShmQueryExtension(display) != True) {
        return nullptr;
    }
    XWindowAttributes attributes{};
    // Pixels of red, green and blue bits, as SDL's own surface takes them (a DirectColor
    // visual's colour map SDL sets to show them so).
    if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0 || attributes.visual == nullptr ||
        (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor)) {
        return nullptr;
    }
    // Whole 32-bit pixels, as the window's pixels are painted.
    int formats = 0;
    XPixmapFormatValues* list = XListPixmapFormats(display, &formats);
    bool whole_words = false;
    for (int n = 0; n < formats; ++n) {
        whole_words = whole_words || (list[n].depth == attributes.depth && list[n].bits_per_pixel == 32);
    }
    if (list != nullptr) {
        XFree(list);
    }
    if (!whole_words) {
        return nullptr;
    }
    std::unique_ptr<X11Presenter> presenter(new X11Presenter(window));
    presenter->state_ = std::make_unique<State>();
    State& s = *presenter->state_;
    s.display = display;
    s.window = info.info.x11.window;
    s.visual = attributes.visual;
    s.depth = attributes.depth;
    s.gc = XCreateGC(display, s.window, 0, nullptr);
    if (s.gc == nullptr ||
        !presenter->attach(std::size_t{4} * static_cast<std::size_t>(attributes.width) *
                           static_cast<std::size_t>(attributes.height))) {
        return nullptr;
    }
    return presenter;
}

X11Presenter::~X11Presenter()
{
    if (!state_) {
        return;
    }
    detach();
    if (state_->gc != nullptr) {
        XFreeGC(state_->display, state_->gc);
    }
}

bool X11Presenter::attach(std::size_t bytes)
{
    State& s = *state_;
    bytes = std::max<std::size_t>(bytes, 4096);
    s.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (s.segment.shmid < 0) {
        return false;
    }
    void* const address = shmat(s.segment.shmid, nullptr, 0);
    // shmat says it failed with (void*)-1, an address all bits set.
    if (address == nullptr || ~reinterpret_cast<std::uintptr_t>(address) == 0) {
        shmctl(s.segment.shmid, IPC_RMID, nullptr);
        s.segment.shmid = -1;
        return false;
    }
    s.segment.shmaddr = static_cast<char*>(address);
    s.segment.readOnly = False;
    XSync(s.display, False);
    g_attach_failed = false;
    XErrorHandler const previous = XSetErrorHandler(note_attach_error);
    const bool attached = XShmAttach(s.display, &s.segment) == True;
    XSync(s.display, False);
    XSetErrorHandler(previous);
    // Marked for removal now: the system frees it when both sides have let go, even
    // after a crash.
    shmctl(s.segment.shmid, IPC_RMID, nullptr);
    if (!attached || g_attach_failed) {
        shmdt(s.segment.shmaddr);
        s.segment = XShmSegmentInfo{};
        return false;
    }
    s.pixels = bytes / 4;
    s.next = 0;
    return true;
}

void X11Presenter::detach()
{
    State& s = *state_;
    if (s.segment.shmaddr == nullptr) {
        return;
    }
    XShmDetach(s.display, &s.segment);
    XSync(s.display, False);  // the server lets go before the memory does
    shmdt(s.segment.shmaddr);
    s.segment = XShmSegmentInfo{};
    s.pixels = 0;
    s.next = 0;
    s.unsynced = false;
}

void X11Presenter::sync()
{
    State& s = *state_;
    if (s.unsynced) {
        XSync(s.display, False);  // the server has read every image sent before
        s.unsynced = false;
    }
}

std::optional<Presenter::Pixels> X11Presenter::pixels()
{
    // The server keeps what it was sent until the window is exposed, which the window
    // hears of as an event of its own: never fresh.
    WindowSize size;
    SDL_GetWindowSizeInPixels(window_, &size.w, &size.h);
    return Pixels{size, false};
}

std::uint32_t X11Presenter::pixel(std::uint32_t rgb) const
{
    const Visual& v = *state_->visual;
    const auto place = [](std::uint32_t component, unsigned long mask) {
        const auto m = static_cast<std::uint32_t>(mask);
        if (m == 0) {
            return std::uint32_t{0};
        }
        const int shift = std::countr_zero(m);
        const int bits = std::popcount(m);
        return ((bits >= 8 ? component << (bits - 8) : component >> (8 - bits)) << shift) & m;
    };
    return place((rgb >> 16) & 0xFF, v.red_mask) | place((rgb >> 8) & 0xFF, v.green_mask) |
        place(rgb & 0xFF, v.blue_mask);
}

bool X11Presenter::begin(std::size_t pixels)
{
    State& s = *state_;
    if (pixels > s.pixels) {
        detach();
        if (!attach(pixels * 4)) {
            return false;
        }
    }
    const std::size_t ring = std::min(kRingPixels, s.pixels);
    const std::size_t limit = pixels <= ring ? ring : s.pixels;
    if (s.next + pixels > limit) {
        // Round to the front again: the server must have read what lies there.
        sync();
        s.next = 0;
    }
    s.end = s.next;
    s.places.clear();
    return true;
}

Image X11Presenter::image(const SDL_Rect& where)
{
    State& s = *state_;
    const auto pixels = static_cast<std::size_t>(where.w) * static_cast<std::size_t>(where.h);
    if (where.w <= 0 || where.h <= 0 || s.end + pixels > s.pixels) {
        return {};
    }
    auto* const start = reinterpret_cast<std::uint32_t*>(s.segment.shmaddr) + s.end;
    s.end += pixels;
    s.places.push_back(where);
    return Image{start, where.w};
}

void X11Presenter::send()
{
    State& s = *state_;
    XImage image{};
    image.format = ZPixmap;
    image.depth = s.depth;
    image.bits_per_pixel = 32;
    image.byte_order = ImageByteOrder(s.display);
    image.obdata = reinterpret_cast<char*>(&s.segment);
    std::size_t offset = s.next;
    for (const SDL_Rect& place : s.places) {
        image.width = place.w;
        image.height = place.h;
        image.bytes_per_line = place.w * 4;
        image.data = s.segment.shmaddr + offset * 4;
        XShmPutImage(s.display, s.window, s.gc, &image, 0, 0, place.x, place.y, static_cast<unsigned>(place.w),
                     static_cast<unsigned>(place.h), False);
        offset += static_cast<std::size_t>(place.w) * static_cast<std::size_t>(place.h);
    }
    if (!s.places.empty()) {
        XFlush(s.display);
        s.unsynced = true;
    }
    // A showing larger than the ring leaves none of it free.
    s.next = s.end > std::min(kRingPixels, s.pixels) ? s.pixels : s.end;
    s.places.clear();
}
#else
struct X11Presenter::State {};
std::unique_ptr<X11Presenter> X11Presenter::create(SDL_Window*) { return nullptr; }
X11Presenter::~X11Presenter() = default;
std::optional<Presenter::Pixels> X11Presenter::pixels() { return std::nullopt; }
std::uint32_t X11Presenter::pixel(std::uint32_t rgb) const { return rgb; }
bool X11Presenter::begin(std::size_t) { return false; }
Image X11Presenter::image(const SDL_Rect&) { return {}; }
void X11Presenter::send() {}
bool X11Presenter::attach(std::size_t) { return false; }
void X11Presenter::detach() {}
void X11Presenter::sync() {}
#endif

}  // namespace platform::sdl
