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
    if (wording.tone != Tone::silent && !text.empty())
        say_({std::move(text), wording.tone == Tone::urgent});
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
        say(kAsDrawn, trimmed(text.text));
        return;
    }
    if (text.text == "please again") {
        say(*known, fill(known->said, {typed(row), typed(col)}));
        return;
    }
    if (text.text == "Enter 0,1,2 for X and Y co-ordinates: ")
        prompted_ = true;
    over_ = over_ || known->tone == Tone::urgent;
    say(*known, std::string(known->said));
}

void Narrator::waiting(platform::WaitKind kind)
{
    check_board();
    if (kind == platform::WaitKind::key_read)
        said_count_ = 0;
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
        say(move, fill(move.said, {kDigits.substr(cell / 3, 1), kDigits.substr(cell % 3, 1)}));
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
