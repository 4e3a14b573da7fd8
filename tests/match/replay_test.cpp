// Whole matches through tictactoe-replay, as a bug report or a README picture sees
// them: the event log of a user's win, a computer's win and both kinds of draw.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "machine_test.h"
#include "match_machine.h"

namespace {

namespace fs = std::filesystem;
using match_test::find_second;
using match_test::MatchMachine;

// One line of the log, a flat JSON object.
struct Event {
    std::string line;

    std::string field(const std::string& name) const
    {
        const std::string key = "\"" + name + "\":";
        const auto at = line.find(key);
        if (at == std::string::npos)
            return {};
        std::size_t k = at + key.size();
        std::string value;
        if (line[k] == '"') {
            for (++k; k < line.size() && line[k] != '"'; ++k) {
                if (line[k] == '\\')
                    ++k;
                value += line[k];
            }
            return value;
        }
        while (k < line.size() && line[k] != ',' && line[k] != '}')
            value += line[k++];
        return value;
    }
    std::string kind() const { return field("event"); }
    std::int64_t t() const { return std::stoll(field("t")); }
    int number(const std::string& name) const { return std::stoi(field(name)); }
};

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The machine of the fixture serves to work out what the program's draws will be.
class Replay : public test_support::MachineTest {
protected:
    fs::path dir;

    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(::testing::TempDir()) / "match_replay" / test->name();
        fs::remove_all(dir);
        fs::create_directories(dir / "root" / "Desktop");
    }

    std::vector<Event> replay(const std::vector<std::string>& arguments, int* code = nullptr)
    {
        std::string command = "cd " + quoted(dir.string()) + " && " + quoted(TICTACTOE_REPLAY) + " --root root";
        for (const auto& argument : arguments)
            command += " " + quoted(argument);
        command += " >out.jsonl 2>err.txt </dev/null";
        const int status = std::system(command.c_str());
        if (code != nullptr)
            *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(dir / "out.jsonl");
        std::vector<Event> events;
        for (std::string line; std::getline(in, line);)
            events.push_back({line});
        return events;
    }

    // When the board screen is drawn, and so the lot is drawn, after a key that ends
    // the title screen at once.
    std::int64_t lot_ms()
    {
        for (const Event& e : replay({"--keys", "space"}))
            if (e.kind() == "text" && e.field("s") == "TIC TAC TOE Game.........")
                return e.t();
        ADD_FAILURE() << "the board screen never came";
        return 0;
    }

    // A start time at which the lot gives `user_opens` and the first O goes to (v, v).
    // The computer draws it in the lot's second when it opens, else a second later.
    std::int64_t start_time(bool user_opens, int v)
    {
        const std::int64_t lot_second = lot_ms() / 1000;
        const int wait = user_opens ? 1 : 0;
        return find_second(2'000'000'000,
                           [&](std::int64_t t) {
                               return MatchMachine::first_draw(t) % 2 == (user_opens ? 1 : 0) &&
                                   MatchMachine::first_draw(t + wait) % 3 == v;
                           }) -
            lot_second;
    }

    static std::vector<Event> of_kind(const std::vector<Event>& events, const std::string& kind)
    {
        std::vector<Event> found;
        for (const Event& e : events)
            if (e.kind() == kind)
                found.push_back(e);
        return found;
    }

    static const Event* text(const std::vector<Event>& events, const std::string& s)
    {
        for (const Event& e : events)
            if (e.kind() == "text" && e.field("s") == s)
                return &e;
        return nullptr;
    }
};

struct Scenario {
    const char* name;
    bool user_opens;
    int first_o;
    const char* moves;  // the user's keys
    const char* board;  // the last board event, row-major
    int turns;
    const char* message;
    int x, y, colour, font, size;  // x -1: anywhere
};

const Scenario kScenarios[] = {
    {"UserWins", true, 0, "1 1 0 2 2 0", "O-X-XOX--", 5, "CONGRATULATION . . .", 200, 350, 14, 7, 1},
    {"ComputerWins", false, 1, "0 0 0 2", "XOX-O--O-", 5, "I Won ! !! !!!", 240, 350, 4, 7, 3},
    {"UserOpenedDraw", true, 0, "1 1 2 2 0 2 1 0 2 1", "OOXXXOOXX", 9, "DRAW", -1, 350, 9, 7, 3},
    {"ComputerOpenedDraw", false, 1, "0 0 2 1 1 2 0 2", "XOXOOXOX-", 9, "DRAW", -1, 350, 9, 7, 3},
};

std::ostream& operator<<(std::ostream& out, const Scenario& s) { return out << s.name; }

class Matches : public Replay, public ::testing::WithParamInterface<Scenario> {};

TEST_P(Matches, PlayOutAsTheirBoardsSay)
{
    const Scenario& s = GetParam();
    const std::int64_t lot = lot_ms();
    const std::string start = std::to_string(start_time(s.user_opens, s.first_o));
    // The title's key, the moves typed ahead, the key for the result and the one for
    // the credits screen.
    int code = -1;
    const auto events = replay({"--start-time", start, "--keys", std::string("space ") + s.moves + " k q"}, &code);
    ASSERT_EQ(code, 0) << "exit code";

    // The boards with marks on them (the empty one is logged too when the user opens).
    std::vector<Event> boards;
    for (const Event& e : of_kind(events, "board"))
        if (e.field("cells") != "---------")
            boards.push_back(e);
    ASSERT_FALSE(boards.empty());
    EXPECT_EQ(boards.back().field("cells"), s.board);
    // One board a turn that places a mark, a second apart from the lot on.
    const bool silent_ninth = !s.user_opens && s.turns == 9;
    ASSERT_EQ(static_cast<int>(boards.size()), s.turns - (silent_ninth ? 1 : 0));
    for (std::size_t k = 0; k < boards.size(); ++k)
        EXPECT_EQ(boards[k].t(), lot + 1000 * static_cast<std::int64_t>(k)) << "turn " << k + 1;

    const Event* message = text(events, s.message);
    ASSERT_NE(message, nullptr) << s.message;
    if (s.x >= 0) {
        EXPECT_EQ(message->number("x"), s.x);
    }
    EXPECT_EQ(message->number("y"), s.y);
    EXPECT_EQ(message->number("color"), s.colour);
    EXPECT_EQ(message->number("font"), s.font);
    EXPECT_EQ(message->number("size"), s.size);

    const auto tones = of_kind(events, "tone");
    const auto silences = of_kind(events, "silence");
    const std::int64_t last_turn_over = lot + 1000 * s.turns;
    if (std::string(s.message) == "I Won ! !! !!!") {
        // Three beeps of 1000 Hz for a second each, half a second apart, and then the
        // message: in the log's order as on the clock.
        ASSERT_EQ(tones.size(), 3u);
        ASSERT_EQ(silences.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(tones[k].number("hz"), 1000);
            EXPECT_EQ(tones[k].t(), last_turn_over + 1500 * static_cast<std::int64_t>(k));
            EXPECT_EQ(silences[k].t(), tones[k].t() + 1000);
        }
        EXPECT_EQ(message->t(), last_turn_over + 4500);
        std::size_t last_sound = 0, message_at = 0;
        for (std::size_t k = 0; k < events.size(); ++k) {
            if (events[k].kind() == "tone" || events[k].kind() == "silence")
                last_sound = k;
            if (&events[k] == message)
                message_at = k;
        }
        EXPECT_LT(last_sound, message_at);
    } else {
        EXPECT_TRUE(tones.empty());
        EXPECT_TRUE(silences.empty());
        EXPECT_EQ(message->t(), last_turn_over);
    }
    if (std::string(s.message) == "CONGRATULATION . . .") {
        const Event* second = text(events, "YOU Won The Match ! !! !!!");
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->number("x"), 200);
        EXPECT_EQ(second->number("y"), 380);
        EXPECT_EQ(second->number("color"), 14);
        EXPECT_EQ(second->t(), message->t());
    }
    // No move was refused: the keys were all legal moves.
    EXPECT_EQ(text(events, "please again"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Replay, Matches, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
