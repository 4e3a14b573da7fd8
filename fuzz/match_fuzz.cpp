// Arbitrary keys for the user's move and for whole matches: plain codes, extended
// pairs and Enters in any order. Nothing may crash or trip a sanitizer, no entry that
// names a bad or taken cell may be accepted, and every match must end as its board says.
//
// Input: one byte choosing the kind of run, then for the user's move nine bytes of
// board (each modulo 3: empty, X, O), for a match four bytes of clock; the rest are
// the keys, a byte each, except that a 0 byte and the byte after it are one extended key.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "match/board.h"
#include "match/play_game.h"
#include "match/user.h"
#include "match_machine.h"
#include "platform/program.h"

namespace {

using match_test::MatchMachine;

[[noreturn]] void fault(const std::string& what)
{
    std::cerr << "match_fuzz: " << what << '\n';
    std::abort();
}

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool empty() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
};

// The keys of the input, and the codes a reader gets from them in order. Kept from run
// to run, so that reading an input allocates nothing once one as long has been read.
struct Keys {
    std::vector<platform::KeyStroke> strokes;
    std::vector<int> codes;

    void read(Input& in)
    {
        strokes.clear();
        codes.clear();
        while (!in.empty()) {
            const std::uint8_t b = in.byte();
            if (b == 0) {
                const std::uint8_t scan = in.byte();
                strokes.push_back({0, scan});
                codes.push_back(0);
                codes.push_back(scan);
            } else {
                strokes.push_back({b, 0});
                codes.push_back(b);
            }
        }
    }
};

// What the run under way has typed and seen.
struct Run {
    Keys keys;
    std::size_t next = 0;  // the next key to type
    int refusals = 0;  // "please again" drawn
    // For a whole match: the board as the marks drawn so far left it.
    bool watching_marks = false;
    std::int16_t last[3][3] = {};
    int marks = 0;
    int announced = -1;

    void text_drawn(const platform::TextDrawn& t);
};

// The machine and the run under way, made once for the whole fuzzing session. The
// machine's callbacks reach them through one pointer, so that setting them allocates
// nothing.
struct Session {
    MatchMachine m;
    Run r;

    Session()
    {
        // Types the next key whenever a read finds the buffer empty, as a user who waits
        // for the prompt would; with none left the read ends the run.
        m.machine.on_wait = [this](platform::WaitKind kind) {
            auto& keyboard = m.machine.keyboard();
            if (kind == platform::WaitKind::key_read && keyboard.empty() && r.next < r.keys.strokes.size())
                keyboard.push(r.keys.strokes[r.next++]);
        };
        m.machine.kernel().on_text = [this](const platform::TextDrawn& t) { r.text_drawn(t); };
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

Session& session()
{
    static Session s;
    return s;
}

void start_afresh(MatchMachine& m, Run& r)
{
    while (!m.machine.keyboard().empty())
        m.machine.keyboard().take_code();
    m.texts.clear();
    // The machine lives for the whole fuzzing session: without this its speaker log
    // would keep every beep of every run.
    m.host.forget_tones();
    m.host.turn_second_before_reading(0);
    MatchMachine::new_match();
    r.next = 0;
    r.refusals = 0;
    r.watching_marks = false;
    r.marks = 0;
    r.announced = -1;
}

bool valid_value(std::int16_t v) { return v == EmptyCell || v == UserMark || v == ComputerMark; }

void check_cells()
{
    for (const auto& r : game)
        for (std::int16_t v : r)
            if (!valid_value(v))
                fault("a cell holds " + std::to_string(v));
}

int count(std::int16_t mark)
{
    int n = 0;
    for (const auto& r : game)
        for (std::int16_t v : r)
            n += v == mark;
    return n;
}

void Run::text_drawn(const platform::TextDrawn& t)
{
    const std::string_view text = t.text;
    if (text == "please again")
        ++refusals;
    if (!watching_marks)
        return;
    if (text == "X" || text == "O") {
        check_cells();
        const std::int16_t mark = text == "X" ? UserMark : ComputerMark;
        int changed = 0;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (game[r][c] != last[r][c]) {
                    ++changed;
                    if (r != row || c != col || last[r][c] != EmptyCell || game[r][c] != mark)
                        fault("a mark went where it should not");
                    last[r][c] = game[r][c];
                }
        if (changed != 1)
            fault("a mark changed " + std::to_string(changed) + " cells");
        if (mark == ComputerMark && (ComputerChance < 1 || ComputerChance > 4))
            fault("an O on move " + std::to_string(ComputerChance));
        ++marks;
    } else if (text == "CONGRATULATION . . .") {
        announced = 1;
    } else if (text == "I Won ! !! !!!") {
        announced = 2;
    } else if (text == "DRAW") {
        announced = 0;
    }
}

// What the entry should come to: pairs of codes with Enter skipped, the first pair
// naming an empty cell taken. Returns the codes that takes, or 0 if none does.
std::size_t expected_entry(const std::vector<int>& codes, const std::int16_t board[3][3], int& r, int& c, int& refusals)
{
    std::size_t at = 0;
    refusals = 0;
    auto next = [&](int& value) {
        while (at < codes.size() && codes[at] == 13)
            ++at;
        if (at == codes.size())
            return false;
        value = codes[at++] - 48;
        return true;
    };
    for (;;) {
        if (!next(r) || !next(c))
            return 0;
        if (r >= 0 && r <= 2 && c >= 0 && c <= 2 && board[r][c] == EmptyCell)
            return at;
        ++refusals;
    }
}

void user_move(Run& r, Input& in)
{
    for (auto& r : game)
        for (auto& v : r) {
            const int kind = in.byte() % 3;
            v = kind == 0 ? EmptyCell : kind == 1 ? UserMark : ComputerMark;
        }
    std::int16_t before[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            before[r][c] = game[r][c];
    r.keys.read(in);

    int want_r = 0, want_c = 0, want_refusals = 0;
    const std::size_t codes_used = expected_entry(r.keys.codes, before, want_r, want_c, want_refusals);
    p = 1;
    bool returned = true;
    try {
        User();
    } catch (const platform::ProgramExit&) {
        returned = false;
    }

    const int refusals = r.refusals;
    check_cells();
    if (!returned) {
        if (codes_used != 0)
            fault("a good entry was not taken");
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (game[r][c] != before[r][c])
                    fault("a refused entry changed the board");
        return;
    }
    if (codes_used == 0)
        fault("an entry was taken that names no empty cell");
    if (row != want_r || col != want_c)
        fault("the wrong cell was taken");
    if (refusals != want_refusals)
        fault("refusals: " + std::to_string(refusals) + ", want " + std::to_string(want_refusals));
    if (p != 0)
        fault("the turn was not handed over");
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const std::int16_t want = r == want_r && c == want_c ? UserMark : before[r][c];
            if (game[r][c] != want)
                fault("a cell other than the move's changed");
        }
}

void whole_match(MatchMachine& m, Run& r, Input& in)
{
    std::uint32_t clock = 0;
    for (int k = 0; k < 4; ++k)
        clock = clock << 8 | in.byte();
    m.set_calendar(platform::kDefaultStartTime + clock);
    r.keys.read(in);
    std::memcpy(r.last, game, sizeof game);
    r.watching_marks = true;

    bool returned = true;
    try {
        PlayGame();
    } catch (const platform::ProgramExit&) {
        returned = false;
    }
    r.watching_marks = false;
    check_cells();
    if (count(ComputerMark) > 4 || count(UserMark) > 5)
        fault("too many marks");
    if (!returned)
        return;
    const int turns = UserChance + ComputerChance;
    if (r.marks + (ComputerChance == 5 ? 1 : 0) != turns)
        fault("turns and marks disagree");
    if (r.announced != CheckGame())
        fault("the message does not match the board");
    if (r.announced == 0 && turns != 9)
        fault("a draw before the ninth turn");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Session& s = session();
    start_afresh(s.m, s.r);
    Input in{data, size};
    if (in.byte() % 2 == 0)
        user_move(s.r, in);
    else
        whole_match(s.m, s.r, in);
    return 0;
}
