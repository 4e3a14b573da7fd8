// Checks a staged `cmake --install` (made by the install_stage fixture): every file a
// desktop needs is where the conventions put it, and each one passes its own tool.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An installed path (an absolute path of the final system) inside the staging folder.
fs::path staged(const std::string& installed) { return fs::path(TTT_STAGE + installed); }

std::vector<std::string> split(const std::string& list)
{
    std::vector<std::string> items;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        if (!item.empty())
            items.push_back(item);
    }
    return items;
}

const std::string kBin = TTT_BINDIR;
const std::string kData = TTT_DATADIR;
const std::string kLauncher = kData + "/applications/tictactoe.desktop";
const std::string kManPage = std::string(TTT_MANDIR) + "/man6/tictactoe.6";
const std::string kReplayManPage = std::string(TTT_MANDIR) + "/man6/tictactoe-replay.6";
const std::string kFontDir = kData + "/tictactoe/fonts";
const std::string kMetainfo = kData + "/metainfo/tictactoe.metainfo.xml";

std::string icon_png(const std::string& size)
{
    return kData + "/icons/hicolor/" + size + "x" + size + "/apps/tictactoe.png";
}

struct Output {
    int status = -1;  // the exit code, or -1 when the command did not exit normally
    std::string output;  // standard output and standard error together
};

Output run(const std::string& command)
{
    Output result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        result.output.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string read_all(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> desktop_entry(const fs::path& path)
{
    std::map<std::string, std::string> keys;
    std::ifstream in(path);
    bool in_entry = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with('[')) {
            in_entry = line == "[Desktop Entry]";
        } else if (in_entry && line.find('=') != std::string::npos) {
            keys[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        }
    }
    return keys;
}

TEST(Install, EveryFileIsInPlace)
{
    std::vector<std::string> files = {
        kBin + "/tictactoe",
        kBin + "/tictactoe-replay",
        kLauncher,
        kData + "/icons/hicolor/scalable/apps/tictactoe.svg",
        kManPage,
        kReplayManPage,
        kMetainfo,
        TTT_DOCDIR "/copyright",
        TTT_DOCDIR "/changelog",
    };
    for (const auto& size : split(TTT_ICON_SIZES))
        files.push_back(icon_png(size));
    for (const auto& font : split(TTT_FONT_FILES))
        files.push_back(kFontDir + "/" + font);
    ASSERT_GE(files.size(), 9u + 6u + 1u);

    for (const auto& file : files) {
        const fs::path path = staged(file);
        EXPECT_TRUE(fs::is_regular_file(path)) << file << " is not installed";
        if (fs::is_regular_file(path)) {
            EXPECT_GT(fs::file_size(path), 0u) << file << " is empty";
        }
    }
    // The graphics kernel looks for its fonts next to the program, not at a fixed prefix.
    for (const auto& font : split(TTT_FONT_FILES)) {
        const fs::path beside = staged(kBin).parent_path() / "share" / "tictactoe" / "fonts" / font;
        EXPECT_TRUE(fs::is_regular_file(beside)) << beside << ": the game would not find it";
    }
    for (const char* program : {"tictactoe", "tictactoe-replay"}) {
        const auto perms = fs::status(staged(kBin + "/" + program)).permissions();
        EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none) << program << " is not executable";
    }
}

// The command line that runs the staged program: through the emulator of a cross build.
std::string started(const std::string& program)
{
    const std::string emulator = TTT_EMULATOR;
    return (emulator.empty() ? "" : emulator + " ") + quoted(staged(kBin + "/" + program));
}

// The installed programs run from where they were put: they answer --version, and
// the replay plays a whole match into the folder it is given.
TEST(Install, TheInstalledProgramsRun)
{
    for (const char* program : {"tictactoe", "tictactoe-replay"}) {
        const Output version = run(started(program) + " --version");
        EXPECT_EQ(version.status, 0) << version.output;
        EXPECT_EQ(version.output, std::string(program) + " " TTT_VERSION "\n");
    }
    const fs::path root = fs::path(TTT_STAGE).parent_path() / "replay-root";
    fs::remove_all(root);
    const Output match = run("TICTACTOE_FONT_DIR= " + started("tictactoe-replay") + " --root " + quoted(root) +
                             " --keys '@2000 x @8000 1 1 @12000 0 0 @30000 k @31000 q' >/dev/null");
    EXPECT_EQ(match.status, 0) << match.output;
    EXPECT_EQ(match.output, "") << "the installed replay lacks something";
    EXPECT_TRUE(fs::is_regular_file(root / "TicTacToe.txt"));
    EXPECT_TRUE(fs::is_regular_file(root / "Desktop" / "TicTacToe.txt"));
}

// The text between <tag ...> and </tag> of each element named tag, in order.
std::vector<std::string> elements(const std::string& xml, const std::string& tag)
{
    std::vector<std::string> found;
    for (std::size_t at = 0; (at = xml.find("<" + tag, at)) != std::string::npos;) {
        const std::size_t open_end = xml.find('>', at);
        if (open_end == std::string::npos)
            break;
        const char after = xml[at + 1 + tag.size()];
        at = open_end;
        if (after != '>' && after != ' ' && after != '/')
            continue;  // a longer tag name
        const std::size_t close = xml[open_end - 1] == '/' ? std::string::npos : xml.find("</" + tag + ">", open_end);
        found.push_back(close == std::string::npos ? "" : xml.substr(open_end + 1, close - open_end - 1));
    }
    return found;
}

TEST(Install, MetainfoValidatesAndNamesWhatIsInstalled)
{
    const fs::path metainfo = staged(kMetainfo);
    ASSERT_TRUE(fs::is_regular_file(metainfo));

    // --no-net: the screenshots are on the web page, which a test does not fetch. The one
    // warning left is the id, which is the launcher's name rather than a reverse domain.
    const Output check = run("appstreamcli validate --no-net --no-color " + quoted(metainfo));
    std::stringstream lines(check.output);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(line.starts_with("E:")) << line;
        if (line.starts_with("W:")) {
            EXPECT_NE(line.find("cid-desktopapp-is-not-rdns"), std::string::npos) << line;
        }
    }
    EXPECT_NE(check.output.find("Validation"), std::string::npos) << "appstreamcli did not run: " << check.output;

    const std::string xml = read_all(metainfo);
    EXPECT_EQ(xml.find('@'), std::string::npos) << "an unconfigured @VARIABLE@ is left";
    const auto launchables = elements(xml, "launchable");
    ASSERT_EQ(launchables.size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(staged(kData + "/applications/" + launchables[0]))) << launchables[0];
    EXPECT_EQ(elements(xml, "content_rating").size(), 1u);
    EXPECT_NE(xml.find("<release version=\"" TTT_VERSION "\""), std::string::npos)
        << "the newest release is not " TTT_VERSION;

    // Each screenshot is one of the game's own pictures, published on the web page the
    // build names; without one, there is neither page nor screenshot to point at.
    const auto images = elements(xml, "image");
    const std::string homepage = TTT_HOMEPAGE;
    if (homepage.empty()) {
        EXPECT_TRUE(images.empty()) << "a screenshot without a web page: " << images[0];
        EXPECT_TRUE(elements(xml, "url").empty()) << "a page the build names none of";
        return;
    }
    ASSERT_EQ(elements(xml, "url"), std::vector<std::string>{homepage});
    ASSERT_FALSE(images.empty()) << "no screenshot";
    const std::string published = homepage + "/docs/images/";
    for (const auto& image : images) {
        ASSERT_TRUE(image.starts_with(published)) << image;
        EXPECT_TRUE(fs::is_regular_file(fs::path(TTT_SOURCE_DIR "/docs/images") / image.substr(published.size())))
            << image << " is none of docs/images";
    }
}

TEST(Install, LauncherValidatesAndNamesWhatIsInstalled)
{
    const fs::path launcher = staged(kLauncher);
    ASSERT_TRUE(fs::is_regular_file(launcher));

    const Output check = run("desktop-file-validate " + quoted(launcher));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output, "") << "desktop-file-validate has remarks";

    auto keys = desktop_entry(launcher);
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Terminal"], "false");  // the game opens a window of its own
    EXPECT_NE(keys["Comment"], "");
    EXPECT_NE((";" + keys["Categories"]).find(";Game;"), std::string::npos) << keys["Categories"];
    // The program it runs and the icon it shows are the ones this install put in place.
    EXPECT_TRUE(fs::is_regular_file(staged(kBin + "/" + keys["Exec"].substr(0, keys["Exec"].find(' ')))))
        << "Exec=" << keys["Exec"];
    EXPECT_TRUE(fs::is_regular_file(staged(kData + "/icons/hicolor/scalable/apps/" + keys["Icon"] + ".svg")))
        << "Icon=" << keys["Icon"];
}

// Width and height from a PNG's header chunk, which always comes first.
struct PngSize {
    bool valid = false;
    std::uint32_t width = 0, height = 0;
};

PngSize png_size(const fs::path& path)
{
    const std::string bytes = read_all(path);
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    PngSize size;
    if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        return size;
    }
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
        return v;
    };
    size = {true, be32(16), be32(20)};
    return size;
}

TEST(Install, IconsHaveTheSizeOfTheirFolder)
{
    for (const auto& size : split(TTT_ICON_SIZES)) {
        const PngSize png = png_size(staged(icon_png(size)));
        ASSERT_TRUE(png.valid) << icon_png(size) << " is not a PNG";
        EXPECT_EQ(png.width, std::stoul(size)) << icon_png(size);
        EXPECT_EQ(png.height, std::stoul(size)) << icon_png(size);
    }
    const std::string svg = read_all(staged(kData + "/icons/hicolor/scalable/apps/tictactoe.svg"));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

struct ManualPage {
    const char* name;
    std::string installed;
    std::vector<const char*> sections;
    std::vector<const char*> mentions;
};

void PrintTo(const ManualPage& page, std::ostream* out) { *out << page.name; }

class ManualPages : public testing::TestWithParam<ManualPage> {};

TEST_P(ManualPages, RenderWithoutWarnings)
{
    const ManualPage& c = GetParam();
    const fs::path page = staged(c.installed);
    ASSERT_TRUE(fs::is_regular_file(page));

    // -ww turns on every warning groff has; -z formats without output.
    const Output lint = run("groff -man -ww -z -Tutf8 " + quoted(page));
    EXPECT_EQ(lint.status, 0) << lint.output;
    EXPECT_EQ(lint.output, "") << "groff has warnings";

    const Output shown = run("LC_ALL=C.UTF-8 MANWIDTH=80 groff -man -Tutf8 -P-cbou " + quoted(page));
    ASSERT_EQ(shown.status, 0) << shown.output;
    for (const char* section : c.sections) {
        EXPECT_NE(shown.output.find(std::string("\n") + section + "\n"), std::string::npos)
            << "no " << section << " section";
    }
    for (const char* mention : c.mentions) {
        EXPECT_NE(shown.output.find(mention), std::string::npos) << "the page never mentions " << mention;
    }
    const std::string source = read_all(page);
    std::smatch left;
    EXPECT_FALSE(std::regex_search(source, left, std::regex("@[A-Z_]+@"))) << "unconfigured: " << left.str();
    EXPECT_NE(source.find(TTT_VERSION), std::string::npos) << "the page names another version";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ManualPages,
    testing::Values(ManualPage{"Game",
                               kManPage,
                               {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "FILES", "EXIT STATUS"},
                               {"TicTacToe.txt", "Print Screen", "Ctrl+F5", "--help", "--version", "130", "143",
                                "tictactoe-replay(6)"}},
                    ManualPage{"Replay",
                               kReplayManPage,
                               {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEY SCRIPTS", "OUTPUT", "FILES",
                                "EXIT STATUS", "EXAMPLES", "SEE ALSO"},
                               {"--keys", "--root", "--shots", "--version", "TicTacToe.txt", "tictactoe(6)"}}),
    [](const testing::TestParamInfo<ManualPage>& info) { return std::string(info.param.name); });

// The game's page was configured for this prefix: it names the font folder that was
// installed.
TEST(Install, TheGamesManualPageNamesTheInstalledFontFolder)
{
    EXPECT_NE(read_all(staged(kManPage)).find(kFontDir), std::string::npos);
}

}  // namespace

namespace {

// The page a newcomer reads before installing: the build tree's own copy, configured for
// the prefix the build was set up with.
TEST(Install, ManualPageCanBeReadFromTheBuildTree)
{
    const fs::path page = TTT_BUILD_MAN_PAGE;
    ASSERT_TRUE(fs::is_regular_file(page)) << page;

    const Output lint = run("groff -man -ww -z -Tutf8 " + quoted(page));
    EXPECT_EQ(lint.status, 0) << lint.output;
    EXPECT_EQ(lint.output, "") << "groff has warnings";

    const std::string source = read_all(page);
    EXPECT_EQ(source.find('@'), std::string::npos) << "an unconfigured @VARIABLE@ is left";
    EXPECT_NE(source.find(kFontDir), std::string::npos);

    const Output shown = run("LC_ALL=C.UTF-8 MANWIDTH=80 groff -man -Tutf8 -P-cbou " + quoted(page));
    ASSERT_EQ(shown.status, 0) << shown.output;
    // What a player looks up beyond the keys of a match.
    for (const char* mention : {"KEY CODES", "0 72", "Num Lock", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER",
                                "scripts/build-web.sh", "tictactoe-replay"}) {
        EXPECT_NE(shown.output.find(mention), std::string::npos) << "the page never mentions " << mention;
    }
}

}  // namespace
