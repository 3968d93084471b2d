#pragma once

#include "story/Data/ZLTDataTypes.h"

#include <string>
#include <string_view>

namespace ZLTData {

/// Text rules the `FromRaw` converters share.
class RawText {
public:
    /// `text` without leading and trailing blanks (spaces, tabs, line breaks).
    static std::string_view Trim(std::string_view text);
    /// A side text: blank ("" or " ") is `Left_1`, otherwise an exact `SpeechSides` name. Throws
    /// `RawConversionError` naming `row` for any other text.
    static SpeechSides Side(const std::string& text, const std::string& row);
};

} // namespace ZLTData
