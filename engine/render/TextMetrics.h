#pragma once

#include "engine/base/Math.h"

#include <string_view>

namespace engine {

/// Size of text as the backends draw it, measured through SDL2_ttf with the DejaVu fonts
/// (the same headless and in a window). Pixels.
///
/// A text is split into lines at '\n'; its width is the widest line and its height is the
/// line count times `LineHeight`, so "" and "a" are one line high and "a\n" is two.
/// When the font file is missing an error is logged once and an estimate is returned
/// (0.6 x size per character), so layout still produces something visible.
class TextMetrics {
public:
    static Vector2 Measure(std::string_view utf8, int fontSizePx, bool bold);
    /// Width of one line (no '\n' handling).
    static float LineWidth(std::string_view utf8, int fontSizePx, bool bold);
    /// Distance between the tops of two lines.
    static float LineHeight(int fontSizePx);
    /// Distance from a line's top to its baseline.
    static float Ascent(int fontSizePx);
};

} // namespace engine
