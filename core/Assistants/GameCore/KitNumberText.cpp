/*
 * Lays out floats as plain decimal text and turns already matched text back into numbers, with the
 * engine's number routines doing the conversion. A failed read leaves as std::out_of_range, so
 * callers get a value or an exception.
 */
#include "core/Assistants/GameCore/KitNumberText.h"

#include "engine/base/NumberText.h"

#include <cmath>
#include <optional>
#include <stdexcept>

namespace Tavrik::GameCore::KitNumberText {

std::string FloatToFixedText(float value) {
    if (!std::isfinite(value))
        return engine::FloatToString(value);
    // |value| = 0.d1 d2 d3 ... x 10^scale
    const engine::DecimalDigits number = engine::ShortestDigits(value);
    std::string text = number.negative ? "-" : "";
    const auto length = static_cast<int>(number.digits.size());
    if (length == 0) {
        text += '0';
    } else if (number.scale <= 0) {
        // The point stands before all digits: 0.05 is digits 5 with scale -1, so one zero is put
        // between "0." and "5".
        text += "0.";
        text.append(static_cast<std::size_t>(-number.scale), '0');
        text += number.digits;
    } else if (number.scale < length) {
        // The point falls inside the digits: 12.5 is digits 125 with scale 2, split into "12" and
        // "5".
        const auto point = static_cast<std::size_t>(number.scale);
        text += number.digits.substr(0, point);
        text += '.';
        text += number.digits.substr(point);
    } else {
        // A whole number: 300 is digits 3 with scale 3, so two zeros follow.
        text += number.digits;
        text.append(static_cast<std::size_t>(number.scale - length), '0');
    }
    return text;
}

std::int32_t ParseInt32(std::string_view digits) {
    // The caller has matched the characters, so a number that does not read is too large.
    const std::optional<int> value = engine::ParseInt(digits);
    if (!value)
        throw std::out_of_range("Value was either too large or too small for an Int32.");
    return *value;
}

float ParseFloat(std::string_view text) {
    const std::optional<float> value = engine::ParseFloat(text);
    if (!value)
        throw std::out_of_range("Value was either too large or too small for a Single.");
    return *value;
}

} // namespace Tavrik::GameCore::KitNumberText
