#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace platform {

// A set of the screen's tiles: the 640x480 screen in tiles of 16x16 pixels, 40 across
// and 30 down, one bit a tile, one word a band of tiles.
class TileSet {
public:
    static constexpr int tile = 16;
    static constexpr int columns = 640 / tile;
    static constexpr int bands = 480 / tile;

    static TileSet everything()
    {
        TileSet all;
        all.bands_.fill((std::uint64_t{1} << columns) - 1);
        return all;
    }

    void mark(int x, int y) { bands_[static_cast<std::size_t>(y / tile)] |= std::uint64_t{1} << (x / tile); }
    void unmark(int x, int y) { bands_[static_cast<std::size_t>(y / tile)] &= ~(std::uint64_t{1} << (x / tile)); }
    // The tiles the rectangle from (left, top) to (right, bottom), inclusive, touches.
    void mark_rect(int left, int top, int right, int bottom)
    {
        for (int band = top / tile; band <= bottom / tile; ++band)
            bands_[static_cast<std::size_t>(band)] |= columns_between(left, right);
    }
    void unmark_rect(int left, int top, int right, int bottom)
    {
        for (int band = top / tile; band <= bottom / tile; ++band)
            bands_[static_cast<std::size_t>(band)] &= ~columns_between(left, right);
    }
    // The tiles of columns left / tile to right / tile, as a band's bits.
    static std::uint64_t columns_between(int left, int right)
    {
        return ((std::uint64_t{2} << (right / tile)) - 1) & ~((std::uint64_t{1} << (left / tile)) - 1);
    }
    void add(const TileSet& other)
    {
        for (std::size_t b = 0; b < bands_.size(); ++b)
            bands_[b] |= other.bands_[b];
    }

    bool any() const
    {
        return std::any_of(bands_.begin(), bands_.end(), [](std::uint64_t band) { return band != 0; });
    }
    bool contains(int column, int band) const { return (bands_[static_cast<std::size_t>(band)] >> column) & 1; }
    std::uint64_t band(int b) const { return bands_[static_cast<std::size_t>(b)]; }

    void set_band(int b, std::uint64_t bits) { bands_[static_cast<std::size_t>(b)] = bits; }

    friend bool operator==(const TileSet&, const TileSet&) = default;

private:
    std::array<std::uint64_t, bands> bands_{};
};

// A rectangle of the screen, in pixels.
struct Box {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const Box&, const Box&) = default;
};
static_assert(sizeof(Box) == 4 * sizeof(std::int32_t));

// What changed on the screen since the changes were last taken: boxes holding every
// pixel whose colour is not the one it had then, apart from each other, and tight (each
// edge of a box holds a changed pixel). A pixel changed and changed back in between is
// in none. Each presenter sends exactly these, so they are worked out once a showing.
class FrameChanges {
public:
    FrameChanges() = default;
    explicit FrameChanges(std::vector<Box> boxes) : boxes_(std::move(boxes)) {}

    static FrameChanges everything() { return FrameChanges({Box{0, 0, 640, 480}}); }

    std::span<const Box> boxes() const { return boxes_; }
    bool any() const { return !boxes_.empty(); }
    std::size_t pixels() const;
    // Whether a box reaches into tile (column, band) of TileSet's grid.
    bool contains(int column, int band) const;

    friend bool operator==(const FrameChanges&, const FrameChanges&) = default;

private:
    std::vector<Box> boxes_;
};

// The 640x480 screen as colour indices 0-15, one byte a pixel, and the tiles written
// since the changes were last taken. Drawing goes through set(), fill_rect() and
// fill(), which mark what they write (fill_rect marks every tile it wrote, whatever
// it held). Taking the changes compares the marked tiles alone with the screen as it
// was taken before, so a showing sends exactly what changed, whatever was drawn and
// undone in between (the title draws and erases its signature three times or so
// between two showings, and its rings cross one tile after another). The drawing
// calls also keep the tiles known to be all black (colour 0), which a clear need not
// clear again: the game blanks the same part of the screen over and over. Code that
// writes `pixels` itself marks its tiles with touched().
struct Framebuffer {
    static constexpr int width = 640;
    static constexpr int height = 480;

    // Where pixel (x, y) is in `pixels`.
    static constexpr std::size_t index(int x, int y)
    {
        return static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
    }

    using Pixels = std::array<std::uint8_t, std::size_t{width} * height>;

    Pixels pixels{};
    TileSet changes;  // the tiles written since the changes were last taken
    TileSet black = TileSet::everything();  // tiles holding colour 0 alone

    std::uint8_t at(int x, int y) const { return pixels[index(x, y)]; }
    void set(int x, int y, std::uint8_t colour)
    {
        std::uint8_t& pixel = pixels[index(x, y)];
        if (pixel != colour) {
            pixel = colour;
            changes.mark(x, y);
            if (colour != 0)
                black.unmark(x, y);
        }
    }
    // The rectangle from (left, top) to (right, bottom), inclusive, was written in
    // `pixels` directly, in colours that may not be black.
    void touched(int left, int top, int right, int bottom)
    {
        changes.mark_rect(left, top, right, bottom);
        black.unmark_rect(left, top, right, bottom);
    }
    // The rectangle from (left, top) to (right, bottom), inclusive. In black, the
    // tiles already black are left alone.
    void fill_rect(int left, int top, int right, int bottom, std::uint8_t colour);
    void fill(std::uint8_t colour)
    {
        pixels.fill(colour);
        changes = TileSet::everything();
        black = colour == 0 ? TileSet::everything() : TileSet{};
    }

    // What changed since the last call (since the start: what is not black), and the
    // marks cleared.
    FrameChanges take_changes();

private:
    Pixels taken_{};  // the pixels as they were when the changes were last taken
};

// The standard EGA/VGA palette, as 0xRRGGBB.
// clang-format off
inline constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
// clang-format on

}  // namespace platform
