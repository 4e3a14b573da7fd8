// The user's folders: the XDG user-dirs file as the shell reads it, and the desktop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "platform/system/user_folders.h"

namespace {

// A scratch folder of the test's own.
class UserFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "folders-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }

    void TearDown() override { std::filesystem::remove_all(root); }

    static void write_bytes(const std::filesystem::path& file, std::string_view bytes)
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }

    std::filesystem::path root;
};

struct UserDirs {
    const char* text;
    const char* desktop;  // "" when the text names none
};

TEST(UserDirs, TheDesktopLineIsReadAsTheShellWould)
{
    const UserDirs cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "/home/ada/Desktop"},
        {"# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n",
         "/home/ada/Schreibtisch"},
        {"XDG_DESKTOP_DIR=\"/srv/desk\"", "/srv/desk"},
        {"  XDG_DESKTOP_DIR = \"$HOME/spaced\"\n", "/home/ada/spaced"},
        {"XDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\"\"\n", "/home/ada/My \"Desk\""},
        {"XDG_DESKTOP_DIR=\"$HOME/\"\n", "/home/ada"},
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/ada"},
        {"XDG_DESKTOP_DIR=\"$HOME/first\"\nXDG_DESKTOP_DIR=\"$HOME/second\"\n", "/home/ada/second"},
        {"XDG_DESKTOP_DIR=\"$HOME/windows\"\r\n", "/home/ada/windows"},
        {"XDG_DESKTOP_DIR=\"relative/desk\"\n", ""},
        {"XDG_DESKTOP_DIR=\"$HOMEWORK/desk\"\n", ""},
        {"XDG_DESKTOP_DIR=\"$HOME/unclosed\n", ""},
        {"XDG_DESKTOP_DIR=$HOME/unquoted\n", ""},
        {"# XDG_DESKTOP_DIR=\"$HOME/commented\"\n", ""},
        {"XDG_DESKTOP_DIRS=\"$HOME/other\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", ""},
        {"", ""},
    };
    for (const UserDirs& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::user_dir_from_user_dirs(c.text, "XDG_DESKTOP_DIR", "/home/ada"),
                  std::filesystem::path(c.desktop));
    }
}

// Sets an environment variable for the life of the object, then puts it back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(UserFolders, TheDesktopIsTheOneUserDirsNamesElseDesktopInHome)
{
    const std::filesystem::path home = root / "home";
    std::filesystem::create_directories(home / ".config");
    std::filesystem::create_directories(root / "config");
    ScopedEnv home_env("HOME", home.c_str());

    {
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(platform::desktop_folder(), home / "Desktop");
        EXPECT_EQ(platform::start_folder(), std::filesystem::current_path());

        write_bytes(home / ".config" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
        EXPECT_EQ(platform::desktop_folder(), home / "Bureau");
    }
    {
        // A config folder of its own wins over ~/.config; a relative one is ignored.
        ScopedEnv config("XDG_CONFIG_HOME", (root / "config").c_str());
        EXPECT_EQ(platform::desktop_folder(), home / "Desktop");
        write_bytes(root / "config" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"/srv/desk\"\n");
        EXPECT_EQ(platform::desktop_folder(), std::filesystem::path("/srv/desk"));
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", "relative");
        EXPECT_EQ(platform::desktop_folder(), home / "Bureau");
    }
}

// A user-dirs.dirs that is no plain file names nothing: a folder is not read (where a
// read would fail inside the stream), a pipe is not opened (where it would wait for a
// writer), a file that cannot be read is as good as none.
TEST_F(UserFolders, AUserDirsThatIsNoPlainFileIsIgnored)
{
    const std::filesystem::path home = root / "home";
    const std::filesystem::path file = home / ".config" / "user-dirs.dirs";
    ScopedEnv home_env("HOME", home.c_str());
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    const std::function<void()> not_plain_files[] = {
        [&] { std::filesystem::create_directories(file); },
        [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
        [&] { std::filesystem::create_symlink("/proc/self/mem", file); },
    };
    for (const auto& make : not_plain_files) {
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home / ".config");
        make();
        EXPECT_EQ(platform::desktop_folder(), home / "Desktop");
        EXPECT_EQ(platform::user_dir("XDG_PICTURES_DIR"), std::filesystem::path());
    }
}

}  // namespace
