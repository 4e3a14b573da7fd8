/*
 * Exercises the DOS stream functions from open to close: line break translation, buffering,
 * replacement of files, the console and error reports. Tests write through a dos::FILE and then
 * read the raw bytes from the scratch folder, or prepare raw bytes and read them through a stream.
 * Standard output, the console sink and the last error are shared by the whole process, so the
 * fixture resets the streams around each test. A file written anew must be closed before its bytes
 * are checked, because the new content appears under its name at fclose.
 */
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "scratch_drives.h"

namespace {

using Streams = ScratchDrives;

// The character stays an int until it has been compared with EOF_, since narrowing it first could
// make a data byte look like the end. An error ends the loop just as the end of the file does, so
// callers that care check ferror.
std::string read_all(dos::FILE* stream)
{
    std::string text;
    for (int c = dos::getc(stream); c != dos::EOF_; c = dos::getc(stream))
        text += static_cast<char>(c);
    return text;
}

// One write and the whole file expected afterwards. The text goes through fputs as a C string, so
// it can't hold a zero byte.
struct WriteCase {
    const char* mode;
    std::string_view written;
    std::string_view stored;
};

TEST_F(Streams, WritingStoresLineBreaksAsCrLfInTextModeOnly)
{
    const WriteCase cases[] = {
        {"w", "one\ntwo\n\nthree", "one\r\ntwo\r\n\r\nthree"},
        {"wt", "a\n", "a\r\n"},
        {"w+", "\n", "\r\n"},
        {"wb", "one\ntwo\n", "one\ntwo\n"},
        {"w", "", ""},
    };
    // Every round writes the same file, so the last row, which writes nothing, also shows that the
    // "one\ntwo\n" of the round before is gone.
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.mode);
        dos::FILE* out = dos::fopen("e:\\out.txt", c.mode);
        ASSERT_NE(out, nullptr) << dos::last_error();
        // Half through fputs, half through putc: both translate.
        const std::string_view head = c.written.substr(0, c.written.size() / 2);
        // The copy into a std::string supplies the terminator that a cut string_view lacks. For
        // "a\n" the half is 1, so fputs gets "a" and putc the line break; for "\n" the half is 0
        // and putc gets everything.
        EXPECT_GE(dos::fputs(std::string(head).c_str(), out), 0);
        for (const char ch : c.written.substr(head.size()))
            EXPECT_EQ(dos::putc(ch, out), static_cast<unsigned char>(ch));
        EXPECT_EQ(dos::fclose(out), 0);
        EXPECT_EQ(read_bytes(root / "e" / "out.txt"), c.stored);
    }
}

struct ReadCase {
    const char* mode;
    std::string_view stored;
    std::string_view read;
};

TEST_F(Streams, ReadingDropsCrAndStopsAtCtrlZInTextModeOnly)
{
    // Text mode drops every CR, not just one before a line feed: "lone\rcr\r\r\n" reads as
    // "lonecr\n". The literals are split after \x1a because the "a" and "f" of "after" would
    // otherwise be taken as more hex digits.
    const ReadCase cases[] = {
        {"r", "one\r\ntwo\r\n", "one\ntwo\n"},
        {"r", "lone\rcr\r\r\n", "lonecr\n"},
        {"r",
         "before\x1a"
         "after",
         "before"},
        {"r", "\x1a", ""},
        {"r", "", ""},
        {"rb",
         "one\r\ntwo\x1a"
         "after",
         "one\r\ntwo\x1a"
         "after"},
        {"r+", "a\r\nb", "a\nb"},
    };
    for (const ReadCase& c : cases) {
        // Modes repeat in the table, so the trace needs the content too to tell the rows apart.
        SCOPED_TRACE(testing::PrintToString(std::string(c.stored)) + " " + c.mode);
        write_bytes(root / "e" / "in.txt", c.stored);
        dos::FILE* in = dos::fopen("e:\\in.txt", c.mode);
        ASSERT_NE(in, nullptr) << dos::last_error();
        EXPECT_EQ(read_all(in), c.read);
        // The end stays the end, Ctrl-Z included.
        EXPECT_EQ(dos::getc(in), dos::EOF_);
        // Stopping at Ctrl-Z counts as an ordinary end, with feof set and ferror clear, even
        // though bytes remain in the file.
        EXPECT_NE(dos::feof(in), 0);
        EXPECT_EQ(dos::ferror(in), 0);
        EXPECT_EQ(dos::fclose(in), 0);
    }
}

TEST_F(Streams, ReadingPastTheBufferKeepsEveryByte)
{
    std::string stored;
    std::string expected;
    // The 2000 lines come to 20890 stored bytes. Their lengths change with the number of digits,
    // so the CR LF pairs don't sit at one fixed spacing from the buffer's edges.
    for (int line = 0; line < 2000; ++line) {
        stored += "line " + std::to_string(line) + "\r\n";
        expected += "line " + std::to_string(line) + "\n";
    }
    write_bytes(root / "e" / "big.txt", stored);
    dos::FILE* in = dos::fopen("e:\\big.txt", "r");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(read_all(in), expected);
    EXPECT_EQ(dos::fclose(in), 0);
}

// The credits step: standard output reopened on a file, closed, and the file copied
// character by character into the desktop folder.
TEST_F(Streams, CopyLoopOfAReopenedStandardOutputIsByteIdentical)
{
    // Catches anything that strays to the console while standard output is on the file; the last
    // check expects it empty.
    CapturedConsole console;

    ASSERT_EQ(dos::freopen("e:\\TicTacToe.txt", "w+", dos::stdout_stream()), dos::stdout_stream());
    for (const char* text :
         {"Credit line", "\nName (Dept)", "\n\nEmail # a@example.com", "\n        b@example.org\n", "\nTHANK YOU"})
        ASSERT_GE(dos::fputs(text, dos::stdout_stream()), 0);
    // The close has to come before the fopen below: until then the text isn't in place under its
    // name.
    ASSERT_EQ(dos::fclose(dos::stdout_stream()), 0);

    // Reading in text mode drops each CR and writing in text mode puts it back. The copy is
    // therefore identical only because the text has no lone CR and no Ctrl-Z.
    dos::FILE* fp = dos::fopen("e:\\TicTacToe.txt", "r");
    dos::FILE* fp1 = dos::fopen("c:\\windows\\desktop\\TicTacToe.txt", "w");
    ASSERT_NE(fp, nullptr);
    ASSERT_NE(fp1, nullptr);
    for (int c = dos::getc(fp); c != dos::EOF_; c = dos::getc(fp))
        ASSERT_NE(dos::putc(c, fp1), dos::EOF_);
    EXPECT_EQ(dos::fclose(fp), 0);
    EXPECT_EQ(dos::fclose(fp1), 0);

    const std::string written = read_bytes(root / "e" / "TicTacToe.txt");
    EXPECT_EQ(written,
              "Credit line\r\nName (Dept)\r\n\r\nEmail # a@example.com\r\n"
              "        b@example.org\r\n\r\nTHANK YOU");
    EXPECT_EQ(read_bytes(root / "desktop" / "TicTacToe.txt"), written);
    EXPECT_EQ(console.text, "");
}

TEST_F(Streams, WriteModesReplaceAnExistingFileAndAppendModeAppends)
{
    // The old text has 22 bytes and "new" has 3, so any leftover tail would show. In append mode
    // only the added line break is translated.
    const WriteCase cases[] = {
        {"w", "new", "new"},
        {"w+", "new", "new"},
        {"wb", "new", "new"},
        {"a", "\nnew", "a much longer old text\r\nnew"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each round needs the old text again, since the round before has changed the file.
        write_bytes(root / "e" / "old.txt", "a much longer old text");
        dos::FILE* out = dos::fopen("e:\\old.txt", c.mode);
        ASSERT_NE(out, nullptr);
        EXPECT_GE(dos::fputs(std::string(c.written).c_str(), out), 0);
        EXPECT_EQ(dos::fclose(out), 0);
        EXPECT_EQ(read_bytes(root / "e" / "old.txt"), c.stored);
    }
}

TEST_F(Streams, WritingAfterReadingOnAnUpdateStreamWritesWhereReadingStopped)
{
    write_bytes(root / "e" / "rw.txt", "abcd");
    dos::FILE* rw = dos::fopen("e:\\rw.txt", "r+");
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(dos::getc(rw), 'a');
    // Reading 'a' leaves the stream at offset 1, whatever it has read ahead into a buffer, so 'X'
    // must replace 'b' and the next read gives 'c' from offset 2. Standard C asks for a seek or
    // flush between the two directions; these streams must manage without one.
    EXPECT_EQ(dos::putc('X', rw), 'X');
    EXPECT_EQ(dos::getc(rw), 'c');
    EXPECT_EQ(dos::fclose(rw), 0);
    EXPECT_EQ(read_bytes(root / "e" / "rw.txt"), "aXcd");
}

TEST_F(Streams, ConsoleStreamGoesToTheSinkAndReopeningNeverTouchesTheProcessOutput)
{
    CapturedConsole console;
    // Device and inode numbers together identify what descriptor 1 refers to. If they are equal
    // before and after, the reopen did not redirect the descriptor itself.
    struct stat before {};
    ASSERT_EQ(fstat(STDOUT_FILENO, &before), 0);

    EXPECT_GE(dos::fputs("Graphics error\n", dos::stdout_stream()), 0);
    EXPECT_EQ(dos::putc('x', dos::stdout_stream()), 'x');
    EXPECT_EQ(console.text, "Graphics error\nx");

    ASSERT_NE(dos::freopen("e:\\out.txt", "w", dos::stdout_stream()), nullptr);
    EXPECT_GE(dos::fputs("to the file\n", dos::stdout_stream()), 0);
    ASSERT_EQ(dos::fclose(dos::stdout_stream()), 0);

    // Closed for good: writes fail quietly and go nowhere.
    EXPECT_EQ(dos::fputs("lost", dos::stdout_stream()), dos::EOF_);
    EXPECT_EQ(dos::putc('x', dos::stdout_stream()), dos::EOF_);
    // A second close is an error too, not a harmless repeat.
    EXPECT_EQ(dos::fclose(dos::stdout_stream()), dos::EOF_);

    EXPECT_EQ(console.text, "Graphics error\nx");
    EXPECT_EQ(read_bytes(root / "e" / "out.txt"), "to the file\r\n");
    struct stat after {};
    ASSERT_EQ(fstat(STDOUT_FILENO, &after), 0);
    EXPECT_EQ(after.st_dev, before.st_dev);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// Runs `body` with the process's standard output going into a pipe; returns what
// arrived there.
template <typename Body>
std::string capture_process_output(Body body)
{
    // Nobody reads the pipe until the body has returned, so the body must write less than the pipe
    // can hold or it would block.
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return "pipe failed";
    const int saved = dup(STDOUT_FILENO);
    dup2(pipe_ends[1], STDOUT_FILENO);
    // Descriptor 1 is now the one write end left here. Restoring it below closes that end, which
    // lets the read loop see the end; with this copy still open, the loop would wait forever.
    close(pipe_ends[1]);
    body();
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string arrived;
    char buffer[256];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        arrived.append(buffer, static_cast<std::size_t>(n));
    close(pipe_ends[0]);
    return arrived;
}

TEST_F(Streams, ConsoleStreamWithoutASinkWritesToTheProcessOutputUntranslated)
{
    // No CapturedConsole is alive here. The text must reach descriptor 1 before the body returns,
    // so a console stream that kept it buffered would fail this test.
    const std::string arrived = capture_process_output([] {
        dos::fputs("line\n", dos::stdout_stream());
        dos::putc('!', dos::stdout_stream());
    });
    EXPECT_EQ(arrived, "line\n!");
}

// A test's captured console inside a machine's, say: each one's end hands the console
// back to the one before it, and the last one's to the process.
TEST_F(Streams, TheEndOfAConsoleOutputGivesTheConsoleBackToTheOneBeforeIt)
{
    std::string outer_text;
    const std::string arrived = capture_process_output([&outer_text] {
        {
            CapturedConsole outer;
            {
                // Built after the outer one and destroyed before it, so the consoles come and go
                // like a stack.
                CapturedConsole inner;
                dos::fputs("inner ", dos::stdout_stream());
                EXPECT_EQ(inner.text, "inner ");
            }
            dos::fputs("outer ", dos::stdout_stream());
            // Copied out because the outer console and its text end with this block.
            outer_text = outer.text;
        }
        dos::fputs("process", dos::stdout_stream());
    });
    EXPECT_EQ(outer_text, "outer ");
    EXPECT_EQ(arrived, "process");
}

// Makes every file this process writes stop growing at `bytes`, as a full disk would,
// for as long as it lives; the write that meets the limit fails with EFBIG.
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops, because the default action of SIGXFSZ ends the
    // process; ignored, it lets the write fail with EFBIG. Only the soft limit changes, so the
    // destructor may raise it again.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the steps in the opposite order, so the low limit is never in force with the old
    // signal action.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    // A copy would restore the limit and the signal a second time, perhaps while another limit is
    // still wanted.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

TEST_F(Streams, AFullDiskIsReportedAndNeverLooksLikeSuccess)
{
    // Kept as a std::string because a later strerror call may overwrite the text it returned.
    const std::string too_large = std::strerror(EFBIG);
    const std::string old = "the old file, whole";
    write_bytes(root / "e" / "full", old);
    const FileSizeLimit limit(1000);

    // A small text sits in the buffer until fclose, which must say it was lost.
    dos::FILE* small = dos::fopen("e:\\full", "w");
    ASSERT_NE(small, nullptr) << dos::last_error();
    // 1500 bytes are over the limit of 1000, yet fputs succeeds because nothing has gone to disk
    // so far.
    EXPECT_GE(dos::fputs(std::string(1500, 'x').c_str(), small), 0);
    EXPECT_EQ(dos::fclose(small), dos::EOF_);
    EXPECT_EQ(dos::last_error(), too_large);
    // The loss hit the new file, which must not take the old one's place.
    EXPECT_EQ(read_bytes(root / "e" / "full"), old);

    // A long one fails while it is written, and fclose still reports it.
    dos::reset_streams();
    ASSERT_NE(dos::freopen("e:\\full", "w", dos::stdout_stream()), nullptr);
    int failed_puts = 0;
    // 20000 characters overflow the buffer more than once, so some putc calls meet the limit. The
    // count is just required to be above zero, since which calls fail depends on the buffer size.
    for (int k = 0; k < 20000; ++k)
        failed_puts += dos::putc('x', dos::stdout_stream()) == dos::EOF_;
    EXPECT_GT(failed_puts, 0);
    EXPECT_NE(dos::ferror(dos::stdout_stream()), 0);
    EXPECT_EQ(dos::fclose(dos::stdout_stream()), dos::EOF_);
    EXPECT_EQ(dos::last_error(), too_large);
    EXPECT_EQ(read_bytes(root / "e" / "full"), old);
    // One entry, the old file itself, may remain after both failed attempts.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "e"), {}), 1) << "a staged file was left behind";
}

// Writing a file anew goes into a file beside it; the old one is there, whole, until
// the new one is complete and takes its place at fclose.
TEST_F(Streams, AFileWrittenAnewReplacesTheOldOneOnlyWhenClosed)
{
    const auto file = root / "e" / "TicTacToe.txt";
    write_bytes(file, "old text");
    // Narrower than the 0644 a new file usually gets under umask 022, so the last check shows that
    // the replacement took over the old file's permissions.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    dos::FILE* out = dos::fopen("e:\\TicTacToe.txt", "w+");
    ASSERT_NE(out, nullptr) << dos::last_error();
    EXPECT_GE(dos::fputs(std::string(10000, 'n').c_str(), out), 0);  // more than a buffer
    EXPECT_EQ(read_bytes(file), "old text");
    // The old file and the unfinished one beside it. After fclose the count is back to 1, so the
    // new file was moved into place and not copied.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "e"), {}), 2);

    EXPECT_EQ(dos::fclose(out), 0);
    EXPECT_EQ(read_bytes(file), std::string(10000, 'n'));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "e"), {}), 1);
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Pipes, devices and sockets are neither read nor replaced: a pipe would hold the
// program until someone came to the other end.
TEST_F(Streams, OnlyPlainFilesAreOpened)
{
    ASSERT_EQ(::mkfifo((root / "e" / "pipe").c_str(), 0600), 0);
    // The link itself is no device, so the check has to look at what it leads to.
    std::filesystem::create_symlink("/dev/null", root / "e" / "device");
    for (const char* path : {"e:\\pipe", "e:\\device"}) {
        // The writing modes matter as well: replacing by name would succeed and put a plain file
        // where the pipe or link was. The checks after the loops show both still there.
        for (const char* mode : {"r", "r+", "w", "w+", "a"}) {
            SCOPED_TRACE(std::string(path) + " " + mode);
            EXPECT_EQ(dos::fopen(path, mode), nullptr);
            EXPECT_STREQ(dos::last_error(), "Not a regular file");
        }
    }
    EXPECT_TRUE(std::filesystem::is_fifo(root / "e" / "pipe"));
    EXPECT_TRUE(std::filesystem::is_symlink(root / "e" / "device"));
}

// A read-only file (its owner may not write it, whoever runs the program) is read as
// any other and never written, as DOS keeps a file with its read-only attribute.
TEST_F(Streams, AReadOnlyFileIsReadButNeverWritten)
{
    const auto file = root / "e" / "TicTacToe.txt";
    write_bytes(file, "kept");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    // Replacing a file needs write permission on its folder, not on the file, so "w" would get
    // through unless the file's own permissions were checked. For a privileged user the system
    // would let the other modes through too.
    for (const char* mode : {"w", "w+", "a", "r+"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(dos::fopen("e:\\TicTacToe.txt", mode), nullptr);
        EXPECT_STREQ(dos::last_error(), std::strerror(EACCES));
    }
    dos::FILE* in = dos::fopen("e:\\TicTacToe.txt", "r");
    ASSERT_NE(in, nullptr) << dos::last_error();
    EXPECT_EQ(read_all(in), "kept");
    EXPECT_EQ(dos::fclose(in), 0);
    EXPECT_EQ(read_bytes(file), "kept");
    // The refused writes must not leave an unfinished file beside the original.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "e"), {}), 1);
}

struct RefusedOpen {
    const char* path;
    const char* mode;
    int reason;
};

TEST_F(Streams, OpensThatCannotWorkFailWithTheSystemsReason)
{
    std::filesystem::create_directories(root / "e" / "folder");
    // Paths that map nowhere, such as an unknown drive or a climb out of E:, report ENOENT just
    // like a missing file. A mode outside the accepted set gives EINVAL, even when it begins with
    // a valid letter, as "rw" does.
    const RefusedOpen cases[] = {
        {"e:\\missing.txt", "r", ENOENT},    {"e:\\no folder\\x.txt", "w", ENOENT},
        {"d:\\x.txt", "w", ENOENT},          {"e:\\..\\x.txt", "w", ENOENT},
        {"c:\\windows\\x.txt", "w", ENOENT}, {"e:\\folder", "r", EISDIR},
        {"e:\\folder", "w", EISDIR},         {"e:\\x.txt", "x", EINVAL},
        {"e:\\x.txt", "rw", EINVAL},         {"e:\\x.txt", "", EINVAL},
    };
    for (const RefusedOpen& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.mode);
        EXPECT_EQ(dos::fopen(c.path, c.mode), nullptr);
        EXPECT_EQ(dos::last_error(), std::string(std::strerror(c.reason)));
    }
    // The rejected modes must not have created the file before failing, and the path with ".."
    // must not have reached the scratch root.
    EXPECT_FALSE(std::filesystem::exists(root / "e" / "x.txt"));
    EXPECT_FALSE(std::filesystem::exists(root / "x.txt"));

    // A failed reopen leaves standard output closed, not on the console.
    CapturedConsole console;
    // As in standard C, freopen closes the old stream before it tries the new file, so a failure
    // does not bring the console back.
    EXPECT_EQ(dos::freopen("d:\\x.txt", "w+", dos::stdout_stream()), nullptr);
    EXPECT_EQ(dos::fputs("lost", dos::stdout_stream()), dos::EOF_);
    EXPECT_EQ(console.text, "");
}

TEST_F(Streams, MisusedStreamsFailInsteadOfMisbehaving)
{
    dos::FILE* out = dos::fopen("e:\\out.txt", "w");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(dos::getc(out), dos::EOF_);  // not open for reading
    EXPECT_NE(dos::ferror(out), 0);
    // The refused read has set the error flag, yet fclose succeeds: its result tells whether
    // written data was lost, not whether the flag is set.
    EXPECT_EQ(dos::fclose(out), 0);  // nothing written was lost
    // Standard C leaves the use of a closed stream undefined. Here the pointer must stay
    // recognisable after fclose, so that further calls can return EOF_.
    EXPECT_EQ(dos::fclose(out), dos::EOF_);  // already closed
    EXPECT_EQ(dos::putc('x', out), dos::EOF_);

    write_bytes(root / "e" / "in.txt", "text");
    dos::FILE* in = dos::fopen("e:\\in.txt", "r");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(dos::putc('x', in), dos::EOF_);  // not open for writing
    EXPECT_EQ(dos::fclose(in), 0);
    EXPECT_EQ(read_bytes(root / "e" / "in.txt"), "text");

    EXPECT_EQ(dos::fclose(nullptr), dos::EOF_);
    EXPECT_EQ(dos::getc(nullptr), dos::EOF_);
    EXPECT_EQ(dos::getc(dos::stdout_stream()), dos::EOF_);  // the console is write-only
}

TEST_F(Streams, CloseAllWritesOutWhatIsStillOpen)
{
    dos::FILE* left_open = dos::fopen("e:\\left.txt", "w");
    ASSERT_NE(left_open, nullptr);
    dos::fputs("kept\n", left_open);
    ASSERT_NE(dos::freopen("e:\\out.txt", "w", dos::stdout_stream()), nullptr);
    dos::fputs("also kept", dos::stdout_stream());

    // Covers the reopened standard output as well as streams from fopen. The result 0 means that
    // no stream lost data.
    EXPECT_EQ(dos::close_all(), 0);
    EXPECT_EQ(read_bytes(root / "e" / "left.txt"), "kept\r\n");
    EXPECT_EQ(read_bytes(root / "e" / "out.txt"), "also kept");
    EXPECT_EQ(dos::fputs("lost", dos::stdout_stream()), dos::EOF_);

    // Standard error stays usable for a last report.
    EXPECT_GE(dos::fputs("", dos::stderr_stream()), 0);
}

TEST_F(Streams, ResetGivesBackTheConsole)
{
    CapturedConsole console;
    // This close and the failed open below leave two things for the reset to undo: a closed
    // standard output and a stored error text.
    dos::fclose(dos::stdout_stream());
    dos::fopen("e:\\nothing", "r");
    EXPECT_STRNE(dos::last_error(), "");

    dos::reset_streams();
    EXPECT_STREQ(dos::last_error(), "");
    EXPECT_GE(dos::fputs("back", dos::stdout_stream()), 0);
    // The captured console was set up before the reset and still gets the text, so the reset
    // reopens the stream without dropping the current sink.
    EXPECT_EQ(console.text, "back");
}

}  // namespace
