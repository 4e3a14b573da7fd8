// Animated GIFs of the screen: decoded again with giflib and composed as a viewer does,
// every frame is the screen given, for its time, in the standard colours.

#include <gtest/gtest.h>

#include <gif_lib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/images/gif_file.h"

namespace {

using platform::Framebuffer;

struct Shown {
    std::unique_ptr<Framebuffer> frame;
    int delay_cs = 0;
};

struct Decoded {
    std::vector<Shown> frames;  // the screen after each picture with a delay, and the delay
    int pictures = 0;
    bool loops = false;
};

std::uint8_t colour_index(const GifColorType& rgb)
{
    const std::uint32_t value = (std::uint32_t{rgb.Red} << 16) | (std::uint32_t{rgb.Green} << 8) | rgb.Blue;
    for (std::size_t n = 0; n < platform::kPalette.size(); ++n)
        if (platform::kPalette[n] == value)
            return static_cast<std::uint8_t>(n);
    throw std::runtime_error("a colour outside the 16");
}

// Composes the pictures as a viewer does: each drawn over what is there (disposal
// "do not dispose"), transparent pixels leaving it; a frame is the screen when a
// picture's delay is not 0, and pictures with no delay count into the next one.
Decoded decode(const std::filesystem::path& file)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    if (gif == nullptr)
        throw std::runtime_error(GifErrorString(error));
    const std::unique_ptr<GifFileType, void (*)(GifFileType*)> owner(gif,
                                                                     [](GifFileType* g) { DGifCloseFile(g, nullptr); });
    if (DGifSlurp(gif) == GIF_ERROR)
        throw std::runtime_error(GifErrorString(gif->Error));
    EXPECT_EQ(gif->SWidth, Framebuffer::width);
    EXPECT_EQ(gif->SHeight, Framebuffer::height);
    EXPECT_EQ(gif->SColorMap->ColorCount, 16);

    Decoded decoded;
    decoded.pictures = gif->ImageCount;
    Framebuffer screen;
    for (int n = 0; n < gif->ImageCount; ++n) {
        const SavedImage& picture = gif->SavedImages[n];
        for (int e = 0; e < picture.ExtensionBlockCount; ++e)
            if (picture.ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE &&
                std::string(reinterpret_cast<const char*>(picture.ExtensionBlocks[e].Bytes), 11) == "NETSCAPE2.0")
                decoded.loops = true;
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, n, &control);
        EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
        const ColorMapObject* map = picture.ImageDesc.ColorMap ? picture.ImageDesc.ColorMap : gif->SColorMap;
        const auto& desc = picture.ImageDesc;
        for (int y = 0; y < desc.Height; ++y)
            for (int x = 0; x < desc.Width; ++x) {
                const int index = picture.RasterBits[y * desc.Width + x];
                if (index == control.TransparentColor)
                    continue;
                screen.set(desc.Left + x, desc.Top + y, colour_index(map->Colors[index]));
            }
        if (control.DelayTime != 0 || n + 1 == gif->ImageCount)
            decoded.frames.push_back({std::make_unique<Framebuffer>(screen), control.DelayTime});
    }
    return decoded;
}

// A screen with a few things on it, different for each `n`: a square moving along the
// top, a block in the middle changing colour, and every colour in a corner.
Framebuffer screen(int n)
{
    Framebuffer frame;
    for (int c = 0; c < 16; ++c)
        frame.set(600 + c, 470, static_cast<std::uint8_t>(c));
    for (int y = 2; y < 18; ++y)
        for (int x = 0; x < 16; ++x)
            frame.set(8 * n + x, y, static_cast<std::uint8_t>((n + x) % 16));
    for (int y = 200; y < 230; ++y)
        for (int x = 280; x < 360; ++x)
            if ((x + y) % 3 == 0)
                frame.set(x, y, static_cast<std::uint8_t>(15 - n % 16));
    return frame;
}

std::filesystem::path scratch(const std::string& name) { return std::filesystem::path(::testing::TempDir()) / name; }

// Browsers show a picture of under 2/100 s for a tenth of a second, so the frames keep
// to the refreshes of a 50 Hz display: each from the first refresh at or after its
// moment to that of the next, none shorter than a refresh.
TEST(Gif, EveryFrameIsTheScreenGivenAsA50HzDisplayShowsIt)
{
    struct Frame {
        int screen;
        int delay_cs;
    };
    struct Case {
        const char* name;
        std::vector<std::int64_t> at_us;  // one screen each, then the end
        std::vector<Frame> expected;
    };
    const Case cases[] = {
        {"one screen", {0, 2'000'000}, {{0, 200}}},
        {"tenths of a second", {0, 100'000, 200'000, 300'000, 400'000}, {{0, 10}, {1, 10}, {2, 10}, {3, 10}}},
        // Screens 1 to 3 are drawn over before the refresh at 20 ms; 5 and 6 would be
        // shown at 40 ms, where the animation ends.
        {"5 ms steps", {0, 5'000, 10'000, 15'000, 20'000, 25'000, 30'000, 35'000}, {{0, 2}, {4, 2}}},
        {"uneven",
         {0, 3'000, 1'003'000, 1'004'400, 1'020'000, 1'020'001, 4'000'000},
         {{0, 2}, {1, 100}, {4, 2}, {5, 296}}},
        {"the only screen, shorter than a refresh", {0, 5'000}, {{0, 2}}},
        {"a last screen no refresh shows", {0, 101'000, 110'000}, {{0, 12}}},
        // A delay too long for one picture goes on in more that show the same screen,
        // each whole refreshes.
        {"longer than a GIF delay", {0, 700'000'000, 700'010'000}, {{0, 65'534}, {0, 4'466}, {1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = scratch("frames.gif");
        {
            platform::GifAnimation gif(file);
            for (std::size_t n = 0; n + 1 < c.at_us.size(); ++n)
                gif.add(screen(static_cast<int>(n)), c.at_us[n]);
            gif.finish(c.at_us.back());
        }
        const Decoded decoded = decode(file);
        EXPECT_TRUE(decoded.loops);
        EXPECT_EQ(decoded.pictures, static_cast<int>(decoded.frames.size())) << "a frame is one picture";
        ASSERT_EQ(decoded.frames.size(), c.expected.size());
        for (std::size_t n = 0; n < c.expected.size(); ++n) {
            EXPECT_TRUE(decoded.frames[n].frame->pixels == screen(c.expected[n].screen).pixels) << "frame " << n;
            EXPECT_EQ(decoded.frames[n].delay_cs, c.expected[n].delay_cs) << "frame " << n;
        }
    }
}

TEST(Gif, OnlyWhatChangedIsWrittenAndTheSameScreenAgainOnlyLengthensIt)
{
    const auto file = scratch("changes.gif");
    {
        platform::GifAnimation gif(file);
        gif.add(screen(0), 0);
        gif.add(screen(0), 100'000);  // no change: the first frame goes on
        gif.add(screen(1), 200'000);
        gif.add(screen(2), 300'000);
        gif.add(screen(3), 300'000);  // replaced at once: screen 2 is never seen
        gif.finish(500'000);
    }
    const Decoded decoded = decode(file);
    ASSERT_EQ(decoded.frames.size(), 3u);
    EXPECT_EQ(decoded.frames[0].delay_cs, 20);
    EXPECT_EQ(decoded.frames[1].delay_cs, 10);
    EXPECT_EQ(decoded.frames[2].delay_cs, 20);
    EXPECT_TRUE(decoded.frames[2].frame->pixels == screen(3).pixels);
    // The square at the top and the block in the middle change, as one picture a frame
    // with what did not change between them transparent.
    EXPECT_EQ(decoded.pictures, 3);
    EXPECT_LT(std::filesystem::file_size(file), 4000u);
}

TEST(Gif, AFileThatCannotBeWrittenIsReportedByName)
{
    const auto file = scratch("no-such-folder") / "x.gif";
    try {
        platform::GifAnimation gif(file);
        ADD_FAILURE() << "opened";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("x.gif"), std::string::npos) << error.what();
    }
}

// An older animation stays whole until the new one is finished, and for good when it
// never is (a replay that fails); where the name is no plain file nothing is written.
TEST(Gif, AnOlderFileIsReplacedOnlyByAFinishedAnimation)
{
    const auto folder = scratch("replaced");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto file = folder / "title.gif";
    const auto write_old = [&] { std::ofstream(file, std::ios::binary) << "old"; };
    const auto folder_holds = [&] { return std::distance(std::filesystem::directory_iterator(folder), {}); };
    const auto read = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    write_old();
    {
        platform::GifAnimation gif(file);
        gif.add(screen(1), 0);
        gif.add(screen(2), 100'000);
    }
    EXPECT_EQ(read(), "old");
    EXPECT_EQ(folder_holds(), 1) << "a staged file was left";

    {
        platform::GifAnimation gif(file);
        gif.add(screen(1), 0);
        EXPECT_EQ(read(), "old");
        gif.finish(100'000);
    }
    EXPECT_EQ(read().substr(0, 6), "GIF89a");
    EXPECT_EQ(folder_holds(), 1);

    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    EXPECT_THROW(platform::GifAnimation{file}, std::runtime_error);
    std::filesystem::remove(file);
    write_old();
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    try {
        platform::GifAnimation gif(file);
        ADD_FAILURE() << "a read-only file was opened";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), file.string() + ": Permission denied");
    }
    EXPECT_EQ(read(), "old");
}

}  // namespace
