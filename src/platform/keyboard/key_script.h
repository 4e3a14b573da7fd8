#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace platform {

// Reads a key script: tokens apart by blanks. A token is one character (that
// character's code), a key name (enter, esc, space, tab, backspace, up, down, left,
// right, home, end, pgup, pgdn, ins, del, f1..f12; any case), #N for the raw code N
// (0-255), #0:N for an extended key with scan code N (0-255), or @MS: the keys after
// it are typed MS milliseconds after the start, at most kLatestKeyMs. Throws
// std::invalid_argument naming the token it cannot read, a moment past the latest, or
// a moment earlier than one before it.
std::vector<ScriptedKey> parse_key_script(std::string_view script);

// The calendar at the start of a scripted or recorded run that names none (seconds since
// 1970): always the same, so that a run's screens and files are the same at every replay.
inline constexpr std::int64_t kDefaultStartTime = 1'000'000'000;

// The same for a script that goes on from moment `at`, the moment of the keys before
// its first @MS; `at` is left at the moment after its last.
std::vector<ScriptedKey> parse_key_script(std::string_view script, Micros& at);

// A token as an error message shows it: at most a few dozen characters, and every
// byte that is not printable ASCII written as \xHH, so that no terminal takes it for a
// command and no NUL cuts the message short.
std::string excerpt(std::string_view token);

// A day: the longest a scripted run can last before its last key. A run that waits
// longer only animates the title (about 340 KB of log a virtual second) for nothing.
inline constexpr long long kLatestKeyMs = 24LL * 60 * 60 * 1000;

// The token that stands for a key in a script: its name where it has one, the
// character itself where it is printable, else #N or #0:N. What the program reads
// (the character code, or 0 and the scan code) is all that counts: parsing the token
// gives a key that reads the same.
std::string key_token(KeyStroke key);

}  // namespace platform
