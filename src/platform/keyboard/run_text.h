#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard/key_file.h"

namespace platform {

// A recorded run as one short line of text, to share in a link or a chat: "ttt1." and
// then, in the URL-safe base64 alphabet, the start time, each key with the milliseconds
// since the one before, and a CRC-32 of all of it. A whole run is well under 200
// characters. The number after "ttt" is the version of the encoding: a text of a later
// version is refused as such, never read as this one.
inline constexpr int kRunTextVersion = 1;

// The text of a run; a run without a start time gets the default one.
std::string encode_run(const KeyFile& run);

// The run a text holds. Throws std::invalid_argument with one line saying what is wrong:
// not a run text, a later version, a character that cannot be in one, a text cut short
// or changed (the checksum), keys that make no sense.
KeyFile decode_run(std::string_view text);

// The run text in what a player pasted, which must be the whole of it (blanks and control
// characters around it ignored, as a browser ignores them around an address): the text
// itself, or a link to the page with the run in its fragment ("...#run=ttt1.XXXX"), read
// as the page reads it (the first "run" parameter, its %XX and + decoded, blanks around
// the run ignored). Nothing when it holds none: a text with blanks inside, such as a key
// file whose comment holds a link, is no link.
std::optional<std::string> find_run_text(std::string_view pasted);

// Whether what a player pasted is a link ("scheme://..." or a bare "#fragment"), whole.
bool is_link(std::string_view pasted);

// The line for a link that holds no run: "this link's #level=3 is no run of this game",
// or "this link holds no run of this game" when it has no fragment.
std::string no_run_in_link(std::string_view link);

// The version a run text says it is, from its "tttN." prefix; nothing when it has none.
std::optional<int> run_text_version(std::string_view text);

}  // namespace platform
