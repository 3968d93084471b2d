#pragma once

#include <string>

struct _TTF_Font;

namespace engine {

/// The DejaVu fonts of fonts-dejavu-core opened through SDL2_ttf, one handle per pixel size
/// and weight. Works with no display (SDL2_ttf needs no video). Text measurement and the
/// text rasteriser share these handles, so both see the same metrics.
class FontCache {
public:
    static constexpr const char* RegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* BoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    /// The font at `pixelSize` (clamped to 1..512); null when the font file cannot be opened,
    /// after one error line naming the file and the package to install.
    static _TTF_Font* Get(int pixelSize, bool bold);
    /// Uses other font files (tests); closes every open handle.
    static void SetFontFiles(std::string regular, std::string bold);
    /// Closes every handle (shutdown, tests).
    static void CloseAll();
};

} // namespace engine
