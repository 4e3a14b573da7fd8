/*
 * Checks how raw terminal bytes become the ASCII and scan code pairs of a PC keyboard. One table
 * pairs each input with its expected outcome, and one loop feeds the rows to platform::decode_key
 * and compares. The decoder sees the front of a buffer and a flag, and answers with a key, a
 * sequence to drop or a request for more bytes, plus how many bytes it used. The rows share no
 * state, so their order does not matter.
 */
#include <cstddef>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/input/key_decoder.h"

namespace {

using platform::DecodedKey;
using Status = DecodedKey::Status;

// The first two fields go into decode_key, the rest are what must come back. The table fills them
// by position, so reordering fields means reordering every row.
struct Case {
    // Carries its own length, so a NUL can be input: the "\0"sv row is one byte long, not empty.
    std::string_view bytes;
    // Settles an unfinished sequence: a lone Esc byte gives need_more when this is false and key
    // 27 when true.
    bool complete;
    Status status;
    // 0 for keys known by scan code alone, such as cursor up with 0 and 72.
    int ascii;
    int scan;
    // Bytes taken from the front, not the input's length: "\x1b[Ax" uses 3 and leaves the x. It is
    // 0 with need_more, as nothing is consumed yet.
    std::size_t used;
};

constexpr bool kSoFar = false;  // more bytes may still come
constexpr bool kAll = true;

TEST(KeyDecoder, TerminalBytesBecomePcKeys)
{
    using namespace std::string_view_literals;
    // Some literals are split after \x1b because a hex escape takes in every hex digit that
    // follows: "\x1bA" would be one oversized escape, not Esc and A.
    const Case cases[] = {
        // Plain keys, as a PC gives them.
        {"a"sv, kSoFar, Status::key, 'a', 0, 1},
        {"ab"sv, kSoFar, Status::key, 'a', 0, 1},
        {"\r"sv, kSoFar, Status::key, 13, 0, 1},
        {"\x7f"sv, kSoFar, Status::key, 8, 0, 1},
        {"\x08"sv, kSoFar, Status::key, 8, 0, 1},
        {"\x03"sv, kSoFar, Status::key, 3, 0, 1},
        {"\0"sv, kSoFar, Status::key, 0, 3, 1},
        // Esc alone, told from the start of a sequence by waiting a moment.
        {"\x1b"sv, kSoFar, Status::need_more, 0, 0, 0},
        {"\x1b"sv, kAll, Status::key, 27, 0, 1},
        {"\x1b\x1b"sv, kSoFar, Status::key, 27, 0, 1},
        {"\x1b["sv, kSoFar, Status::need_more, 0, 0, 0},
        {"\x1b["sv, kAll, Status::key, 27, 0, 1},
        {"\x1bO"sv, kAll, Status::key, 27, 0, 1},
        {"\x1b "sv, kSoFar, Status::key, 27, 0, 1},
        // Cursor keys, normal and application mode.
        {"\x1b[A"sv, kSoFar, Status::key, 0, 72, 3},
        {"\x1b[B"sv, kSoFar, Status::key, 0, 80, 3},
        {"\x1b[C"sv, kSoFar, Status::key, 0, 77, 3},
        {"\x1b[D"sv, kSoFar, Status::key, 0, 75, 3},
        {"\x1bOA"sv, kSoFar, Status::key, 0, 72, 3},
        {"\x1b[H"sv, kSoFar, Status::key, 0, 71, 3},
        {"\x1b[F"sv, kSoFar, Status::key, 0, 79, 3},
        {"\x1bOF"sv, kSoFar, Status::key, 0, 79, 3},
        {"\x1b[Ax"sv, kSoFar, Status::key, 0, 72, 3},
        // The editing block.
        {"\x1b[1~"sv, kSoFar, Status::key, 0, 71, 4},
        {"\x1b[2~"sv, kSoFar, Status::key, 0, 82, 4},
        {"\x1b[3~"sv, kSoFar, Status::key, 0, 83, 4},
        {"\x1b[4~"sv, kSoFar, Status::key, 0, 79, 4},
        {"\x1b[5~"sv, kSoFar, Status::key, 0, 73, 4},
        {"\x1b[6~"sv, kSoFar, Status::key, 0, 81, 4},
        {"\x1b[7~"sv, kSoFar, Status::key, 0, 71, 4},
        {"\x1b[8~"sv, kSoFar, Status::key, 0, 79, 4},
        // Function keys: xterm, VT and Linux console forms.
        {"\x1bOP"sv, kSoFar, Status::key, 0, 59, 3},
        {"\x1bOS"sv, kSoFar, Status::key, 0, 62, 3},
        {"\x1b[11~"sv, kSoFar, Status::key, 0, 59, 5},
        {"\x1b[15~"sv, kSoFar, Status::key, 0, 63, 5},
        {"\x1b[17~"sv, kSoFar, Status::key, 0, 64, 5},
        {"\x1b[21~"sv, kSoFar, Status::key, 0, 68, 5},
        {"\x1b[23~"sv, kSoFar, Status::key, 0, 133, 5},
        {"\x1b[24~"sv, kSoFar, Status::key, 0, 134, 5},
        {"\x1b[[A"sv, kSoFar, Status::key, 0, 59, 4},
        {"\x1b[[E"sv, kSoFar, Status::key, 0, 63, 4},
        {"\x1b[["sv, kSoFar, Status::need_more, 0, 0, 0},
        // Modifiers are read past, the key stays.
        {"\x1b[1;5A"sv, kSoFar, Status::key, 0, 72, 6},
        {"\x1b[3;2~"sv, kSoFar, Status::key, 0, 83, 6},
        {"\x1b[1;5"sv, kSoFar, Status::need_more, 0, 0, 0},
        {"\x1b[1;5"sv, kAll, Status::skip, 0, 0, 5},
        {"\x1b[Z"sv, kSoFar, Status::key, 0, 15, 3},
        // Alt+key arrives as Esc and the key.
        {"\x1bx"sv, kSoFar, Status::key, 0, 45, 2},
        {"\x1b"
         "A"sv,
         kSoFar, Status::key, 0, 30, 2},
        {"\x1bq"sv, kSoFar, Status::key, 0, 16, 2},
        {"\x1bm"sv, kSoFar, Status::key, 0, 50, 2},
        {"\x1b"
         "1"sv,
         kSoFar, Status::key, 0, 120, 2},
        {"\x1b"
         "0"sv,
         kSoFar, Status::key, 0, 129, 2},
        // Reports that are no keys are dropped whole.
        {"\x1b[I"sv, kSoFar, Status::skip, 0, 0, 3},
        {"\x1b[200~"sv, kSoFar, Status::skip, 0, 0, 6},
        {"\x1b[99~"sv, kSoFar, Status::skip, 0, 0, 5},
        {"\x1bOz"sv, kSoFar, Status::skip, 0, 0, 3},
        {"\x1b[\x01"sv, kSoFar, Status::skip, 0, 0, 2},
        // A character beyond ASCII is one key.
        {"\xc3\xa9"sv, kSoFar, Status::key, '?', 0, 2},
        {"\xe2\x82\xac!"sv, kSoFar, Status::key, '?', 0, 3},
        {"\xc3"sv, kSoFar, Status::need_more, 0, 0, 0},
        {"\xc3"sv, kAll, Status::key, '?', 0, 1},
        {"\xc3x"sv, kSoFar, Status::key, '?', 0, 1},
        {"\xff"sv, kSoFar, Status::key, '?', 0, 1},
    };
    for (const Case& c : cases) {
        // The bytes are printed in escaped form, and "(all)" tells apart rows that differ only in
        // the flag.
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)) + (c.complete ? " (all)" : ""));
        const DecodedKey decoded = platform::decode_key(c.bytes, c.complete);
        // A wrong status ends the test here, so later rows go unchecked until it is mended.
        ASSERT_EQ(decoded.status, c.status);
        EXPECT_EQ(decoded.used, c.used);
        // In need_more and skip rows the zeros for ascii and scan are fillers and are not
        // compared.
        if (c.status == Status::key) {
            EXPECT_EQ(decoded.key.ascii, c.ascii);
            EXPECT_EQ(decoded.key.scan, c.scan);
        }
    }
}

}  // namespace
