// Prints the PC key-code table as JSON, for the check of the web page's key map.
#include <cstdio>

#include "platform/keyboard/pc_keys.h"

namespace pc = platform::pc;

namespace {

// Writes a single JSON object to standard output: named keys under their names, then two arrays
// indexed by letter (0 is A) and by digit. print_key writes each value, and the loops in main add
// the separators.
void print_key(platform::KeyStroke key) { std::printf("{\"ascii\": %d, \"scan\": %d}", key.ascii, key.scan); }

}  // namespace

int main()
{
    std::printf("{\"named\": {");
    const char* comma = "";
    for (const pc::NamedKey& entry : pc::kNamedKeys) {
        // The name is printed by its length, because a view's data need not end in a null.
        std::printf("%s\"%.*s\": ", comma, static_cast<int>(entry.name.size()), entry.name.data());
        print_key(entry.key);
        comma = ", ";
    }
    std::printf("},\n \"altLetters\": [");
    for (int k = 0; k < 26; ++k) {
        std::printf("%s", k == 0 ? "" : ", ");
        print_key(pc::alt_letter(k));
    }
    std::printf("],\n \"altDigits\": [");
    for (int d = 0; d < 10; ++d) {
        std::printf("%s", d == 0 ? "" : ", ");
        print_key(pc::alt_digit(d));
    }
    std::printf("]}\n");
    return std::ferror(stdout) ? 1 : 0;
}
