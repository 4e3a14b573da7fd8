/*
 * Checks how SDL key presses and typed text become the key codes of a PC. A press is either
 * delivered at once, dropped, or left to the text event that follows, and map_text turns that text
 * into code page 437. KeyTranslator joins the two paths and remembers whether the last press
 * already used up its text, so its tests depend on the order of calls. The keys the host may take
 * for itself, for full screen and for playing by ear, are checked separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/key_map.h"

namespace platform::sdl {
namespace {

// Builds the key as SDL would report it. The scancode is the position on the keyboard and the
// keycode is what the layout puts there, so passing a pair that does not match stands for another
// layout.
SDL_Keysym keysym(SDL_Scancode code, SDL_Keycode sym, Uint16 mod = KMOD_NONE)
{
    SDL_Keysym key{};
    key.scancode = code;
    key.sym = sym;
    key.mod = mod;
    return key;
}

// One row of the table: a press and what map_key_down must make of it.
struct DownCase {
    // Also becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    SDL_Keysym key;
    KeyDown::Kind kind;
    // Compared only when kind is deliver; the other rows leave it empty.
    KeyStroke stroke;
};

// Makes GoogleTest show the row's name instead of the bytes of the struct.
void PrintTo(const DownCase& c, std::ostream* out) { *out << c.name; }

class MapKeyDown : public testing::TestWithParam<DownCase> {};

TEST_P(MapKeyDown, GivesThePcCodes)
{
    const DownCase& c = GetParam();
    const KeyDown down = map_key_down(c.key);
    EXPECT_EQ(down.kind, c.kind);
    // A dropped or waiting press carries no key to compare.
    if (c.kind == KeyDown::Kind::deliver) {
        EXPECT_EQ(down.key.ascii, c.stroke.ascii);
        EXPECT_EQ(down.key.scan, c.stroke.scan);
    }
}

// Short names that keep each row of the table on one line.
constexpr auto deliver = KeyDown::Kind::deliver;
constexpr auto drop = KeyDown::Kind::drop;
constexpr auto await_text = KeyDown::Kind::await_text;

// A key with a character: the scan code stays 0.
KeyStroke ch(std::uint8_t c) { return {c, 0}; }
// An extended key: character 0 announces that the scan code says which key it is.
KeyStroke ext(std::uint8_t s) { return {0, s}; }

// Ctrl with a letter follows the layout: the Q position labelled a gives 1. If the layout has no
// Latin letter there, the position decides, so C still gives 3. Alt goes by position instead: that
// same Q labelled a gives scan code 16. On the keypad, Num Lock and Shift cancel each other: with
// both, or with neither, 8 is Up, and with just one of them it is the digit. Right Alt types,
// because many layouts need it for characters.
const DownCase kDownCases[] = {
    {"Enter", keysym(SDL_SCANCODE_RETURN, SDLK_RETURN), deliver, ch(13)},
    {"KeypadEnter", keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), deliver, ch(13)},
    {"Escape", keysym(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), deliver, ch(27)},
    {"Backspace", keysym(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), deliver, ch(8)},
    {"Tab", keysym(SDL_SCANCODE_TAB, SDLK_TAB), deliver, ch(9)},
    {"CtrlA", keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), deliver, ch(1)},
    {"CtrlZ", keysym(SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL), deliver, ch(26)},
    {"CtrlLetterFollowsLayout", keysym(SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL), deliver, ch(1)},
    {"CtrlLetterWithoutLatinLayout", keysym(SDL_SCANCODE_C, 0x441, KMOD_LCTRL), deliver, ch(3)},
    {"CtrlDigitMakesNothing", keysym(SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL), drop, {}},
    {"Up", keysym(SDL_SCANCODE_UP, SDLK_UP), deliver, ext(72)},
    {"Down", keysym(SDL_SCANCODE_DOWN, SDLK_DOWN), deliver, ext(80)},
    {"Left", keysym(SDL_SCANCODE_LEFT, SDLK_LEFT), deliver, ext(75)},
    {"Right", keysym(SDL_SCANCODE_RIGHT, SDLK_RIGHT), deliver, ext(77)},
    {"Home", keysym(SDL_SCANCODE_HOME, SDLK_HOME), deliver, ext(71)},
    {"End", keysym(SDL_SCANCODE_END, SDLK_END), deliver, ext(79)},
    {"PageUp", keysym(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), deliver, ext(73)},
    {"PageDown", keysym(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), deliver, ext(81)},
    {"Insert", keysym(SDL_SCANCODE_INSERT, SDLK_INSERT), deliver, ext(82)},
    {"Delete", keysym(SDL_SCANCODE_DELETE, SDLK_DELETE), deliver, ext(83)},
    {"F1", keysym(SDL_SCANCODE_F1, SDLK_F1), deliver, ext(59)},
    {"F10", keysym(SDL_SCANCODE_F10, SDLK_F10), deliver, ext(68)},
    {"F11", keysym(SDL_SCANCODE_F11, SDLK_F11), deliver, ext(133)},
    {"F12", keysym(SDL_SCANCODE_F12, SDLK_F12), deliver, ext(134)},
    {"ArrowWithShiftIsStillTheArrow", keysym(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LSHIFT), deliver, ext(75)},
    {"AltQ", keysym(SDL_SCANCODE_Q, SDLK_q, KMOD_LALT), deliver, ext(16)},
    {"AltA", keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LALT), deliver, ext(30)},
    {"AltM", keysym(SDL_SCANCODE_M, SDLK_m, KMOD_LALT), deliver, ext(50)},
    {"AltZ", keysym(SDL_SCANCODE_Z, SDLK_z, KMOD_LALT), deliver, ext(44)},
    {"AltLetterIsByPosition", keysym(SDL_SCANCODE_Q, SDLK_a, KMOD_LALT), deliver, ext(16)},
    {"Alt1", keysym(SDL_SCANCODE_1, SDLK_1, KMOD_LALT), deliver, ext(120)},
    {"Alt0", keysym(SDL_SCANCODE_0, SDLK_0, KMOD_LALT), deliver, ext(129)},
    {"AltPunctuationMakesNothing", keysym(SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, KMOD_LALT), drop, {}},
    {"RightAltIsAltGrAndTypes", keysym(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), await_text, {}},
    {"KeypadDigitWithNumLock", keysym(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM), deliver, ch('7')},
    {"KeypadZeroWithNumLock", keysym(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM), deliver, ch('0')},
    {"KeypadPointWithNumLock", keysym(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM), deliver, ch('.')},
    {"KeypadEightIsUp", keysym(SDL_SCANCODE_KP_8, SDLK_KP_8), deliver, ext(72)},
    {"KeypadTwoIsDown", keysym(SDL_SCANCODE_KP_2, SDLK_KP_2), deliver, ext(80)},
    {"KeypadFourIsLeft", keysym(SDL_SCANCODE_KP_4, SDLK_KP_4), deliver, ext(75)},
    {"KeypadSixIsRight", keysym(SDL_SCANCODE_KP_6, SDLK_KP_6), deliver, ext(77)},
    {"KeypadSevenIsHome", keysym(SDL_SCANCODE_KP_7, SDLK_KP_7), deliver, ext(71)},
    {"KeypadOneIsEnd", keysym(SDL_SCANCODE_KP_1, SDLK_KP_1), deliver, ext(79)},
    {"KeypadNineIsPageUp", keysym(SDL_SCANCODE_KP_9, SDLK_KP_9), deliver, ext(73)},
    {"KeypadThreeIsPageDown", keysym(SDL_SCANCODE_KP_3, SDLK_KP_3), deliver, ext(81)},
    {"KeypadZeroIsInsert", keysym(SDL_SCANCODE_KP_0, SDLK_KP_0), deliver, ext(82)},
    {"KeypadPointIsDelete", keysym(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD), deliver, ext(83)},
    {"KeypadFiveWithoutNumLockIsNothing", keysym(SDL_SCANCODE_KP_5, SDLK_KP_5), drop, {}},
    {"ShiftTurnsNumLockAround", keysym(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT), deliver, ext(72)},
    {"ShiftWithoutNumLockGivesTheDigit", keysym(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_LSHIFT), deliver, ch('8')},
    {"KeypadOperatorTypes", keysym(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS), await_text, {}},
    {"LetterTypes", keysym(SDL_SCANCODE_A, SDLK_a), await_text, {}},
    {"ShiftedLetterTypes", keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), await_text, {}},
    {"DigitTypes", keysym(SDL_SCANCODE_1, SDLK_1), await_text, {}},
    {"SpaceTypes", keysym(SDL_SCANCODE_SPACE, SDLK_SPACE), await_text, {}},
    {"ShiftAloneWaits", keysym(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), await_text, {}},
    {"CtrlAloneWaits", keysym(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL), await_text, {}},
    {"AltAloneWaits", keysym(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT), await_text, {}},
};

// Names each test after its row, so a failing key can be picked out and run alone.
INSTANTIATE_TEST_SUITE_P(Keys, MapKeyDown, testing::ValuesIn(kDownCases),
                         [](const testing::TestParamInfo<DownCase>& info) { return std::string(info.param.name); });

TEST(FullscreenToggle, IsAltWithEitherEnter)
{
    // Either Alt counts here, unlike in map_key_down, where the right one is left to typing.
    EXPECT_TRUE(is_fullscreen_toggle(keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)));
    EXPECT_TRUE(is_fullscreen_toggle(keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT)));
    // Enter alone and Ctrl+Enter must stay with the game, and Alt with another key must not switch
    // the screen.
    EXPECT_FALSE(is_fullscreen_toggle(keysym(SDL_SCANCODE_RETURN, SDLK_RETURN)));
    EXPECT_FALSE(is_fullscreen_toggle(keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL)));
    EXPECT_FALSE(is_fullscreen_toggle(keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LALT)));
}

// The keys for playing by ear: Scroll Lock or Alt+Down the board, Alt+Left and
// Alt+Right a cell, Alt+Up the last sentence, Ctrl alone silence; the arrows without
// Alt stay the game's.
TEST(ByEarKeys, AreScrollLockCtrlAndAltWithTheArrows)
{
    // The rows ending in none matter as much as the others: a plain arrow, Ctrl with an arrow or
    // Alt with a letter must not be taken for one of these keys.
    const struct {
        SDL_Keysym key;
        ByEarKey is;
    } cases[] = {
        {keysym(SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK), ByEarKey::board},
        {keysym(SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LALT), ByEarKey::board},
        {keysym(SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_RALT), ByEarKey::board},
        {keysym(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LALT), ByEarKey::cell_before},
        {keysym(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LALT), ByEarKey::cell_after},
        {keysym(SDL_SCANCODE_UP, SDLK_UP, KMOD_LALT), ByEarKey::repeat},
        {keysym(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL), ByEarKey::stop},
        {keysym(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL), ByEarKey::stop},
        {keysym(SDL_SCANCODE_DOWN, SDLK_DOWN), ByEarKey::none},
        {keysym(SDL_SCANCODE_UP, SDLK_UP, KMOD_LCTRL), ByEarKey::none},
        {keysym(SDL_SCANCODE_B, SDLK_b, KMOD_LALT), ByEarKey::none},
        {keysym(SDL_SCANCODE_1, SDLK_1), ByEarKey::none},
    };
    // The message names the key by position and gives its modifiers as a number, since several
    // rows share a key and differ only in those.
    for (const auto& c : cases)
        EXPECT_EQ(by_ear_key(c.key), c.is) << SDL_GetScancodeName(c.key.scancode) << " with " << c.key.mod;
}

// Keeps the characters and leaves out the scan codes, so an extended key would show up as 0. Ints
// let the expected lists mix characters and code page numbers.
std::vector<int> codes(const std::vector<KeyStroke>& keys)
{
    std::vector<int> out;
    for (const KeyStroke key : keys) {
        out.push_back(key.ascii);
    }
    return out;
}

TEST(MapText, KeepsPrintableAsciiAsItIs)
{
    // Space and tilde are the two ends of the printable range, 32 and 126.
    EXPECT_EQ(codes(map_text("Ab1 ~")), (std::vector<int>{'A', 'b', '1', ' ', '~'}));
}

TEST(MapText, GivesCodePage437ForAccentsAndSymbols)
{
    // u-umlaut, e-acute, pound sign, beta-like sharp s, degree sign
    EXPECT_EQ(codes(map_text("\xC3\xBC\xC3\xA9\xC2\xA3\xC3\x9F\xC2\xB0")), (std::vector<int>{129, 130, 156, 225, 248}));
}

TEST(MapText, LeavesOutWhatThePcCannotShowAndSurvivesBrokenUtf8)
{
    EXPECT_EQ(codes(map_text("\xE2\x82\xAC")), std::vector<int>{});  // euro sign
    // All four bytes of the emoji must be skipped together, and reading must pick up again at the
    // x.
    EXPECT_EQ(codes(map_text("\xF0\x9F\x98\x80x")), std::vector<int>{'x'});  // emoji, then x
    EXPECT_EQ(codes(map_text("\xC3")), std::vector<int>{});  // cut short
    // 0xFF cannot occur in UTF-8 and 0x80 cannot start a character. Both are skipped without
    // losing the z between them.
    EXPECT_EQ(codes(map_text("\xFFz\x80")), std::vector<int>{'z'});
    EXPECT_EQ(codes(map_text("\x7F\t")), std::vector<int>{});  // controls are not text
}

// The sequences SDL sends for real key presses: each press must reach the buffer once.
TEST(KeyTranslator, DeliversEveryKeyExactlyOnce)
{
    // One translator serves the whole sequence, because what it does with a text depends on the
    // press before it.
    KeyTranslator keyboard;
    std::vector<KeyStroke> buffer;
    // A press that waits for its text, or makes nothing, returns no stroke and adds nothing here.
    const auto down = [&](SDL_Keysym key) {
        if (const auto stroke = keyboard.key_down(key)) {
            buffer.push_back(*stroke);
        }
    };
    const auto text = [&](const char* utf8) {
        for (const KeyStroke key : keyboard.text(utf8)) {
            buffer.push_back(key);
        }
    };

    // Neither Shift nor the A adds a stroke, so the text supplies the only one.
    down(keysym(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT));
    down(keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT));
    text("A");  // Shift+A: from its text
    down(keysym(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT));
    // Delivered at once as scan code 45. The text that follows has to be swallowed, or the press
    // would count twice.
    down(keysym(SDL_SCANCODE_X, SDLK_x, KMOD_LALT));
    text("x");  // Alt+X: from the key, not its text
    down(keysym(SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM));
    text("1");  // keypad 1: from the key
    // A dropped press claims its text as well; otherwise the 5 would slip through.
    down(keysym(SDL_SCANCODE_KP_5, SDLK_KP_5));  // keypad 5, Num Lock off: nothing
    text("5");
    // A press that waits for text must lift the claim left by the keypad key before it.
    down(keysym(SDL_SCANCODE_2, SDLK_2));
    text("2");  // a digit: from its text
    down(keysym(SDL_SCANCODE_2, SDLK_2));  // held: the repeat counts
    text("2");
    // The host never passes this press to key_down, so it has to claim the text itself.
    keyboard.claim_text();  // Alt+Enter, taken by the host
    text("\r");

    // The five are Shift+A, Alt+X, the keypad 1, and the 2 twice.
    ASSERT_EQ(buffer.size(), 5u);
    EXPECT_EQ(buffer[0].ascii, 'A');
    // Character 0 marks Alt+X as an extended key, told apart by its scan code alone.
    EXPECT_EQ(buffer[1].ascii, 0);
    EXPECT_EQ(buffer[1].scan, 45);
    EXPECT_EQ(buffer[2].ascii, '1');
    EXPECT_EQ(buffer[3].ascii, '2');
    EXPECT_EQ(buffer[4].ascii, '2');
}

TEST(KeyTranslator, TextWithoutAKeyDownIsDelivered)
{
    // An input method may commit text with no key of its own, e.g. after composing.
    KeyTranslator keyboard;
    // A new translator has no text claimed, so the first text passes.
    EXPECT_EQ(codes(keyboard.text("e")), std::vector<int>{'e'});
    // Up is delivered from the press itself, so a text arriving after it is taken for its echo and
    // dropped.
    keyboard.key_down(keysym(SDL_SCANCODE_UP, SDLK_UP));
    EXPECT_EQ(codes(keyboard.text("e")), std::vector<int>{});
    // E waits for its text, which reopens the way. The text need not match the key: here it is an
    // e-acute, 130 in code page 437.
    keyboard.key_down(keysym(SDL_SCANCODE_E, SDLK_e));
    EXPECT_EQ(codes(keyboard.text("\xC3\xA9")), std::vector<int>{130});
}

}  // namespace
}  // namespace platform::sdl
