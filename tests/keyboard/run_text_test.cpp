// A run as a line of text: what goes in comes out, and what was changed on the way is
// refused with its reason, never read as another run.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/keyboard/key_file.h"
#include "platform/keyboard/key_script.h"
#include "platform/keyboard/run_text.h"

namespace platform {
namespace {

// A whole run as tictactoe --record writes it: the title, five moves of which one was
// refused, the result and the credits screen, with a player's uneven moments.
constexpr const char* kWholeRun =
    "# A run of Tic Tac Toe: tictactoe-replay --keys-file FILE plays it again,\n"
    "# start-time 1767225600\n"
    "@3412 space\n@5874 1\n@6190 1\n@9023 0\n@9388 3\n@11702 0\n@12001 2\n"
    "@14580 2\n@14903 0\n@17246 2\n@17599 2\n@19960 up\n@20004 enter\n@24871 space\n@31066 esc\n";

KeyFile run_of(const char* key_file) { return parse_key_file(key_file); }

void expect_same(const KeyFile& a, const KeyFile& b)
{
    EXPECT_EQ(a.start_time, b.start_time);
    ASSERT_EQ(a.keys.size(), b.keys.size());
    for (std::size_t k = 0; k < a.keys.size(); ++k) {
        EXPECT_EQ(a.keys[k].at, b.keys[k].at) << "key " << k;
        EXPECT_EQ(a.keys[k].key.ascii, b.keys[k].key.ascii) << "key " << k;
        EXPECT_EQ(a.keys[k].key.scan, b.keys[k].key.scan) << "key " << k;
    }
}

TEST(RunText, ARunComesBackAsItWent)
{
    const char* const runs[] = {
        kWholeRun,
        "# start-time 0\n",  // no keys at all
        "# start-time 253402300799\n@86400000 x\n",  // the latest start and the latest key
        "@0 #0 #0:59 #255 #0:255 @100 a b c\n",  // raw codes, F1, keys at one moment, no start time
    };
    for (const char* text : runs) {
        SCOPED_TRACE(text);
        KeyFile run = run_of(text);
        const std::string encoded = encode_run(run);
        EXPECT_TRUE(encoded.starts_with("ttt1.")) << encoded;
        if (!run.start_time)
            run.start_time = kDefaultStartTime;
        expect_same(decode_run(encoded), run);
    }
}

TEST(RunText, AWholeRunFitsInALinkWithRoomToSpare)
{
    const std::string text = encode_run(run_of(kWholeRun));
    const std::string link = "https://example.org/tictactoe/#run=" + text;
    EXPECT_LT(link.size(), 200u) << link;
    // Every character is one a URL's fragment carries as it is.
    EXPECT_EQ(text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_."),
              std::string::npos)
        << text;
}

// Every way a text can be spoiled, and the line that says so.
TEST(RunText, ASpoiledTextIsRefusedWithItsReason)
{
    const std::string good = encode_run(run_of(kWholeRun));
    std::string changed = good;
    changed[12] = changed[12] == 'A' ? 'B' : 'A';
    std::string wrong_sum = good;
    wrong_sum.back() = wrong_sum.back() == 'A' ? 'B' : 'A';
    struct Case {
        std::string name;
        std::string text;
        std::string says;
    };
    const Case cases[] = {
        {"A changed character", changed, "the run text is cut short or changed (its checksum does not match)"},
        {"A wrong checksum", wrong_sum, "the run text is cut short or changed (its checksum does not match)"},
        {"Cut in the middle", good.substr(0, good.size() / 2), "the run text is cut short or changed"},
        {"Cut to nothing", "ttt1.", "the run text is cut short (its checksum does not match)"},
        {"A later version", "ttt2." + good.substr(5),
         "a run text of version 2, and this program reads version 1: a newer tictactoe plays it"},
        {"Version 10", "ttt10.AAAA", "a run text of version 10"},
        {"A foreign character", good.substr(0, 10) + "*" + good.substr(11),
         "the run text holds a character no run text has: '*'"},
        {"A byte of another alphabet", good.substr(0, 10) + "\xc3\xa9" + good.substr(11),
         "the run text holds a character no run text has (code 195)"},
        {"Not a run text", "hello", "not a run text (one starts with ttt1.)"},
        {"A key file's text", "@100 space", "not a run text"},
        {"Far too long", "ttt1." + std::string(100'000, 'A'), "the run text is 100005 characters long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            decode_run(c.text);
            ADD_FAILURE() << "read as a run";
        } catch (const std::invalid_argument& refused) {
            EXPECT_EQ(std::string(refused.what()).rfind(c.says, 0), 0u) << refused.what();
            EXPECT_EQ(std::string(refused.what()).find('\n'), std::string::npos);
        }
    }
}

// Any one character changed, wherever it is, the last one's padding bits included.
TEST(RunText, EveryChangedCharacterIsSeen)
{
    const std::string good = encode_run(run_of(kWholeRun));
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    for (std::size_t at = 5; at < good.size(); ++at) {
        for (const char c : alphabet) {
            if (c == good[at])
                continue;
            std::string changed = good;
            changed[at] = c;
            EXPECT_THROW(decode_run(changed), std::invalid_argument) << "character " << at << " as " << c;
        }
    }
    EXPECT_THROW(decode_run(good + "A"), std::invalid_argument) << "one character more";
}

TEST(RunText, IsFoundInWhatAPlayerPastes)
{
    struct Case {
        const char* pasted;
        const char* found;  // nullptr: none
    };
    const Case cases[] = {
        {"ttt1.AbC-_", "ttt1.AbC-_"},
        {"  ttt1.AbC\n", "ttt1.AbC"},
        {"https://example.org/play/#run=ttt1.AbC", "ttt1.AbC"},
        {"http://127.0.0.1:8000/index.html#mode=x&run=ttt2.AbC&y=1", "ttt2.AbC"},
        {"https://example.org/#run=", nullptr},
        {"https://example.org/#other=ttt1.AbC", nullptr},
        {"run.keys", nullptr},
        {"ttt.AbC", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        const auto found = find_run_text(c.pasted);
        if (c.found == nullptr) {
            EXPECT_FALSE(found) << *found;
        } else {
            ASSERT_TRUE(found);
            EXPECT_EQ(*found, c.found);
        }
    }
}

// A link as a browser reads it: percent-encoding and + in the fragment decoded, the first
// "run" parameter the run, blanks and control characters around the link or the run
// ignored; and only a whole link, never one among other words.
TEST(RunText, IsFoundInALinkAsThePageReadsIt)
{
    struct Case {
        const char* pasted;
        const char* found;  // nullptr: none
    };
    const Case cases[] = {
        {"https://example.org/#run=ttt1%2EAbC", "ttt1.AbC"},
        {"https://example.org/#run=%74tt1.A%62C", "ttt1.AbC"},
        {"https://example.org/#r%75n=ttt1.AbC", "ttt1.AbC"},
        {"https://example.org/#run=%20ttt1.AbC%20%0A", "ttt1.AbC"},
        {"https://example.org/#run=+ttt1.AbC++", "ttt1.AbC"},
        {"\t\f https://example.org/#run=ttt1.AbC \v\r\n", "ttt1.AbC"},
        {"\x01ttt1.AbC\x7f", "ttt1.AbC"},
        {"#run=ttt1.AbC", "ttt1.AbC"},
        {"https://example.org/#lang=en&r%75n=+ttt1.AbC+", "ttt1.AbC"},  // as the page's test plays it
        {"https://example.org/#run=ttt1.AbC&run=ttt1.XyZ", "ttt1.AbC"},
        {"https://example.org/#run=%zzttt1.AbC", nullptr},  // a % of no pair stays as it is
        {"https://example.org/#run=nothing&run=ttt1.AbC", nullptr},  // the first run is the run
        {"https://example.org/#RUN=ttt1.AbC", nullptr},
        {"https://example.org/#run=ttt1.AbC and more", nullptr},
        {"see https://example.org/#run=ttt1.AbC", nullptr},
        {"# https://example.org/#a=b&run=ttt1.AbC\n@100 x\n", nullptr},
        {"https://example.org/#run=%", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        const auto found = find_run_text(c.pasted);
        if (c.found == nullptr) {
            EXPECT_FALSE(found) << *found;
        } else {
            ASSERT_TRUE(found);
            EXPECT_EQ(*found, c.found);
        }
    }
}

// A key file whose comment holds a share link is the key file: its own keys, never the
// link's run, and the lines after the link are read too.
TEST(RunText, ALinkInAKeyFilesCommentIsAComment)
{
    const std::string text = encode_run(run_of("# start-time 5\n@100 z\n"));
    const std::string files[] = {
        std::string(kWholeRun) + "# shared as https://example.org/?lang=en#mode=x&run=" + text + "\n",
        "# shared as https://example.org/#mode=x&run=" + text + "\n" + kWholeRun,
        std::string(kWholeRun) + "# " + text + "\n",
        "# https://example.org/#run=" + text + "\n" + kWholeRun,
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        KeyFile read;
        ASSERT_NO_THROW(read = run_of(file.c_str()));
        expect_same(read, run_of(kWholeRun));
    }
    // A file that is a link and nothing else is that link's run.
    expect_same(run_of(("\xEF\xBB\xBF  https://example.org/#run=" + text + "\r\n").c_str()), decode_run(text));
}

// What a command line names: a key file, a run text, a link with a run; a link without
// one gets the one line that says so, and a name that is neither is a missing file.
TEST(RunText, ALinkWithoutARunIsSaidSo)
{
    struct Case {
        const char* named;
        const char* says;
    };
    const Case cases[] = {
        {"https://example.org/tictactoe/#level=3", "this link's #level=3 is no run of this game"},
        {"  https://example.org/tictactoe/#run=nothing\n", "this link's #run=nothing is no run of this game"},
        {"https://example.org/tictactoe/", "this link holds no run of this game"},
        {"https://example.org/tictactoe/#", "this link holds no run of this game"},
        {"#level=3", "this link's #level=3 is no run of this game"},
        {"file:///srv/tictactoe/index.html#run=ttt", "this link's #run=ttt is no run of this game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        try {
            read_recording(c.named);
            ADD_FAILURE() << "read as a run";
        } catch (const std::invalid_argument& refused) {
            EXPECT_EQ(std::string(refused.what()), c.says);
        }
    }
    EXPECT_THROW(read_recording("no such file.keys"), std::runtime_error);
    EXPECT_THROW(read_recording("run#2.keys"), std::runtime_error);
}

}  // namespace
}  // namespace platform
