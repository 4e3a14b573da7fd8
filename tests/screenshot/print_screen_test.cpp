// The screenshot keys, Print Screen and Ctrl+F5, in the real game, in a real X server:
// the picture lands in the pictures folder, holds exactly what the window shows, and
// the game never sees the key.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <thread>
#include <vector>

#include "e2e.h"
#include "platform/images/png_file.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The key as xdotool names it.
class PrintScreen : public GameTest, public testing::WithParamInterface<const char*> {};

// The game's home has no user-dirs.dirs, so its pictures go to the folder it was
// started in (where the pictures folder itself is looked up is tested on its own).
std::vector<fs::path> pictures_in(const fs::path& folder)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".png") {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<fs::path> wait_for_pictures(const fs::path& folder, std::size_t count)
{
    std::vector<fs::path> found;
    for (int tries = 0; tries < 100 && found.size() < count; ++tries) {
        std::this_thread::sleep_for(50ms);
        found = pictures_in(folder);
    }
    std::this_thread::sleep_for(200ms);  // the last one may still be being written
    return found;
}

TEST_P(PrintScreen, SavesTheExactScreenAndTheGameNeverSeesTheKey)
{
    ASSERT_TRUE(reach_board());
    MatchPlayer player(game());
    ASSERT_TRUE(player.await_turn());  // the game now sits in its key read: the screen holds still
    const auto before = game().screen();
    ASSERT_TRUE(before);
    ASSERT_TRUE(pictures_in(game().drive_e()).empty());

    game().keys({GetParam()});
    const auto saved = wait_for_pictures(game().drive_e(), 1);
    ASSERT_EQ(saved.size(), 1u) << game().errors();
    EXPECT_TRUE(std::regex_match(saved[0].filename().string(), std::regex(R"(tictactoe-\d{4}-\d\d-\d\d-\d{6}\.png)")))
        << saved[0];

    // The picture is the screen itself: 640x480 in the 16 colours (read_png refuses
    // anything else), and the window shows it pixel for pixel.
    const auto picture = std::make_unique<platform::Framebuffer>(platform::read_png(saved[0]));
    EXPECT_EQ(before->differences(*picture, kWholeScreen), "");

    // Had the key reached the game, the move entry would have taken it and printed its
    // value under the prompt: the screen is still the picture.
    std::this_thread::sleep_for(500ms);
    const auto after = game().screen();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->differences(*picture, kWholeScreen), "") << "the game took " << GetParam() << " as a key";

    // Another picture of the same screen gets a name of its own and leaves the first.
    game().keys({GetParam()});
    const auto both = wait_for_pictures(game().drive_e(), 2);
    ASSERT_EQ(both.size(), 2u) << game().errors();
    EXPECT_TRUE(platform::read_png(both[0]).pixels == picture->pixels);
    EXPECT_TRUE(platform::read_png(both[1]).pixels == picture->pixels);

    // A digit still reaches the game: its value shows under the prompt.
    game().keys({"1"});
    EXPECT_TRUE(game().wait_for("the value of the digit under the prompt", [&](const Screen& s) {
        return !s.differences(*picture, Area{312, 288, 343, 303}).empty();
    }));
}

INSTANTIATE_TEST_SUITE_P(Keys, PrintScreen, testing::Values("Print", "ctrl+F5"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "Print" ? "PrintScreen" : "CtrlF5";
                         });

}  // namespace
}  // namespace e2e
