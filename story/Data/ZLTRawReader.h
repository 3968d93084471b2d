#pragma once

#include "story/Data/ZLT_Data_RAW.h"

#include <string>
#include <string_view>

/// Reads the authoring tables: a JSON object with one member per table, each member named as
/// in `ZLT_Data_RAW` and holding a list of row objects (`TaskParameters` and `KeyValueList`
/// hold one object). Absent or null members keep their defaults and unknown keys are ignored;
/// a JSON number in a text member reads as its decimal text and a string holding an integer
/// in an integer member as that integer. Text that is not JSON or a value of the wrong shape
/// is refused whole with one `engine::JsonError` naming `file` and the JSON pointer.
class ZLTRawReader {
public:
    static ZLTData::ZLT_Data_RAW Read(std::string_view text, const std::string& file);
};
