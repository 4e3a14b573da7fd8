// Arbitrary text where a recording goes: pasted as a run text or a link, or read as a key
// file. Nothing may crash or trip a sanitizer; what is refused is refused with a line;
// what is found is whole; and every run that is read is written and read back as itself,
// as a run text and as a key file's lines.
//
// Input: the text itself, every byte of it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/keyboard/key_file.h"
#include "platform/keyboard/key_script.h"
#include "platform/keyboard/run_text.h"

namespace {

using platform::KeyFile;

constexpr std::size_t kLongestRunText = std::size_t{64} * 1024;

[[noreturn]] void fault(const std::string& what)
{
    std::cerr << "run_text_fuzz: " << what << '\n';
    std::abort();
}

// A refusal is one line, as every message of the programs is.
void one_line(const std::invalid_argument& refused)
{
    const std::string_view what = refused.what();
    if (what.empty() || what.find('\n') != std::string_view::npos)
        fault("a refusal that is not one line: \"" + std::string(what) + "\"");
}

bool same(const KeyFile& a, const KeyFile& b)
{
    if (a.start_time != b.start_time || a.keys.size() != b.keys.size())
        return false;
    for (std::size_t k = 0; k < a.keys.size(); ++k) {
        if (a.keys[k].at != b.keys[k].at || a.keys[k].key.ascii != b.keys[k].key.ascii ||
            a.keys[k].key.scan != b.keys[k].key.scan)
            return false;
    }
    return true;
}

// A run read from anywhere keeps the limits every reader promises.
void check_limits(const KeyFile& run)
{
    if (run.start_time && (*run.start_time < 0 || *run.start_time > platform::kLatestStartTime))
        fault("a start time out of range: " + std::to_string(*run.start_time));
    platform::Micros before = 0;
    for (const platform::ScriptedKey& key : run.keys) {
        if (key.at < before || key.at > platform::Micros{platform::kLatestKeyMs} * 1000)
            fault("a key's moment out of order or range: " + std::to_string(key.at));
        before = key.at;
    }
}

// The run as a run text and as the lines a recording holds: both read back as the run.
// Moments in a run text and a key file are whole milliseconds.
void round_trip(const KeyFile& run)
{
    KeyFile whole_ms = run;
    for (platform::ScriptedKey& key : whole_ms.keys)
        key.at = key.at / 1000 * 1000;
    KeyFile as_text = whole_ms;
    if (!as_text.start_time)
        as_text.start_time = platform::kDefaultStartTime;
    const std::string text = platform::encode_run(run);
    try {
        // A run text is bounded (far above any run typed by hand); a key file's run past
        // it is refused as a text, not misread.
        if (text.size() > kLongestRunText)
            (void)platform::decode_run(text), fault("a run text past the bound read");
    } catch (const std::invalid_argument&) {
        return;
    }
    try {
        if (!same(platform::decode_run(text), as_text))
            fault("a run text that does not read back as its run");
    } catch (const std::invalid_argument& refused) {
        fault(std::string("a run text this program wrote and then refused: ") + refused.what());
    }

    std::string lines;
    if (run.start_time)
        lines += "# start-time " + std::to_string(*run.start_time) + "\n";
    for (const platform::ScriptedKey& key : run.keys)
        lines += "@" + std::to_string(key.at / 1000) + " " + platform::key_token(key.key) + "\n";
    try {
        if (!same(platform::parse_key_file(lines), whole_ms))
            fault("a key file's lines that do not read back as their run:\n" + lines);
    } catch (const std::invalid_argument& refused) {
        fault(std::string("a key file's lines this program wrote and then refused: ") + refused.what() + "\n" + lines);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto found = platform::find_run_text(text)) {
        if (!platform::run_text_version(*found))
            fault("a run text found that has no version: \"" + *found + "\"");
        const unsigned char first = static_cast<unsigned char>(found->front());
        const unsigned char last = static_cast<unsigned char>(found->back());
        if (first <= ' ' || last <= ' ')
            fault("a run text found with blanks around it");
    } else if (platform::is_link(text)) {
        if (platform::no_run_in_link(text).find('\n') != std::string::npos)
            fault("the line for a link without a run is not one line");
    }

    try {
        const KeyFile run = platform::decode_run(text);
        check_limits(run);
        round_trip(run);
    } catch (const std::invalid_argument& refused) {
        one_line(refused);
    }

    try {
        const KeyFile file = platform::parse_key_file(text);
        check_limits(file);
        round_trip(file);
    } catch (const std::invalid_argument& refused) {
        one_line(refused);
    }
    return 0;
}
