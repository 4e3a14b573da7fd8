#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/host.h"
#include "platform/input/entry_keys.h"

namespace platform {

// The PC's type-ahead buffer: keys in the order they were typed, room for 15, a key
// typed into a full buffer lost (the PC beeps; we stay quiet). Reading takes one code
// at a time, so an extended key leaves its scan code behind for the next read.
// Entries (a tap, a controller's press) wait in the same line as keys, one slot each,
// and become keys only when a read takes them: then the read's kind says which.
class KeyboardBuffer final : public KeySink {
public:
    static constexpr std::size_t capacity = 15;

    void push(KeyStroke key) override;
    void push(const Entry& entry) override;
    bool empty() const override;  // no key, no entry and no second code waiting

    // The next code (0-255): the key's character, or 0 and then the scan code of an
    // extended key. Only when !empty(). An entry in front is typed as a read without
    // echo takes it.
    int take_code() { return *take_code(KeyRead::plain); }
    // The same for a read of `read`'s kind: an entry in front types what entry_keys
    // says, its first code now and its second at the next read. Nothing when the
    // entries up to the buffer's end type nothing at this read (they are gone then).
    std::optional<int> take_code(KeyRead read);

    std::size_t keys() const { return count_; }  // whole keys and entries, a waiting second code aside
    bool full() const { return count_ == capacity; }

    void watch_entries(EntryWatch* watch) { watch_ = watch; }
    void unwatch_entries(const EntryWatch* watch)
    {
        if (watch_ == watch)
            watch_ = nullptr;
    }

private:
    struct Slot {
        KeyStroke key;
        std::optional<Entry> entry;
    };
    void put(const Slot& slot);

    std::array<Slot, capacity> ring_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    EntryWatch* watch_ = nullptr;
    bool second_waiting_ = false;
    std::uint8_t second_code_ = 0;
};

}  // namespace platform
