#pragma once

#include "engine/base/Math.h"
#include "engine/render/DrawList.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Plain text broken into lines and placed in a box, with the metrics of TextMetrics, so a
/// label is laid out the same when measured headless and when drawn in a window.
class TextLayout {
public:
    struct Line {
        std::string text;
        float width = 0.0f;         // pixels
        Vector2 offset{0.0f, 0.0f}; // from the box's top-left to the line's top-left, y down
    };

    /// Splits at '\n' and, when `wrapWidth` > 0, between words so that no line is wider
    /// than it (a single word wider than the box keeps a line of its own), then aligns the
    /// lines in a box of `boxSize` pixels.
    static std::vector<Line> Layout(std::string_view utf8, int fontSizePx, bool bold, Vector2 boxSize, bool wrap,
                                    TextAnchor alignment);
};

} // namespace engine
