#include "platform/machine/recorded_keys.h"

#include <utility>

namespace platform {

namespace {

constexpr std::uint8_t kEsc = 27;

// Where an entry waits among the keys of a recording: 0 and then 0, which no PC key sends.
constexpr KeyStroke kEntryPlace{0, 0};
bool is_entry_place(const ScriptedKey& waiting) { return waiting.key.ascii == 0 && waiting.key.scan == 0; }

}  // namespace

// ---- recording -------------------------------------------------------------------------

RecordingSink::RecordingSink(KeyboardBuffer& buffer, Keep keep) : buffer_(buffer), keep_(std::move(keep))
{
    buffer_.watch_entries(this);
}

RecordingSink::~RecordingSink() { buffer_.unwatch_entries(this); }

// Keys that come in one wait come together: the first one's moment is theirs too.
Micros RecordingSink::moment()
{
    if (!at)
        at = arrival();
    return *at;
}

void RecordingSink::push(KeyStroke key)
{
    buffer_.push(key);
    came({key, moment()});
}

void RecordingSink::push(const Entry& entry)
{
    // An entry that finds the buffer full is lost, as a key is: no read will take it.
    if (buffer_.full())
        return;
    buffer_.push(entry);
    came({kEntryPlace, moment()});
}

void RecordingSink::came(const ScriptedKey& key)
{
    if (waiting_.empty() && !is_entry_place(key))
        keep_(key);
    else
        waiting_.push_back(key);
}

// Entries are typed in the order they came, and only keys wait behind the first one
// waiting: the entry typed is the first in line.
void RecordingSink::typed(const EntryKeys& keys)
{
    if (waiting_.empty())
        return;
    const Micros moment = waiting_.front().at;
    for (const std::uint8_t code : keys)
        keep_({KeyStroke{code, 0}, moment});
    auto next = waiting_.begin() + 1;
    for (; next != waiting_.end() && !is_entry_place(*next); ++next)
        keep_(*next);
    waiting_.erase(waiting_.begin(), next);
}

// ---- playback --------------------------------------------------------------------------

void PlaybackKeys::hand_over(Micros moment, KeySink& buffer)
{
    while (!keys_.empty() && keys_.front().at <= moment) {
        buffer.push(keys_.front().key);
        keys_.pop_front();
    }
}

ScriptedKey PlaybackKeys::take_next()
{
    const ScriptedKey next = keys_.front();
    keys_.pop_front();
    return next;
}

void PlaybackKeys::push(KeyStroke key)
{
    if (key.ascii == kEsc)
        stop_ = true;
}

}  // namespace platform
