#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/sdl/scaling.h"

namespace platform::sdl {

namespace {

constexpr const char* kTitle = "Tic Tac Toe";
constexpr int kWidth = Framebuffer::width;
constexpr int kHeight = Framebuffer::height;
constexpr Micros kDefaultRefresh = 1'000'000 / 60;

// Codes for a display that is there but cannot be used.
constexpr int kNoWindow = 1;
constexpr int kNoRenderer = 2;

bool same_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return SDL_tolower(static_cast<unsigned char>(x)) == SDL_tolower(static_cast<unsigned char>(y));
           });
}

// Whether the renderer draws with OpenGL on the processor (Mesa's llvmpipe and
// friends, as on a machine without a graphics driver). Scaling a whole window that way
// at every display refresh costs far more than SDL's own software renderer.
bool draws_gl_in_software(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = get_string ? get_string(kGlRenderer) : nullptr;
    if (name == nullptr) {
        return false;
    }
    const std::string renderer_name(reinterpret_cast<const char*>(name));
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (renderer_name.find(software) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void report(const char* what)
{
    std::fprintf(stderr, "tictactoe: %s: %s\n", what, SDL_GetError());
}

}  // namespace

bool is_real_display(std::string_view driver, std::string_view requested)
{
    if (!same_name(driver, "offscreen") && !same_name(driver, "dummy")) {
        return true;
    }
    while (!requested.empty()) {
        const std::size_t comma = requested.find(',');
        if (same_name(requested.substr(0, comma), driver)) {
            return true;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        requested.remove_prefix(comma + 1);
    }
    return false;
}

Window::VideoSubsystem::~VideoSubsystem()
{
    if (initialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

int Window::open()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return -2;
    }
    video_.initialised = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver == nullptr || !is_real_display(driver, requested ? requested : "") ||
        SDL_GetNumVideoDisplays() < 1) {
        return -2;
    }

    SDL_Rect usable{0, 0, kWidth, kHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        SDL_GetDisplayBounds(0, &usable);
    }
    const int scale = window_scale(usable.w, usable.h);
    window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale,
                                   kHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) {
        report("cannot open a window");
        return kNoWindow;
    }
    SDL_SetWindowMinimumSize(window_.get(), kWidth, kHeight);

    // No vsync: presenting must never hold up the game; presents are paced instead.
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (renderer_ && SDL_getenv("SDL_RENDER_DRIVER") == nullptr && draws_gl_in_software(renderer_.get())) {
        renderer_.reset();
        // Straight into the window through shared memory, without a GL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer_) {
        report("cannot draw in the window");
        return kNoRenderer;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    texture_.reset(
        SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight));
    if (!texture_) {
        report("cannot draw in the window");
        return kNoRenderer;
    }
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    render();  // black until the first frame
    return 0;
}

void Window::show(const Framebuffer& frame)
{
    if (!uploaded_ || frame.generation != uploaded_generation_) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) == 0) {
            for (int y = 0; y < kHeight; ++y) {
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
                const std::uint8_t* source = &frame.pixels[static_cast<std::size_t>(y * kWidth)];
                for (int x = 0; x < kWidth; ++x) {
                    row[x] = 0xFF000000u | kPalette[source[x] & 0x0F];
                }
            }
            SDL_UnlockTexture(texture_.get());
            uploaded_ = true;
            uploaded_generation_ = frame.generation;
        }
    }
    render();
}

void Window::redraw()
{
    render();
}

void Window::render()
{
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &w, &h) != 0) {
        SDL_GetWindowSize(window_.get(), &w, &h);
    }
    const Rect place = screen_rect(w, h);
    const SDL_Rect target{place.x, place.y, place.w, place.h};
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    if (uploaded_) {
        SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
    }
    SDL_RenderPresent(renderer_.get());
}

void Window::toggle_fullscreen()
{
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    render();
}

Micros Window::refresh_interval() const
{
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_.get(), &mode) == 0 && mode.refresh_rate > 0) {
        return 1'000'000 / mode.refresh_rate;
    }
    return kDefaultRefresh;
}

}  // namespace platform::sdl
