#pragma once

#include "story/Data/ZLT_Data.h"

#include <string>
#include <string_view>

/// Reads and writes the story document. A document that is not JSON, has a value of the wrong
/// shape or an unknown side name is refused whole with one `engine::JsonError` naming
/// "ZLT_StoryData/ZLTData", the JSON pointer and the problem.
///
/// Reading rules: keys are member names letter for letter, others are ignored; an absent or
/// null member keeps its default; a JSON number in a text member reads as its decimal text, a
/// string holding an integer in a number member as that integer; enumerations are read by
/// exact name or integer value.
class ZLTDataReader {
public:
    /// The text resource's path, also the file named in errors.
    static constexpr const char* kResourcePath = "ZLT_StoryData/ZLTData";

    /// Throws `engine::JsonError`.
    static ZLTData::ZLT_Data Read(std::string_view text);
    /// Reads the resource. Throws `engine::JsonError` (a missing resource too) or
    /// `engine::IoError` when it exists but cannot be read.
    static ZLTData::ZLT_Data Load();
    /// The document form of `data` (absent optional records are left out); reading it back
    /// gives equal records.
    static std::string Write(const ZLTData::ZLT_Data& data);
};
