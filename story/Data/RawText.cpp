#include "story/Data/RawText.h"

#include "story/Data/RawConversionError.h"

namespace ZLTData {

std::string_view RawText::Trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

SpeechSides RawText::Side(const std::string& text, const std::string& row) {
    if (text.empty() || text == " ")
        return SpeechSides::Left_1;
    // Names only: a number is no side name, even one a side has as its value.
    for (const auto& entry : kSpeechSidesNames)
        if (entry.name == text)
            return entry.value;
    throw RawConversionError(row + ": \"" + text + "\" is not a SpeechSides name");
}

} // namespace ZLTData
