// The standard streams as the program finds them at start: one that is closed is given
// /dev/null, so that no file or pipe opened later takes its number.
#include <gtest/gtest.h>

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/standard_streams.h"

namespace {

bool is_dev_null(int fd)
{
    struct stat seen {};
    struct stat null {};
    return ::fstat(fd, &seen) == 0 && ::stat("/dev/null", &null) == 0 && seen.st_rdev == null.st_rdev &&
        S_ISCHR(seen.st_mode);
}

// In a child of its own: closes `fd`, lets the program start, and ends with 0 when the
// number holds /dev/null the right way round and a pipe opened next goes elsewhere.
[[noreturn]] void start_with_closed(int fd)
{
    ::close(fd);
    if (platform::standard_stream_open(fd))
        std::_Exit(1);
    platform::open_closed_standard_streams();
    if (!platform::standard_stream_open(fd) || !is_dev_null(fd))
        std::_Exit(2);
    const int access = ::fcntl(fd, F_GETFL) & O_ACCMODE;
    if (access != (fd == STDIN_FILENO ? O_RDONLY : O_WRONLY))
        std::_Exit(3);
    int ends[2];
    if (::pipe(ends) != 0 || ends[0] <= STDERR_FILENO || ends[1] <= STDERR_FILENO)
        std::_Exit(4);
    std::_Exit(0);
}

TEST(StandardStreams, AClosedOneIsGivenDevNull)
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        SCOPED_TRACE(fd);
        EXPECT_EXIT(start_with_closed(fd), ::testing::ExitedWithCode(0), "");
    }
}

TEST(StandardStreams, OpenOnesAreLeftAsTheyAre)
{
    struct stat before {};
    ASSERT_EQ(::fstat(STDOUT_FILENO, &before), 0);
    platform::open_closed_standard_streams();
    struct stat after {};
    ASSERT_EQ(::fstat(STDOUT_FILENO, &after), 0);
    EXPECT_EQ(after.st_dev, before.st_dev);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

}  // namespace
