#pragma once

#include "engine/base/EnumTable.h"

/// What a preview counter shows.
enum class PreviewType : int {
    Target = 0,   // the amount the level asks for
    Complete = 1, // the finished state
    Current = 2,  // the live value of a running session's goal
};

inline constexpr engine::EnumName<PreviewType> kPreviewTypeNames[] = {
    {PreviewType::Target, "Target"},
    {PreviewType::Complete, "Complete"},
    {PreviewType::Current, "Current"},
};
inline constexpr engine::EnumTable<PreviewType> kPreviewTypeTable{"PreviewType", kPreviewTypeNames};
constexpr const engine::EnumTable<PreviewType>& EnumTableOf(PreviewType) { return kPreviewTypeTable; }
