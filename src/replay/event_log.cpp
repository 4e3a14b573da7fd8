/*
 * Writes a run's events as JSON lines: begin() opens an object with its time and event name, and
 * the method that called it adds its own fields, the closing brace and the newline. Drawn, spoken
 * and board texts pass through json_string(), so a quote or newline in them cannot break a line.
 */
#include "replay/event_log.h"

namespace replay {

std::string json_string(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char c : text) {
        // Unsigned, so that bytes from 0x80 up compare as large, not negative, and shift to a
        // valid index into hex.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            quoted += "\\u00";
            quoted += hex[byte >> 4];
            quoted += hex[byte & 0x0F];
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

std::ostream& EventLog::begin(std::int64_t t, std::string_view event)
{
    // The name goes out unescaped, so it must need no escaping.
    return out_ << "{\"t\":" << t << ",\"event\":\"" << event << '"';
}

void EventLog::text(std::int64_t t, const platform::TextDrawn& drawn)
{
    begin(t, "text") << ",\"x\":" << drawn.x << ",\"y\":" << drawn.y << ",\"color\":" << drawn.colour
                     << ",\"font\":" << drawn.font << ",\"size\":" << drawn.size << ",\"s\":" << json_string(drawn.text)
                     << "}\n";
}

void EventLog::board(std::int64_t t, std::string_view cells)
{
    begin(t, "board") << ",\"cells\":" << json_string(cells) << "}\n";
}

void EventLog::say(std::int64_t t, const platform::Sentence& sentence)
{
    // The field is left out when the sentence is not urgent.
    begin(t, "say") << ",\"s\":" << json_string(sentence.text) << (sentence.urgent ? ",\"urgent\":true" : "") << "}\n";
}

void EventLog::tone(std::int64_t t, unsigned hz) { begin(t, "tone") << ",\"hz\":" << hz << "}\n"; }

void EventLog::silence(std::int64_t t) { begin(t, "silence") << "}\n"; }

void EventLog::key_wait(std::int64_t t) { begin(t, "key-wait") << "}\n"; }

void EventLog::screen(std::int64_t t, const std::vector<std::string>& lines)
{
    auto& out = begin(t, "screen") << ",\"lines\":[";
    for (std::size_t n = 0; n < lines.size(); ++n)
        out << (n ? "," : "") << json_string(lines[n]);
    out << "]}\n";
}

void EventLog::exit(std::int64_t t, int code)
{
    begin(t, "exit") << ",\"code\":" << code << "}\n";
    out_.flush();
}

}  // namespace replay
