#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace narrator {

// How a sentence is said: most wait their turn; the result of the match may cut in.
enum class Tone { polite, urgent, silent };

// One line of the table of wordings: what the game draws (or, between angle brackets, a
// moment the narrator finds itself), and what is said for it. "{}" in a sentence takes
// the values of that moment, in order.
struct Wording {
    std::string_view what;
    std::string_view said;
    Tone tone = Tone::polite;
};

// The wording for a text the game drew or a <moment>; nullptr for a drawn text that has
// none, which is said as drawn.
const Wording* wording(std::string_view what);

// The sentence of `what` with its "{}" filled by `values` in order.
std::string fill(std::string_view sentence, std::initializer_list<std::string_view> values);

}  // namespace narrator
