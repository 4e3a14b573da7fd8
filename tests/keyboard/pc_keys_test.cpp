// The PC key-code table: names both ways, and the codes of the key families.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/keyboard/pc_keys.h"

namespace {

namespace pc = platform::pc;

// Checks the key table from two sides. The first test walks kNamedKeys and takes each entry from
// name to key and back to name, which shows that the two lookups agree. The second compares keys
// with literal codes, since a wrong code used consistently would pass the round trip.
TEST(PcKeys, EveryNameReadsInAnyCaseAndEveryNamedKeyHasItsName)
{
    std::set<std::pair<int, int>> codes;
    for (const pc::NamedKey& entry : pc::kNamedKeys) {
        SCOPED_TRACE(std::string(entry.name));
        std::string upper(entry.name);
        for (char& c : upper)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        const auto key = pc::named_key(upper);
        // Stops the test on a failed lookup, before the empty result is dereferenced below.
        ASSERT_TRUE(key);
        EXPECT_EQ(key->ascii, entry.key.ascii);
        EXPECT_EQ(key->scan, entry.key.scan);
        EXPECT_EQ(pc::key_name(entry.key), entry.name);
        EXPECT_TRUE(codes.insert({entry.key.ascii, entry.key.scan}).second) << "two names for one key";
    }
    EXPECT_FALSE(pc::named_key("f13"));
    EXPECT_FALSE(pc::named_key(""));
    // These are real keys without a name, so the lookup gives an empty result.
    EXPECT_FALSE(pc::key_name(pc::character('x')));
    EXPECT_FALSE(pc::key_name(pc::alt_letter(0)));
}

TEST(PcKeys, FamiliesHaveThePcsCodes)
{
    struct Case {
        const char* what;
        platform::KeyStroke key;
        int ascii, scan;
    };
    // The codes are not one run: F10 is 68 but F11 is 133, letters don't follow the alphabet (A is
    // 30, Q is 16), and Alt+0 comes after Alt+9.
    const Case cases[] = {
        {"F1", pc::function_key(1), 0, 59},    {"F10", pc::function_key(10), 0, 68},
        {"F11", pc::function_key(11), 0, 133}, {"F12", pc::function_key(12), 0, 134},
        {"Alt+A", pc::alt_letter(0), 0, 30},   {"Alt+Q", pc::alt_letter(16), 0, 16},
        {"Alt+M", pc::alt_letter(12), 0, 50},  {"Alt+Z", pc::alt_letter(25), 0, 44},
        {"Alt+1", pc::alt_digit(1), 0, 120},   {"Alt+9", pc::alt_digit(9), 0, 128},
        {"Alt+0", pc::alt_digit(0), 0, 129},   {"Enter", *pc::named_key("enter"), 13, 0},
        {"Up", *pc::named_key("up"), 0, 72},   {"Del", *pc::named_key("del"), 0, 83},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.key.ascii, c.ascii);
        EXPECT_EQ(c.key.scan, c.scan);
    }
}

}  // namespace
