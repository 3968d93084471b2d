#pragma once

#include <string>
#include <string_view>

/// Makes typed or hand-edited text safe to store. The stores that keep the player's data (the
/// stored preferences, the key/value file) hold UTF-8 only and refuse anything else, so a
/// malformed player name would otherwise make every later save fail.
class TextRepair {
public:
    /// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
    static bool IsUtf8(std::string_view text);
    /// `text` with every malformed UTF-8 sequence replaced by U+FFFD; well-formed text comes back
    /// unchanged.
    static std::string ToUtf8(std::string_view text);
    /// `ToUtf8`, then every character that XML 1.0 cannot hold (control characters other than
    /// tab, line feed and carriage return; U+FFFE and U+FFFF) replaced by U+FFFD as well, so
    /// any standard XML reader reads the written document back.
    static std::string ToXmlText(std::string_view text);
};
