#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace platform {

// Which parts of the screen changed: the 640x480 screen in tiles of 16x16 pixels, 40
// across and 30 down, one bit a tile, one word a band of tiles.
class FrameChanges {
public:
    static constexpr int tile = 16;
    static constexpr int columns = 640 / tile;
    static constexpr int bands = 480 / tile;

    static FrameChanges everything()
    {
        FrameChanges all;
        all.bands_.fill((std::uint64_t{1} << columns) - 1);
        return all;
    }

    void mark(int x, int y) { bands_[static_cast<std::size_t>(y / tile)] |= std::uint64_t{1} << (x / tile); }
    // The rectangle from (left, top) to (right, bottom), inclusive.
    void mark_rect(int left, int top, int right, int bottom)
    {
        const int low = left / tile, high = right / tile;
        const std::uint64_t columns_mask = ((std::uint64_t{2} << high) - 1) & ~((std::uint64_t{1} << low) - 1);
        for (int band = top / tile; band <= bottom / tile; ++band)
            bands_[static_cast<std::size_t>(band)] |= columns_mask;
    }
    void add(const FrameChanges& other)
    {
        for (std::size_t b = 0; b < bands_.size(); ++b)
            bands_[b] |= other.bands_[b];
    }

    bool any() const
    {
        return std::any_of(bands_.begin(), bands_.end(), [](std::uint64_t band) { return band != 0; });
    }
    bool tile_changed(int column, int band) const
    {
        return (bands_[static_cast<std::size_t>(band)] >> column) & 1;
    }
    std::uint64_t band(int b) const { return bands_[static_cast<std::size_t>(b)]; }

    friend bool operator==(const FrameChanges&, const FrameChanges&) = default;

private:
    std::array<std::uint64_t, bands> bands_{};
};

// The 640x480 screen as colour indices 0-15, one byte a pixel, and the tiles whose
// pixels changed since the changes were last taken: what a showing of the screen has
// to send, without comparing frames. Drawing goes through set() and fill_rect(), which
// mark what they change (fill_rect marks its tiles whatever they held); a write
// straight into `pixels` is not seen as a change.
struct Framebuffer {
    static constexpr int width = 640;
    static constexpr int height = 480;

    std::array<std::uint8_t, width * height> pixels{};
    FrameChanges changes;

    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    void set(int x, int y, std::uint8_t colour)
    {
        std::uint8_t& pixel = pixels[static_cast<std::size_t>(y * width + x)];
        if (pixel != colour) {
            pixel = colour;
            changes.mark(x, y);
        }
    }
    // The rectangle from (left, top) to (right, bottom), inclusive.
    void fill_rect(int left, int top, int right, int bottom, std::uint8_t colour)
    {
        for (int y = top; y <= bottom; ++y)
            std::memset(&pixels[static_cast<std::size_t>(y * width + left)], colour,
                        static_cast<std::size_t>(right - left + 1));
        changes.mark_rect(left, top, right, bottom);
    }
    void fill(std::uint8_t colour)
    {
        pixels.fill(colour);
        changes = FrameChanges::everything();
    }

    FrameChanges take_changes()
    {
        const FrameChanges taken = changes;
        changes = FrameChanges{};
        return taken;
    }
};

// The standard EGA/VGA palette, as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace platform
