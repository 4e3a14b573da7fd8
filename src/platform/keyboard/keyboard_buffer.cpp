/*
 * A ring of keys: push writes behind the newest, take_code reads from first_ and hands an extended
 * key out over two calls.
 */
#include "platform/keyboard/keyboard_buffer.h"

#include <stdexcept>

namespace platform {

void KeyboardBuffer::push(KeyStroke key)
{
    if (count_ == capacity)
        return;
    // Wraps round: with first_ 13 and count_ 4 the slot is 17 % 15 = 2.
    ring_[(first_ + count_) % capacity] = key;
    ++count_;
}

bool KeyboardBuffer::empty() const { return count_ == 0 && !second_waiting_; }

int KeyboardBuffer::take_code()
{
    if (second_waiting_) {
        second_waiting_ = false;
        return second_code_;
    }
    if (count_ == 0)
        throw std::logic_error("KeyboardBuffer::take_code on an empty buffer");
    const KeyStroke key = ring_[first_];
    first_ = (first_ + 1) % capacity;
    --count_;
    if (key.ascii == 0) {
        second_waiting_ = true;
        second_code_ = key.scan;
    }
    return key.ascii;
}

}  // namespace platform
