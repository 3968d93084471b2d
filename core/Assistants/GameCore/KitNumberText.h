#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tavrik::GameCore::KitNumberText {

// The kit's text-form numbers on top of engine/base/NumberText.h (locale-free).

/// Shortest text that reads back as the same float, always in plain decimal layout
/// ("0.5", "2", "0.0000001", "340000000000000000000000000000000000000"), so it stays inside
/// the digit patterns of the kit's parsers. Non-finite values give "NaN", "Infinity" or
/// "-Infinity".
std::string FloatToFixedText(float value);

/// A text of ASCII digits with an optional leading minus sign, already matched by the
/// caller, as a 32-bit integer. Throws std::out_of_range when it does not fit 32 bits.
std::int32_t ParseInt32(std::string_view digits);

/// A decimal text with a point as the decimal mark, already matched by the caller, as a
/// float. Throws std::out_of_range when it is too large for a float; a value too small
/// to represent reads as 0.
float ParseFloat(std::string_view text);

} // namespace Tavrik::GameCore::KitNumberText
