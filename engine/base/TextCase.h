#pragma once

#include <string>
#include <string_view>

namespace engine {

/// `text` with its ASCII capitals turned into small letters; other bytes are kept as they are
/// (names, keys and file names compare this way whatever their letter case).
std::string LowerCase(std::string_view text);

/// `text` without the blanks (space, tab, line breaks, vertical tab, form feed) at either end.
std::string TrimBlanks(std::string_view text);

} // namespace engine
