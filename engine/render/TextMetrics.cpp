/*
 * Measures text in pixels with the SDL2_ttf font that FontCache returns, and falls back to fixed
 * proportions of the font size when it returns none. Measure cuts the text at '\n', takes the
 * widest LineWidth and multiplies the line count by LineHeight. No state is kept here between
 * calls.
 */
#include "engine/render/TextMetrics.h"

#include "engine/render/FontCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <string>

namespace engine {
namespace {

// Used only without a font: DejaVu Sans averages about this much per character.
constexpr float kEstimateAdvance = 0.6f;
constexpr float kEstimateLineHeight = 1.17f;

// UTF-8 continuation bytes look like 10xxxxxx, so skipping them counts characters, not bytes: "é"
// is two bytes but adds 1.
std::size_t CountCodePoints(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u)
            ++n;
    return n;
}

} // namespace

float TextMetrics::LineWidth(std::string_view utf8, int fontSizePx, bool bold) {
    if (fontSizePx <= 0 || utf8.empty())
        return 0.0f;
    TTF_Font* font = FontCache::Get(fontSizePx, bold);
    if (!font)
        return static_cast<float>(CountCodePoints(utf8)) * kEstimateAdvance * static_cast<float>(fontSizePx);
    // SDL2_ttf wants a null-terminated string, which a view does not promise, hence the copy.
    const std::string line(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0)
        return 0.0f;
    return static_cast<float>(w);
}

Vector2 TextMetrics::Measure(std::string_view utf8, int fontSizePx, bool bold) {
    if (fontSizePx <= 0)
        return {0.0f, 0.0f};
    float width = 0.0f;
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = utf8.find('\n', start);
        // For "a\n" the second pass starts at 2, the end of the text, where substr still gives a
        // valid empty line.
        const std::string_view line =
            utf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        width = std::max(width, LineWidth(line, fontSizePx, bold));
        ++lines;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return {width, static_cast<float>(lines) * LineHeight(fontSizePx)};
}

float TextMetrics::LineHeight(int fontSizePx) {
    if (fontSizePx <= 0)
        return 0.0f;
    // The regular face sets the height for bold text too.
    TTF_Font* font = FontCache::Get(fontSizePx, false);
    if (!font)
        return kEstimateLineHeight * static_cast<float>(fontSizePx);
    return static_cast<float>(TTF_FontLineSkip(font));
}

float TextMetrics::Ascent(int fontSizePx) {
    if (fontSizePx <= 0)
        return 0.0f;
    TTF_Font* font = FontCache::Get(fontSizePx, false);
    if (!font)
        return 0.93f * static_cast<float>(fontSizePx);
    return static_cast<float>(TTF_FontAscent(font));
}

} // namespace engine
