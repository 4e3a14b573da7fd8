#include <cstdlib>
#include <optional>
#include <string>

#include "scratch_drives.h"

namespace {

using Paths = ScratchDrives;

struct Mapping {
    const char* dos_path;
    const char* host;  // below the scratch root; nullptr: refused
};

TEST_F(Paths, DosPathsMapOntoTheDriveFoldersAndNothingElse)
{
    const Mapping cases[] = {
        {"e:\\TicTacToe.txt", "e/TicTacToe.txt"},
        {"E:\\TicTacToe.txt", "e/TicTacToe.txt"},
        {"e:/TicTacToe.txt", "e/TicTacToe.txt"},
        {"e:TicTacToe.txt", "e/TicTacToe.txt"},
        {"e:\\sub\\.\\x.txt", "e/sub/x.txt"},
        {"e:\\\\x.txt", "e/x.txt"},
        {"e:\\", "e"},
        {"c:\\windows\\desktop\\TicTacToe.txt", "desktop/TicTacToe.txt"},
        {"C:\\WINDOWS\\Desktop\\TicTacToe.txt", "desktop/TicTacToe.txt"},
        {"c:/windows/desktop/", "desktop"},
        {"c:\\windows\\desktop", "desktop"},
        {"", nullptr},
        {"e", nullptr},
        {"TicTacToe.txt", nullptr},
        {"\\TicTacToe.txt", nullptr},
        {"/etc/passwd", nullptr},
        {"d:\\TicTacToe.txt", nullptr},
        {"1:\\TicTacToe.txt", nullptr},
        {"c:\\TicTacToe.txt", nullptr},
        {"c:\\windows\\TicTacToe.txt", nullptr},
        {"c:\\windows", nullptr},
        {"c:\\windows\\desktops\\x", nullptr},
        {"e:\\..\\x.txt", nullptr},
        {"e:\\sub\\..\\..\\x.txt", nullptr},
        {"c:\\windows\\desktop\\..\\x.txt", nullptr},
        {"e:\\a?.txt", nullptr},
        {"e:\\a*.txt", nullptr},
        {"e:\\a:b", nullptr},
        {"e:\\a\x01", nullptr},
        {"e:\\a|b", nullptr},
    };
    for (const Mapping& c : cases) {
        SCOPED_TRACE(c.dos_path);
        const std::filesystem::path expected =
            c.host == nullptr ? std::filesystem::path() : root / c.host;
        EXPECT_EQ(dos::to_host_path(c.dos_path), expected);
    }
}

TEST_F(Paths, NamesMatchExistingEntriesWhateverTheirCase)
{
    std::filesystem::create_directories(root / "e" / "Games");
    write_bytes(root / "e" / "Games" / "TICTACTOE.TXT", "");
    EXPECT_EQ(dos::to_host_path("e:\\games\\tictactoe.txt"), root / "e" / "Games" / "TICTACTOE.TXT");
    EXPECT_EQ(dos::to_host_path("e:\\GAMES\\new.txt"), root / "e" / "Games" / "new.txt");

    // Two candidates: neither is the obvious one, so the name stands as written.
    write_bytes(root / "e" / "Games" / "tictactoe.TXT", "");
    EXPECT_EQ(dos::to_host_path("e:\\games\\TicTacToe.txt"), root / "e" / "Games" / "TicTacToe.txt");
    EXPECT_EQ(dos::to_host_path("e:\\games\\tictactoe.TXT"), root / "e" / "Games" / "tictactoe.TXT");
}

TEST_F(Paths, AnUnmappedDriveNamesNothing)
{
    dos::drives().drive_e.clear();
    EXPECT_EQ(dos::to_host_path("e:\\TicTacToe.txt"), std::filesystem::path());
    EXPECT_EQ(dos::to_host_path("c:\\windows\\desktop\\x"), root / "desktop" / "x");
    dos::drives().desktop.clear();
    EXPECT_EQ(dos::to_host_path("c:\\windows\\desktop\\x"), std::filesystem::path());
}

struct UserDirs {
    const char* text;
    const char* desktop;  // "" when the text names none
};

TEST(DesktopFromUserDirs, ReadsTheDesktopLineAsTheShellWould)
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
        {"XDG_DESKTOP_DIR=\"$HOME/first\"\nXDG_DESKTOP_DIR=\"$HOME/second\"\n",
         "/home/ada/second"},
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
        EXPECT_EQ(dos::desktop_from_user_dirs(c.text, "/home/ada"), std::filesystem::path(c.desktop));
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

TEST_F(Paths, DefaultsTakeTheStartFolderAndTheUsersDesktop)
{
    const std::filesystem::path home = root / "home";
    std::filesystem::create_directories(home / ".config");
    std::filesystem::create_directories(root / "config");
    ScopedEnv home_env("HOME", home.c_str());

    {
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(dos::default_drives().desktop, home / "Desktop");
        EXPECT_EQ(dos::default_drives().drive_e, std::filesystem::current_path());

        write_bytes(home / ".config" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
        EXPECT_EQ(dos::default_drives().desktop, home / "Bureau");
    }
    {
        // A config folder of its own wins over ~/.config; a relative one is ignored.
        ScopedEnv config("XDG_CONFIG_HOME", (root / "config").c_str());
        EXPECT_EQ(dos::default_drives().desktop, home / "Desktop");
        write_bytes(root / "config" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"/srv/desk\"\n");
        EXPECT_EQ(dos::default_drives().desktop, std::filesystem::path("/srv/desk"));
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", "relative");
        EXPECT_EQ(dos::default_drives().desktop, home / "Bureau");
    }
}

}  // namespace
