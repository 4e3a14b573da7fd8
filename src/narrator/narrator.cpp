#include "narrator/narrator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "match/board.h"

namespace narrator {

namespace {

char mark(std::int16_t cell)
{
    return cell == UserMark ? 'X' : cell == ComputerMark ? 'O' : cell == EmptyCell ? '-' : '?';
}

std::string_view said(std::string_view what) { return wording(what)->said; }

// A key of the user's entry, from the value the game keeps of it (the key's code less 48).
std::string typed(std::int16_t entry)
{
    const int code = entry + 48;
    if (code >= '!' && code <= '~')
        return std::string(1, static_cast<char>(code));
    return std::string(said(code == ' ' ? "<space>" : "<other-key>"));
}

// A text with no wording of its own: a line of the credits, said as drawn.
constexpr Wording kAsDrawn{"", ""};

std::string_view cell_word(char cell) { return said(cell == 'X' ? "<X>" : cell == 'O' ? "<O>" : "<empty>"); }

// Leading blanks place a line on the screen; they are not said.
std::string trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return std::string(text);
}

// FNV-1a: the few texts drawn between two key reads are most unlikely to share one.
std::uint32_t fingerprint(std::string_view text)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

}  // namespace

Narrator::Narrator(platform::Machine& machine, platform::Say say)
    : say_(std::move(say)),
      texts_(machine.kernel().on_text, *this, &Narrator::drawn),
      waits_(machine.on_wait, *this, &Narrator::waiting)
{}

void Narrator::say(const Wording& wording, std::string text)
{
    if (wording.tone == Tone::silent || text.empty())
        return;
    last_ = {std::move(text), wording.tone == Tone::urgent, wording.clears};
    say_(last_);
}

// A mark is in the board before it is drawn, so the move is said before anything
// drawn after it.
void Narrator::drawn(const platform::TextDrawn& text)
{
    check_board();
    // A text drawn in layers, or over and over by an animation, is said once.
    const std::uint32_t seen = fingerprint(text.text);
    const auto said_end = said_.begin() + static_cast<std::ptrdiff_t>(said_count_);
    if (std::find(said_.begin(), said_end, seen) != said_end)
        return;
    if (said_count_ < said_.size())
        said_[said_count_++] = seen;
    const Wording* known = wording(text.text);
    if (!known) {
        if (over_ && !credits_) {
            credits_ = true;
            say(*wording("<credits>"), std::string(said("<credits>")));
        }
        say(kAsDrawn, trimmed(text.text));
        return;
    }
    if (text.text == "please again") {
        refused(*known);
        return;
    }
    if (text.text == "Enter 0,1,2 for X and Y co-ordinates: ") {
        prompted_ = true;
        entry_ = Entry::row_asked;
    }
    say(*known, std::string(known->said));
}

// Why the entry was refused: a taken cell, or keys that are not the digits of a cell.
void Narrator::refused(const Wording& wording)
{
    entry_ = Entry::row_asked;
    const auto on_board = [](std::int16_t at) { return at >= 0 && at <= 2; };
    std::string reason;
    if (on_board(row) && on_board(col)) {
        const Wording& taken = *narrator::wording("<cell-taken>");
        reason = fill(taken.said, {typed(row), typed(col)});
    } else {
        const Wording& digits = *narrator::wording("<not-a-digit>");
        reason = fill(digits.said, {typed(row), typed(col)});
    }
    say(wording, fill(wording.said, {reason}));
}

// The row's key is read, and the game shows it: the column's read begins. (A row read
// that got Enter is read again: the game keeps Enter's own code until the next key.)
void Narrator::entry_read()
{
    constexpr std::int16_t kEnter = 13;
    if (!prompted_)
        return;
    if (entry_ == Entry::row_asked) {
        entry_ = Entry::row_read;
    } else if (entry_ == Entry::row_read && row != kEnter) {
        entry_ = Entry::column_read;
        const Wording& echo = *wording("<typed-row>");
        say(echo, fill(echo.said, {typed(row)}));
    }
}

void Narrator::waiting(platform::WaitKind kind)
{
    check_board();
    if (kind == platform::WaitKind::key_read) {
        said_count_ = 0;
        entry_read();
    }
}

std::string Narrator::cells() const { return board_.empty() ? std::string(9, '-') : board_; }

// The board holds zeros until the match sets it up; from then on every cell holds a
// mark or EmptyCell. When the computer opens, its O may be down by the first look.
void Narrator::check_board()
{
    char now[9];
    bool set_up = true;
    char* at = now;
    for (const auto& line : game)
        for (const std::int16_t cell : line) {
            *at = mark(cell);
            set_up = set_up && *at++ != '?';
        }
    if (board_.empty() && !set_up)
        return;
    const std::string before = cells();
    board_.assign(now, sizeof now);
    // Digits of the row and column, as the player types them.
    static constexpr std::string_view kDigits = "012";
    for (std::size_t cell = 0; cell < sizeof now; ++cell) {
        if (now[cell] == before[cell] || before[cell] != '-')
            continue;
        const Wording& move = *wording(now[cell] == 'X' ? "<user-move>" : "<computer-move>");
        prompted_ = prompted_ && now[cell] != 'X';
        last_mark_ = now[cell];
        say(move, fill(move.said, {kDigits.substr(cell / 3, 1), kDigits.substr(cell % 3, 1)}));
    }
    check_result();
}

// The result as soon as its line is on the board, named: the game's own message comes
// after its second's pause (and the computer's after three beeps), when a player who
// heard nothing might already be typing. The game looks for the user's lines first;
// only the mark just made can have completed one, so the two never disagree.
void Narrator::check_result()
{
    if (over_ || board_.empty())
        return;
    static constexpr std::string_view kDigits = "012";
    struct Line {
        std::size_t first, step;
        const char* name;
        std::size_t value;  // the row or column the name takes
    };
    static constexpr Line kLines[] = {
        {0, 1, "<row-line>", 0},         {3, 1, "<row-line>", 1},        {6, 1, "<row-line>", 2},
        {0, 3, "<column-line>", 0},      {1, 3, "<column-line>", 1},     {2, 3, "<column-line>", 2},
        {0, 4, "<falling-diagonal>", 0}, {2, 2, "<rising-diagonal>", 0},
    };
    for (const char side : {'X', 'O'})
        for (const Line& line : kLines) {
            if (board_[line.first] != side || board_[line.first + line.step] != side ||
                board_[line.first + 2 * line.step] != side)
                continue;
            over_ = true;
            const Wording& where = *wording(line.name);
            const Wording& result = *wording(side == 'X' ? "<user-wins>" : "<computer-wins>");
            say(result, fill(result.said, {fill(where.said, {kDigits.substr(line.value, 1)})}));
            return;
        }
    // Nine turns without a line: a full board, or, when the computer opened, eight marks
    // and the user's last, since the computer's fifth move places nothing.
    const auto marks = 9 - std::count(board_.begin(), board_.end(), '-');
    if (marks == 9 || (marks == 8 && last_mark_ == 'X')) {
        over_ = true;
        say(*wording("<draw>"), std::string(said("<draw>")));
    }
}

void Narrator::read_board()
{
    if (board_.empty()) {
        say(*wording("<no-board>"), std::string(said("<no-board>")));
        return;
    }
    std::string text;
    const Wording& line = *wording("<board-row>");
    for (std::size_t r = 0; r < 3; ++r) {
        const auto at = [this, r](std::size_t c) { return cell_word(board_[r * 3 + c]); };
        text += fill(line.said, {std::string(1, static_cast<char>('0' + r)), at(0), at(1), at(2)}) + " ";
    }
    text += said(over_ ? "<match-over>" : prompted_ ? "<your-turn>" : "<computer-turn>");
    say(line, text);
}

void Narrator::read_cell(int step)
{
    if (board_.empty()) {
        say(*wording("<no-board>"), std::string(said("<no-board>")));
        return;
    }
    cell_ = cell_ < 0 ? (step > 0 ? 0 : 8) : (cell_ + step % 9 + 9) % 9;
    const auto at = static_cast<std::size_t>(cell_);
    const Wording& cell = *wording("<cell>");
    say(cell,
        fill(cell.said,
             {std::string(1, static_cast<char>('0' + at / 3)), std::string(1, static_cast<char>('0' + at % 3)),
              cell_word(board_[at])}));
}

void Narrator::repeat()
{
    if (last_.text.empty()) {
        say(*wording("<nothing-said>"), std::string(said("<nothing-said>")));
        return;
    }
    // Said again as it was, but never dropping what it came after.
    platform::Sentence again = last_;
    again.clears = false;
    say_(again);
}

void Narrator::finished(const std::string& place)
{
    const Wording& file = *wording("<credits-file>");
    say(file, fill(file.said, {place}));
}

}  // namespace narrator

namespace platform {

std::unique_ptr<Narration> narrate(Machine& machine, Say say)
{
    return std::make_unique<narrator::Narrator>(machine, std::move(say));
}

}  // namespace platform
