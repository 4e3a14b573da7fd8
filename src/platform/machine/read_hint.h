#pragma once

#include <optional>
#include <string_view>

namespace platform {

// What the game waits for, told from the key reads it makes alone, for a host to show
// beside the game's screen. A read with echo is a move's row or column; "any key"
// is a poll or a read without echo. A move's first read right after a whole entry,
// with no pause between (the game pauses after every move it takes), reads the
// entry again: the last one was refused. Enter is skipped at a move's read, as the
// game skips it.
class ReadHint {
public:
    static constexpr std::string_view any_key = "press a key";
    static constexpr std::string_view move = "your move: row, then column (0-2)";
    static constexpr std::string_view again = "please again: row, then column";

    // A read starts (with echo or not) or the keyboard is polled: the hint now, when it
    // is not the one before.
    std::optional<std::string_view> read_starts(bool echo);
    void read_ended(bool echo, int code);
    // The game paused (it does after every move it takes): the next move's hint is told
    // again, as a new move's, though it reads the same (a host starts its controller's
    // cursor there).
    void paused()
    {
        entry_complete_ = false;
        if (shown_ == move)
            shown_ = {};
    }
    // Whether the read with echo that starts now is a move's second (its column).
    bool at_second_read() const { return digits_ == 1; }

private:
    std::optional<std::string_view> show(std::string_view hint);

    std::string_view shown_;
    int digits_ = 0;  // the keys of the entry being read, Enter aside
    bool entry_complete_ = false;
};

}  // namespace platform
