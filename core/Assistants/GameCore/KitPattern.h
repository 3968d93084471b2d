#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace Tavrik::GameCore::KitPattern {

// Hand-written matchers for the kit's text-form patterns. The parsers search a text for
// the first place where their pattern matches, as a regular-expression search would;
// these pieces match one element of a pattern at a position and advance it.

/// Matches `\d+` (ASCII digits) at `pos`; gives the digits and moves `pos` past them.
std::optional<std::string_view> Digits(std::string_view text, std::size_t& pos);

/// Matches `-?\d+` at `pos`; gives the number's text and moves `pos` past it.
std::optional<std::string_view> SignedDigits(std::string_view text, std::size_t& pos);

/// Matches `\d*\.?\d+` at `pos` (a decimal number, the point optional, at least one digit
/// after it); gives the number's text and moves `pos` past it.
std::optional<std::string_view> Decimal(std::string_view text, std::size_t& pos);

/// Matches one literal character at `pos` and moves past it.
bool Char(std::string_view text, std::size_t& pos, char c);

/// Skips `\s*` (blank, tab, line feed, vertical tab, form feed, carriage return).
void SkipSpaces(std::string_view text, std::size_t& pos);

/// Throws the kit's format error: Can't to parse "<raw>" to <typeName> format. It must
/// have next format: <format>
[[noreturn]] void ThrowFormatError(std::string_view raw, std::string_view typeName, std::string_view format);

} // namespace Tavrik::GameCore::KitPattern
