#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/host.h"

namespace platform {

// The PC's type-ahead buffer: keys in the order they were typed, room for 15, a key
// typed into a full buffer lost (the PC beeps; we stay quiet). Reading takes one code
// at a time, so an extended key leaves its scan code behind for the next read.
class KeyboardBuffer final : public KeySink {
public:
    static constexpr std::size_t capacity = 15;

    void push(KeyStroke key) override;
    bool empty() const override;  // no key and no second code waiting

    // The next code (0-255): the key's character, or 0 and then the scan code of an
    // extended key. Only when !empty().
    int take_code();

    std::size_t keys() const { return count_; }  // whole keys, a waiting second code aside

private:
    std::array<KeyStroke, capacity> ring_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    bool second_waiting_ = false;
    std::uint8_t second_code_ = 0;
};

}  // namespace platform
