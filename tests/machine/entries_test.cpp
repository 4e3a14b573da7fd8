// Entries (a tap, a pad's cell, a controller's press) on the machine: what each read
// takes of them, their place among the keys, the hint the key reads give, and how a
// recording keeps them.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dos/stdio.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/keyboard/key_script.h"
#include "platform/machine/machine.h"
#include "platform/program.h"

namespace {

using platform::Cell;
using platform::Entry;
using platform::Micros;

// The headless machine, with entries that come as time reaches them and the hints the
// machine gives kept.
class EntryHost final : public platform::HeadlessHost {
public:
    void add_entry(Entry entry, Micros at = 0) { entries_.push_back({entry, at}); }

    void poll_events(Micros deadline, platform::Wake wake, platform::KeySink& keys) override
    {
        const Micros reach = deadline == platform::kForever ? now() : std::max(now(), deadline);
        while (!entries_.empty() && entries_.front().second <= reach) {
            keys.push(entries_.front().first);
            entries_.pop_front();
        }
        HeadlessHost::poll_events(deadline, wake, keys);
    }

    void show_hint(std::string_view hint) override { hints.emplace_back(hint); }
    std::vector<std::string> hints;

private:
    std::deque<std::pair<Entry, Micros>> entries_;
};

// A machine on that host, in graphics mode as the game plays.
struct Rig {
    Rig()
    {
        dos::reset_streams();
        std::int16_t driver = DETECT;
        std::int16_t mode = 0;
        initgraph(&driver, &mode, "");
    }
    void type(std::string_view script) { host.add_keys(platform::parse_key_script(script)); }

    EntryHost host;
    platform::Machine machine{host};
};

class Entries : public testing::Test {
protected:
    void type(std::string_view script) { rig.type(script); }

    Rig rig;
    EntryHost& host = rig.host;
    platform::Machine& machine = rig.machine;
};

const Entry near_miss = Entry::press();

// What the reads of a move (with echo) and of "any key" (without) take.
TEST_F(Entries, EachReadTakesWhatItNeedsOfAnEntryAndEntriesKeepTheirPlaceAmongKeys)
{
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        const char* keys_after;  // typed after the entries
        const char* reads;  // e: getche, p: getch
        std::vector<int> codes;
    };
    const std::vector<Case> cases = {
        {"a cell at a move's reads: row, then column", {Entry::on({2, 1})}, "", "ee", {'2', '1'}},
        {"a cell at any key's read: one Space, nothing left", {Entry::on({2, 1})}, "x", "pp", {' ', 'x'}},
        {"a near miss at a move's read types nothing", {near_miss, Entry::on({0, 2})}, "", "ee", {'0', '2'}},
        {"a press that names no cell at any key's read", {near_miss}, "x", "pp", {' ', 'x'}},
        {"keys before and after an entry keep their order", {Entry::on({1, 0})}, "2", "eee", {'1', '0', '2'}},
        {"Enter before a tap is the game's to skip", {Entry::on({0, 0})}, "", "e", {'0'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Entry& entry : c.entries)
            machine.keyboard().push(entry);
        type(c.keys_after);
        std::vector<int> codes;
        for (const char* read = c.reads; *read != '\0'; ++read)
            codes.push_back(*read == 'e' ? getche() : getch());
        EXPECT_EQ(codes, c.codes);
        while (!machine.keyboard().empty())
            getch();
    }
}

TEST_F(Entries, AMoveReadThatFindsOnlyANearMissWaitsOnForAKey)
{
    machine.keyboard().push(near_miss);
    type("@500 1");
    EXPECT_EQ(getche(), '1');
    EXPECT_EQ(host.now(), 500'000);
}

TEST_F(Entries, KbhitSeesAnEntryAndTheTitlesGetchTakesItAsOneKey)
{
    host.add_entry(Entry::on({1, 1}), 40'000);
    type("@10000 z");  // a headless poll needs a key still to come
    EXPECT_EQ(kbhit(), 0);
    delay(50);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), ' ');
    EXPECT_EQ(kbhit(), 0);  // the next screen's poll finds nothing: one tap ends one screen
}

TEST_F(Entries, AnEntryThatFindsTheBufferFullIsLostLikeAKey)
{
    type("a b c d e f g h i j k l m n o @10000 z");
    delay(1);
    machine.keyboard().push(Entry::on({0, 0}));
    EXPECT_EQ(machine.keyboard().keys(), 15u);
    std::string read;
    while (kbhit())
        read += static_cast<char>(getche());
    EXPECT_EQ(read, "abcdefghijklmno");
}

// The hint follows the reads: what the game waits for, told at each change.
TEST(EntryHint, FollowsTheKeyReads)
{
    const std::string any = "press a key";
    const std::string move = "your move: row, then column (0-2)";
    const std::string again = "please again: row, then column";
    struct Case {
        const char* what;
        const char* keys;
        const char* steps;  // k: kbhit, e: getche, p: getch, d: delay
        std::vector<std::string> hints;
    };
    const std::vector<Case> cases = {
        {"the title's polls, then its key", "x", "kkkp", {any}},
        {"a move taken, the pause, the next move", "x 1 1 2 2", "kpeedee", {any, move}},
        {"a refused move reads again", "x 5 5 1 1", "kpeeee", {any, move, again}},
        {"a refusal, then a move taken, the next move", "x 5 5 1 1 2 2", "kpeeeedee", {any, move, again, move}},
        {"Enter is skipped, as the game skips it", "x enter 1 enter 5 5", "kpeeeee", {any, move, again}},
        {"the result's key", "x 1 1 y", "kpeedp", {any, move, any}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.type(c.keys);
        for (const char* step = c.steps; *step != '\0'; ++step) {
            switch (*step) {
            case 'k': kbhit(); break;
            case 'e': getche(); break;
            case 'p': getch(); break;
            default: delay(1000); break;
            }
        }
        EXPECT_EQ(rig.host.hints, c.hints);
    }
}

// A recording keeps an entry as the keys it typed, at the moment it came: the keys a
// replay hands over at the same wait points are the same.
TEST_F(Entries, ARecordingKeepsEachEntryAsTheKeysItTypedInItsPlace)
{
    std::vector<platform::ScriptedKey> kept;
    machine.scheduler().record(0, [&kept](const platform::ScriptedKey& key) { kept.push_back(key); });
    host.add_entry(near_miss, 10'000);
    host.add_entry(Entry::on({2, 1}), 20'000);
    type("@30 x");
    delay(100);
    EXPECT_EQ(getche(), '2');
    EXPECT_EQ(getche(), '1');
    EXPECT_EQ(getch(), 'x');
    std::string recorded;
    for (const auto& key : kept)
        recorded += std::string(1, static_cast<char>(key.key.ascii)) + "@" + std::to_string(key.at / 1000) + " ";
    EXPECT_EQ(recorded, "2@100 1@100 x@100 ");
}

}  // namespace
