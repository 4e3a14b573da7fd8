/*
 * A fixed ring holds keys and entries in typing order, and take_code turns the front slot into
 * codes, keeping a second code aside for the next read.
 */
#include "platform/keyboard/keyboard_buffer.h"

#include <stdexcept>

namespace platform {

void KeyboardBuffer::put(const Slot& slot)
{
    if (count_ == capacity)
        return;
    // With first_ at 13 and 4 slots taken, the new one goes to index 17 % 15 = 2.
    ring_[(first_ + count_) % capacity] = slot;
    ++count_;
}

void KeyboardBuffer::push(KeyStroke key) { put({key, std::nullopt}); }

void KeyboardBuffer::push(const Entry& entry) { put({KeyStroke{}, entry}); }

bool KeyboardBuffer::empty() const { return count_ == 0 && !second_waiting_; }

std::optional<int> KeyboardBuffer::take_code(KeyRead read)
{
    // The pending second code belongs to a slot already removed, so it must go out before the next
    // slot, whatever kind of read asks.
    if (second_waiting_) {
        second_waiting_ = false;
        return second_code_;
    }
    if (count_ == 0)
        throw std::logic_error("KeyboardBuffer::take_code on an empty buffer");
    while (count_ > 0) {
        const Slot slot = ring_[first_];
        first_ = (first_ + 1) % capacity;
        --count_;
        if (!slot.entry) {
            if (slot.key.ascii == 0) {
                second_waiting_ = true;
                second_code_ = slot.key.scan;
            }
            return slot.key.ascii;
        }
        const EntryKeys keys = entry_keys(*slot.entry, read);
        if (watch_ != nullptr)
            watch_->typed(keys);
        // An entry that types nothing is used up, and the slot behind it is tried.
        if (keys.count == 0)
            continue;
        if (keys.count > 1) {
            second_waiting_ = true;
            second_code_ = keys.codes[1];
        }
        return keys.codes[0];
    }
    return std::nullopt;
}

}  // namespace platform
