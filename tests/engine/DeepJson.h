#pragma once

#include <string>

/// {"a": [[[...]]], "b": 1} with `levels` arrays nested under "a". The key after the deep value
/// makes the parser move it, which copies it one call per level: at 100,000 levels a reader
/// without a nesting limit overflows the stack.
inline std::string DeepJson(int levels = 100000) {
    return "{\"a\": " + std::string(static_cast<std::size_t>(levels), '[') +
           std::string(static_cast<std::size_t>(levels), ']') + ", \"b\": 1}";
}
