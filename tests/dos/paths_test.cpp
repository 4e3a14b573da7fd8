/*
 * Checks which host path a DOS path string stands for, and whether writing to a DOS name would
 * land on a given host file. The longer case lists are tables run in loops, with expected paths
 * built below the fixture's scratch root. The mapping of drive E: and of the desktop folder sits
 * in the shared dos::drives(), so a test can clear either one and the fixture puts the saved
 * values back. An empty path is the answer for a name that maps nowhere.
 */
#include "scratch_drives.h"

namespace {

using Paths = ScratchDrives;

struct Mapping {
    const char* dos_path;
    const char* host;  // below the scratch root; nullptr: refused
};

TEST_F(Paths, DosPathsMapOntoTheDriveFoldersAndNothingElse)
{
    // "desktop" must match as a whole component, so "desktops" is refused. The rows with ".." each
    // climb out of the mapped folder: "e:\sub\..\..\x.txt" goes down one level and up two.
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
        // Building a path from a null pointer is undefined, so a refused row takes the empty path
        // instead. Path equality counts a trailing slash as an element, so "c:/windows/desktop/"
        // must come back without one.
        const std::filesystem::path expected = c.host == nullptr ? std::filesystem::path() : root / c.host;
        EXPECT_EQ(dos::to_host_path(c.dos_path), expected);
    }
}

TEST_F(Paths, NamesMatchExistingEntriesWhateverTheirCase)
{
    std::filesystem::create_directories(root / "e" / "Games");
    write_bytes(root / "e" / "Games" / "TICTACTOE.TXT", "");
    EXPECT_EQ(dos::to_host_path("e:\\games\\tictactoe.txt"), root / "e" / "Games" / "TICTACTOE.TXT");
    // The folder is found despite its case, while the last name has no match on disk and keeps the
    // case it was given.
    EXPECT_EQ(dos::to_host_path("e:\\GAMES\\new.txt"), root / "e" / "Games" / "new.txt");

    // Two candidates: neither is the obvious one, so the name stands as written.
    write_bytes(root / "e" / "Games" / "tictactoe.TXT", "");
    // Needs a host file system that tells case apart, or the two files above would be one.
    EXPECT_EQ(dos::to_host_path("e:\\games\\TicTacToe.txt"), root / "e" / "Games" / "TicTacToe.txt");
    EXPECT_EQ(dos::to_host_path("e:\\games\\tictactoe.TXT"), root / "e" / "Games" / "tictactoe.TXT");
}

// What the program writes, against a file named by the user: the file itself, reached
// by any path or link, or a name that DOS takes for it.
TEST_F(Paths, AFileIsKnownForTheProgramsFileByAnyPathLinkOrCase)
{
    std::filesystem::create_directories(root / "elsewhere");
    write_bytes(root / "elsewhere" / "credits.txt", "");
    std::filesystem::create_directory_symlink(root / "e", root / "link-to-e");
    struct Case {
        const char* file;  // below the scratch root
        bool written;
    };
    // clang-format off
    const Case cases[] = {
        {"e/TicTacToe.txt", true},
        {"e/../e/TicTacToe.txt", true},
        {"link-to-e/TicTacToe.txt", true},
        {"e/tictactoe.TXT", true},
        {"e/TicTacToe.txt.keys", false},
        {"e/sub/TicTacToe.txt", false},
        {"desktop/TicTacToe.txt", false},
        {"elsewhere/credits.txt", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // No e/TicTacToe.txt exists during this loop, so the answer can't depend on the target
        // being there already.
        EXPECT_EQ(dos::writes_onto("e:\\TicTacToe.txt", root / c.file), c.written);
    }
    EXPECT_TRUE(dos::writes_onto("c:\\windows\\desktop\\TicTacToe.txt", root / "desktop" / "TICTACTOE.TXT"));

    // A link that names the file the user gave is the same file.
    std::filesystem::create_symlink(root / "elsewhere" / "credits.txt", root / "e" / "TicTacToe.txt");
    // The table above expects false for this same file; the new link alone changes the answer.
    EXPECT_TRUE(dos::writes_onto("e:\\TicTacToe.txt", root / "elsewhere" / "credits.txt"));
    // Unmapped, the program writes nothing there.
    dos::drives().drive_e.clear();
    // The link is still on disk, so the refusal has to come from the drive mapping.
    EXPECT_FALSE(dos::writes_onto("e:\\TicTacToe.txt", root / "e" / "TicTacToe.txt"));
}

TEST_F(Paths, AnUnmappedDriveNamesNothing)
{
    dos::drives().drive_e.clear();
    EXPECT_EQ(dos::to_host_path("e:\\TicTacToe.txt"), std::filesystem::path());
    // The two mappings are independent: losing E: leaves the desktop folder reachable.
    EXPECT_EQ(dos::to_host_path("c:\\windows\\desktop\\x"), root / "desktop" / "x");
    dos::drives().desktop.clear();
    EXPECT_EQ(dos::to_host_path("c:\\windows\\desktop\\x"), std::filesystem::path());
}

}  // namespace
