#pragma once

#include <functional>
#include <string_view>

namespace dos {

// Where the console stream (standard output until it is reopened) sends its text: set
// by the machine to the text screen or to the graphics screen at the text cursor.
void set_console_writer(std::function<void(std::string_view)> writer);

}  // namespace dos
