// tictactoe-replay --video: the run as a video, read back with FFmpeg's own tools as a
// player would: its length, its frame rate, its frames beside the replay's pictures of
// the same moments, and the three beeps at their moments.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/images/png_file.h"
#include "hidden_names.h"
#include "replay/video.h"
#include "support/audio.h"

namespace {

namespace fs = std::filesystem;

// The computer wins on the bottom row after its three beeps (at 12.06, 13.56 and
// 15.06 s); then the result, the credits screen and the end, at 21 s.
const char* const kComputerWins = "@4000 space 1 1 0 1 0 2 1 0 @18000 space @21000 space";

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string slurp(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool have_ffmpeg() { return shell("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") == 0; }

// Each pixel as the nearest of the 16 colours: what a viewer of the video sees.
platform::Framebuffer nearest_colours(const std::string& rgb)
{
    platform::Framebuffer frame;
    for (std::size_t p = 0; p < frame.pixels.size(); ++p) {
        int best = 0;
        long best_distance = -1;
        for (int c = 0; c < 16; ++c) {
            const auto channel = [&](int shift, std::size_t k) {
                const long d = static_cast<long>((platform::kPalette[static_cast<std::size_t>(c)] >> shift) & 0xFF) -
                    static_cast<unsigned char>(rgb[p * 3 + k]);
                return d * d;
            };
            const long distance = channel(16, 0) + channel(8, 1) + channel(0, 2);
            if (best_distance < 0 || distance < best_distance) {
                best = c;
                best_distance = distance;
            }
        }
        frame.pixels[p] = static_cast<std::uint8_t>(best);
    }
    return frame;
}

class Video : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_ffmpeg())
            GTEST_SKIP() << "needs ffmpeg and ffprobe (scripts/install-deps.sh test)";
        dir = fs::path(::testing::TempDir()) / "replay_video" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir / "root");
    }

    int replay(const std::vector<std::string>& arguments)
    {
        std::string command = "cd " + quoted(dir.string()) + " && " + quoted(TICTACTOE_REPLAY);
        for (const auto& argument : arguments)
            command += " " + quoted(argument);
        return shell(command + " >log.jsonl 2>err.txt </dev/null");
    }

    // ffprobe's KEY=VALUE lines for the streams and the file.
    std::map<std::string, std::string> probe(const fs::path& video)
    {
        shell(
            "ffprobe -v error -show_entries stream=codec_name,width,height,r_frame_rate:format=duration "
            "-of default=noprint_wrappers=1 " +
            quoted(video.string()) + " >" + quoted((dir / "probe.txt").string()));
        std::map<std::string, std::string> values;
        std::istringstream lines(slurp(dir / "probe.txt"));
        for (std::string line; std::getline(lines, line);) {
            const auto equals = line.find('=');
            if (equals == std::string::npos)
                continue;
            const std::string key = line.substr(0, equals);
            values[values.count(key) ? key + "#2" : key] = line.substr(equals + 1);
        }
        return values;
    }

    std::string frame_at(const fs::path& video, int n)
    {
        const fs::path raw = dir / ("frame-" + std::to_string(n) + ".rgb");
        shell("ffmpeg -v error -i " + quoted(video.string()) + " -vf " +
              quoted("select=eq(n\\," + std::to_string(n) + ")") + " -vframes 1 -f rawvideo -pix_fmt rgb24 -y " +
              quoted(raw.string()));
        return slurp(raw);
    }

    std::vector<std::int16_t> sound_of(const fs::path& video)
    {
        const fs::path raw = dir / "sound.raw";
        shell("ffmpeg -v error -i " + quoted(video.string()) + " -vn -f s16le -ac 1 -ar 48000 -y " +
              quoted(raw.string()));
        return e2e::read_samples(raw);
    }

    fs::path dir;
};

TEST_F(Video, AWholeRunIsItsFramesAtSixtyASecondAndItsBeepsAtTheirMoments)
{
    // The board before the beeps, and the result after them, as the replay's pictures.
    ASSERT_EQ(replay({"--keys", kComputerWins, "--root", "root", "--video", "run.webm", "--shots", "shots", "--shot-at",
                      "11500,17500"}),
              0)
        << slurp(dir / "err.txt");
    const fs::path video = dir / "run.webm";
    ASSERT_TRUE(fs::is_regular_file(video));

    const auto probed = probe(video);
    EXPECT_EQ(probed.at("codec_name"), "vp9");
    EXPECT_EQ(probed.at("codec_name#2"), "opus");
    EXPECT_EQ(probed.at("width"), "640");
    EXPECT_EQ(probed.at("height"), "480");
    EXPECT_EQ(probed.at("r_frame_rate"), "60/1");
    // The run's own length, from its log's last event, within a frame.
    const std::string log = slurp(dir / "log.jsonl");
    const auto exit_at = log.rfind("{\"t\":");
    const double run_seconds = std::stod(log.substr(exit_at + 5)) / 1000.0;
    EXPECT_NEAR(std::stod(probed.at("duration")), run_seconds, 1.0 / 60 + 0.001);

    for (const int ms : {11500, 17500}) {
        SCOPED_TRACE("at " + std::to_string(ms) + " ms");
        const auto shown = platform::read_png(dir / "shots" / ("at-" + std::to_string(ms) + ".png"));
        const std::string rgb = frame_at(video, ms * 60 / 1000);
        ASSERT_EQ(rgb.size(), 640u * 480u * 3u);
        const platform::Framebuffer seen = nearest_colours(rgb);
        std::size_t differing = 0;
        for (std::size_t p = 0; p < seen.pixels.size(); ++p)
            differing += seen.pixels[p] != shown.pixels[p];
        EXPECT_EQ(differing, 0u);
    }

    const auto bursts = e2e::find_bursts(sound_of(video), 48000);
    ASSERT_EQ(bursts.size(), 3u);
    const double starts[] = {12.06, 13.56, 15.06};
    for (std::size_t k = 0; k < bursts.size(); ++k) {
        SCOPED_TRACE("beep " + std::to_string(k + 1));
        EXPECT_NEAR(bursts[k].start, starts[k], 0.010);
        EXPECT_NEAR(bursts[k].length, 1.0, 0.010);
        EXPECT_NEAR(bursts[k].hz, 1000.0, 10.0);
    }
}

TEST_F(Video, APartOfTheRunAtTwiceTheSize)
{
    ASSERT_EQ(replay({"--keys", kComputerWins, "--root", "root", "--video", "part.webm", "--video-from", "12000",
                      "--video-to", "14000", "--video-scale", "2"}),
              0)
        << slurp(dir / "err.txt");
    const auto probed = probe(dir / "part.webm");
    EXPECT_EQ(probed.at("width"), "1280");
    EXPECT_EQ(probed.at("height"), "960");
    EXPECT_NEAR(std::stod(probed.at("duration")), 2.0, 1.0 / 60 + 0.001);
    const auto bursts = e2e::find_bursts(sound_of(dir / "part.webm"), 48000);
    ASSERT_EQ(bursts.size(), 2u) << "the first beep and the start of the second";
    EXPECT_NEAR(bursts[0].start, 0.06, 0.010);
    EXPECT_NEAR(bursts[1].start, 1.56, 0.010);
}

// A video that cannot be finished leaves an older file of that name as it was.
TEST_F(Video, AFailedReplayLeavesAnOlderVideoWhole)
{
    std::ofstream(dir / "run.webm") << "an older video";
    EXPECT_EQ(replay({"--keys", kComputerWins, "--root", "root", "--video", "run.webm", "--video-from", "999999"}), 2);
    EXPECT_EQ(slurp(dir / "run.webm"), "an older video");
    EXPECT_NE(slurp(dir / "err.txt").find("before the video's start"), std::string::npos) << slurp(dir / "err.txt");
}

// An MP4 is what phones and chats play: H.264 at its High profile, colour at half the
// resolution, and AAC. Near-lossless: at twice the size, where each screen pixel has a
// colour sample of its own, each pixel read back as the nearest of the 16 colours is
// the replay's own pixel, but at the odd edge.
TEST_F(Video, AnMp4IsH264AndAacWithTheFramesAndBeepsOfTheRun)
{
    ASSERT_EQ(replay({"--keys", kComputerWins, "--root", "root", "--video", "run.mp4", "--video-scale", "2", "--shots",
                      "shots", "--shot-at", "11500,17500"}),
              0)
        << slurp(dir / "err.txt");
    const fs::path video = dir / "run.mp4";
    shell("ffprobe -v error -show_entries stream=codec_name,profile,pix_fmt -of default=noprint_wrappers=1 " +
          quoted(video.string()) + " >" + quoted((dir / "streams.txt").string()));
    EXPECT_EQ(slurp(dir / "streams.txt"),
              "codec_name=h264\nprofile=High\npix_fmt=yuv420p\ncodec_name=aac\nprofile=LC\n");
    const auto probed = probe(video);
    EXPECT_EQ(probed.at("width"), "1280");
    EXPECT_EQ(probed.at("height"), "960");
    EXPECT_EQ(probed.at("r_frame_rate"), "60/1");
    EXPECT_NEAR(std::stod(probed.at("duration")), 21.0, 1.0 / 60 + 0.001);

    for (const int ms : {11500, 17500}) {
        SCOPED_TRACE("at " + std::to_string(ms) + " ms");
        const auto shown = platform::read_png(dir / "shots" / ("at-" + std::to_string(ms) + ".png"));
        const std::string doubled = frame_at(video, ms * 60 / 1000);
        ASSERT_EQ(doubled.size(), 1280u * 960u * 3u);
        std::string rgb;
        for (std::size_t y = 0; y < 480; ++y)
            for (std::size_t x = 0; x < 640; ++x)
                rgb.append(doubled, (y * 2 * 1280 + x * 2) * 3, 3);
        const platform::Framebuffer seen = nearest_colours(rgb);
        std::size_t differing = 0;
        for (std::size_t p = 0; p < seen.pixels.size(); ++p)
            differing += seen.pixels[p] != shown.pixels[p];
        EXPECT_LT(differing, seen.pixels.size() / 200) << "more than half a per cent of the pixels";
    }

    const auto bursts = e2e::find_bursts(sound_of(video), 48000);
    ASSERT_EQ(bursts.size(), 3u);
    const double starts[] = {12.06, 13.56, 15.06};
    for (std::size_t k = 0; k < bursts.size(); ++k) {
        SCOPED_TRACE("beep " + std::to_string(k + 1));
        EXPECT_NEAR(bursts[k].start, starts[k], 0.010);
        EXPECT_NEAR(bursts[k].length, 1.0, 0.010);
        EXPECT_NEAR(bursts[k].hz, 1000.0, 10.0);
    }
}

// An older video is replaced as every output of the replay is: the file a link points
// to, the link kept a link, and the old file's permissions kept.
struct Replaced {
    const char* name;
    const char* video;  // the name given to --video
    const char* file;  // the file that then holds the video
    fs::perms permissions;
    bool linked;
};

class ReplacedVideo : public Video, public ::testing::WithParamInterface<Replaced> {};

TEST_P(ReplacedVideo, IsTheFileAtTheEndOfItsLinksWithItsPermissions)
{
    const Replaced& replaced = GetParam();
    fs::create_directories(dir / "videos");
    std::ofstream(dir / replaced.file) << "an older video";
    fs::permissions(dir / replaced.file, replaced.permissions);
    if (replaced.linked)
        fs::create_symlink(fs::relative(dir / replaced.file, (dir / replaced.video).parent_path()),
                           dir / replaced.video);
    ASSERT_EQ(replay({"--keys", kComputerWins, "--root", "root", "--video", replaced.video, "--video-to", "1000"}), 0)
        << slurp(dir / "err.txt");
    EXPECT_EQ(fs::is_symlink(dir / replaced.video), replaced.linked);
    EXPECT_EQ(fs::status(dir / replaced.file).permissions(), replaced.permissions);
    EXPECT_NEAR(std::stod(probe(dir / replaced.file).at("duration")), 1.0, 1.0 / 60 + 0.001);
    EXPECT_EQ(test_support::hidden_names(dir), std::vector<std::string>{});
    EXPECT_EQ(test_support::hidden_names(dir / "videos"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Outputs, ReplacedVideo,
                         ::testing::Values(Replaced{"PrivateFile", "run.webm", "run.webm",
                                                    fs::perms::owner_read | fs::perms::owner_write, false},
                                           Replaced{"SharedMp4", "run.mp4", "run.mp4", fs::perms(0664), false},
                                           Replaced{"LinkToAPrivateFile", "run.webm", "videos/kept.webm",
                                                    fs::perms::owner_read | fs::perms::owner_write, true},
                                           Replaced{"LinkToAnMp4", "run.mp4", "videos/kept.mp4", fs::perms(0644),
                                                    true}),
                         [](const ::testing::TestParamInfo<Replaced>& info) { return std::string(info.param.name); });

// The writer itself, asked to quit (the replay hands it the descriptor that becomes
// readable on SIGINT or SIGTERM) in the middle of a day of quiet: each call returns
// without the day's work, finish() makes no file, and the staged file goes with the
// writer. The day would take hours to encode, so a writer that did not stop would
// never end the test.
struct Quit {
    const char* name;
    // The calls, given the writer and a way to ask it to quit.
    std::function<void(replay::Video& video, const std::function<void()>& ask)> calls;
};

class QuitVideo : public ::testing::TestWithParam<Quit> {};

constexpr platform::Micros kADay = 86'400'000'000;

TEST_P(QuitVideo, StopsWorkAndLeavesNoFile)
{
    const fs::path folder = fs::path(::testing::TempDir()) / "video_quit" / GetParam().name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    int quit[2] = {-1, -1};
    ASSERT_EQ(::pipe(quit), 0);
    {
        replay::Video video(folder / "run.webm", 0, std::nullopt, 1, quit[0]);
        const auto ask = [&] { ASSERT_EQ(::write(quit[1], "q", 1), 1); };
        platform::Framebuffer frame;
        frame.pixels.fill(1);
        video.presented(frame, 0);
        video.tone(1000, 500'000);
        GetParam().calls(video, ask);
        video.finish(kADay);
        EXPECT_FALSE(fs::exists(folder / "run.webm"));
    }
    EXPECT_EQ(test_support::hidden_names(folder), std::vector<std::string>{});
    ::close(quit[0]);
    ::close(quit[1]);
}

INSTANTIATE_TEST_SUITE_P(Writer, QuitVideo,
                         ::testing::Values(Quit{"BeforeTheEnd",
                                                [](replay::Video&, const std::function<void()>& ask) { ask(); }},
                                           Quit{"BeforeAPictureADayLater",
                                                [](replay::Video& video, const std::function<void()>& ask) {
                                                    ask();
                                                    video.presented(platform::Framebuffer{}, kADay / 2);
                                                }},
                                           Quit{"BeforeASilenceADayLater",
                                                [](replay::Video& video, const std::function<void()>& ask) {
                                                    ask();
                                                    video.silence(kADay / 2);
                                                }},
                                           // The quit comes while a day of pictures is being made: as a signal comes.
                                           Quit{"WhileADayIsEncoded",
                                                [](replay::Video& video, const std::function<void()>& ask) {
                                                    std::thread later([&] {
                                                        std::this_thread::sleep_for(std::chrono::milliseconds(200));
                                                        ask();
                                                    });
                                                    video.silence(kADay / 2);
                                                    later.join();
                                                }}),
                         [](const ::testing::TestParamInfo<Quit>& info) { return std::string(info.param.name); });

}  // namespace
