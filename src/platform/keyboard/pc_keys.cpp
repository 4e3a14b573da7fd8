/*
 * Looks keys up in kNamedKeys by linear search, by name in one direction and by codes in the
 * other.
 */
#include "platform/keyboard/pc_keys.h"

namespace platform::pc {

namespace {

bool same_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        // Only a is lowered, so b, the table's name, must already be in lower case to match.
        const char c = a[k] >= 'A' && a[k] <= 'Z' ? static_cast<char>(a[k] - 'A' + 'a') : a[k];
        if (c != b[k])
            return false;
    }
    return true;
}

}  // namespace

std::optional<KeyStroke> named_key(std::string_view name)
{
    for (const NamedKey& entry : kNamedKeys)
        if (same_name(name, entry.name))
            return entry.key;
    return std::nullopt;
}

std::optional<std::string_view> key_name(KeyStroke key)
{
    // Both codes must agree: {13, 0} is enter, {13, 28} has no name.
    for (const NamedKey& entry : kNamedKeys)
        if (entry.key.ascii == key.ascii && entry.key.scan == key.scan)
            return entry.name;
    return std::nullopt;
}

}  // namespace platform::pc
