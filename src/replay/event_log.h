#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/kernel.h"
#include "platform/narration.h"

namespace replay {

// The replay's account of a run: one JSON object a line, each with the virtual time
// in milliseconds ("t") and what happened ("event").
class EventLog {
public:
    explicit EventLog(std::ostream& out) : out_(out) {}

    void text(std::int64_t t, const platform::TextDrawn& drawn);
    void board(std::int64_t t, std::string_view cells);
    void say(std::int64_t t, const platform::Sentence& sentence);  // what the narrator says
    void tone(std::int64_t t, unsigned hz);
    void silence(std::int64_t t);
    void key_wait(std::int64_t t);
    void screen(std::int64_t t, const std::vector<std::string>& lines);
    void exit(std::int64_t t, int code);

private:
    std::ostream& begin(std::int64_t t, std::string_view event);

    std::ostream& out_;
};

// A JSON string literal of `text`, quotes included. Bytes above 127 are read as
// Latin-1, so any byte string gives valid JSON.
std::string json_string(std::string_view text);

}  // namespace replay
