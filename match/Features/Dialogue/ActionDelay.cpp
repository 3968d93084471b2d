/*
 * Pauses a script for `seconds`, a number kept as the text inside the element and not as an
 * attribute.
 */
#include "match/Features/Dialogue/ActionDelay.h"

#include "engine/base/NumberText.h"
#include "engine/base/Xml.h"

#include <pugixml.hpp>

#include <cmath>
#include <string>

void ActionDelay::Serialize(pugi::xml_node& element) const {
    element.append_child(pugi::node_pcdata).set_value(engine::FloatToString(seconds).c_str());
}

// `seconds` is assigned only after both checks, so a refused text leaves the earlier value.
std::optional<std::string> ActionDelay::Deserialize(const pugi::xml_node& element) {
    const std::string text = engine::Xml::Text(element);
    if (text.empty())
        return std::nullopt;
    const std::optional<float> value = engine::ParseFloat(text);
    if (!value || !std::isfinite(*value))
        return "\"" + text + "\" is not a finite number of seconds";
    seconds = *value;
    return std::nullopt;
}

engine::Routine ActionDelay::Logic() {
    if (seconds > 0.0f)
        co_yield engine::Yield(engine::WaitForSeconds(seconds));
}

std::string ActionDelay::GetDetails() const {
    // Two decimals with a point, built by hand: printf's "%.2f" follows the C locale.
    const double value = static_cast<double>(seconds);
    // Written as a negation so that NaN also goes this way. The limit keeps the product below
    // 1e17, which fits a `long long`.
    if (!(std::fabs(value) < 1e15))
        return engine::FloatToString(seconds) + " sec.";
    // -2.5 gives 250 cents and "-2.50"; 0.05 gives 5 and "0.05"; -0.001 rounds to 0 cents and
    // loses its sign, giving "0.00".
    const long long cents = std::llround(std::fabs(value) * 100.0);
    const long long fraction = cents % 100;
    return std::string(value < 0.0 && cents != 0 ? "-" : "") + std::to_string(cents / 100) + "." +
           (fraction < 10 ? "0" : "") + std::to_string(fraction) + " sec.";
}
