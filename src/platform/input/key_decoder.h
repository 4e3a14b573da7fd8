#pragma once

#include <cstddef>
#include <string_view>

#include "platform/host.h"

namespace platform {

// Turns the bytes a terminal sends in raw mode into the keys of a PC keyboard.
struct DecodedKey {
    enum class Status {
        key,  // `key` is one key, made of the first `used` bytes
        skip,  // the first `used` bytes are no key (an unknown sequence): drop them
        need_more,  // the bytes begin a sequence that is not complete yet
    };
    Status status = Status::need_more;
    KeyStroke key;
    std::size_t used = 0;
};

// Decodes the first key of `bytes` (not empty). With `complete` set no more bytes will
// come soon, so an unfinished sequence is settled: a lone Esc is the Esc key.
DecodedKey decode_key(std::string_view bytes, bool complete);

}  // namespace platform
