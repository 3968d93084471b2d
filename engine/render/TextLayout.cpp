/*
 * Breaks text into measured lines, then positions them in a box. Paragraphs are split at newlines
 * and wrapped greedily first, because vertical alignment needs the final line count and horizontal
 * alignment needs each line's width.
 */
#include "engine/render/TextLayout.h"

#include "engine/render/TextMetrics.h"

namespace engine {
namespace {

// Appends at least one line, even for an empty paragraph, so blank lines keep their height. A
// `maxWidth` of zero or less turns wrapping off.
void WrapParagraph(std::string_view para, int size, bool bold, float maxWidth, std::vector<TextLayout::Line>& out) {
    if (maxWidth <= 0.0f) {
        out.push_back({std::string(para), TextMetrics::LineWidth(para, size, bold), {}});
        return;
    }
    std::string line;
    std::size_t pos = 0;
    // The `<=` lets an empty paragraph, or the empty word after a trailing space, go through once;
    // `pos` then becomes size + 1 and ends the loop.
    while (pos <= para.size()) {
        std::size_t end = para.find(' ', pos);
        if (end == std::string_view::npos)
            end = para.size();
        const std::string_view word = para.substr(pos, end - pos);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        // A word is accepted untested when the line is empty, so an overlong word cannot push out
        // an empty line before itself.
        if (!line.empty() && TextMetrics::LineWidth(candidate, size, bold) > maxWidth) {
            out.push_back({line, TextMetrics::LineWidth(line, size, bold), {}});
            line = std::string(word);
        } else {
            line = std::move(candidate);
        }
        pos = end + 1;
    }
    out.push_back({line, TextMetrics::LineWidth(line, size, bold), {}});
}

} // namespace

std::vector<TextLayout::Line> TextLayout::Layout(std::string_view utf8, int fontSizePx, bool bold, Vector2 boxSize,
                                                 bool wrap, TextAnchor alignment) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = utf8.find('\n', start);
        const std::string_view para =
            utf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        WrapParagraph(para, fontSizePx, bold, wrap ? boxSize.x : 0.0f, lines);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    const float lineHeight = TextMetrics::LineHeight(fontSizePx);
    const float total = lineHeight * static_cast<float>(lines.size());
    // The anchor's value is row * 3 + column: 5 gives row 1 and column 2, middle right.
    const int a = static_cast<int>(alignment);
    const int column = a % 3; // left, centre, right
    const int row = a / 3;    // upper, middle, lower
    // Three lines of 20 pixels in a box 100 high start at 20 when centred. Text taller than the
    // box gets a negative top and overflows both ends equally.
    const float top = row == 0 ? 0.0f : (row == 1 ? (boxSize.y - total) * 0.5f : boxSize.y - total);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Line& l = lines[i];
        const float x = column == 0 ? 0.0f : (column == 1 ? (boxSize.x - l.width) * 0.5f : boxSize.x - l.width);
        l.offset = {x, top + lineHeight * static_cast<float>(i)};
    }
    return lines;
}

} // namespace engine
