#pragma once

#include "engine/base/EnumTable.h"

namespace engine {

/// The style of a font, shared by UI texts and world texts.
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

inline constexpr EnumName<FontStyle> kFontStyleNames[] = {{FontStyle::Normal, "Normal"},
                                                          {FontStyle::Bold, "Bold"},
                                                          {FontStyle::Italic, "Italic"},
                                                          {FontStyle::BoldAndItalic, "BoldAndItalic"}};
inline constexpr EnumTable<FontStyle> kFontStyleTable{"FontStyle", kFontStyleNames};
constexpr const EnumTable<FontStyle>& EnumTableOf(FontStyle) { return kFontStyleTable; }

} // namespace engine
