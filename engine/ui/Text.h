#pragma once

#include "engine/base/EnumTable.h"
#include "engine/render/FontStyle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

inline constexpr EnumName<HorizontalWrapMode> kHorizontalWrapModeNames[] = {{HorizontalWrapMode::Wrap, "Wrap"},
                                                                            {HorizontalWrapMode::Overflow, "Overflow"}};
inline constexpr EnumTable<HorizontalWrapMode> kHorizontalWrapModeTable{"HorizontalWrapMode", kHorizontalWrapModeNames};
constexpr const EnumTable<HorizontalWrapMode>& EnumTableOf(HorizontalWrapMode) { return kHorizontalWrapModeTable; }
inline constexpr EnumName<VerticalWrapMode> kVerticalWrapModeNames[] = {{VerticalWrapMode::Truncate, "Truncate"},
                                                                        {VerticalWrapMode::Overflow, "Overflow"}};
inline constexpr EnumTable<VerticalWrapMode> kVerticalWrapModeTable{"VerticalWrapMode", kVerticalWrapModeNames};
constexpr const EnumTable<VerticalWrapMode>& EnumTableOf(VerticalWrapMode) { return kVerticalWrapModeTable; }

/// A UI label: its string (rich text unless `supportRichText` is off, see RichText) laid out in
/// its rectangle with the DejaVu font as TextMetrics measures it.
///
/// - Words wrap at the rectangle's width (`horizontalOverflow` Wrap; a word wider than a line
///   breaks between characters) or run on (Overflow).
/// - `verticalOverflow` Truncate drops the lines below the rectangle, but always keeps the first.
/// - `resizeTextForBestFit` picks the largest whole size from `resizeTextMinSize` to
///   `resizeTextMaxSize` at which the text fits the rectangle (the minimum when none does);
///   absolute `<size>` tags keep their size.
/// - Lines of mixed sizes share a baseline; `lineSpacing` multiplies the line height.
/// Layout is cached: it is redone only when the string, a setting, the rectangle or the canvas
/// scale changes, so a label that did not change costs no measuring.
class Text : public Graphic, public ILayoutElement {
    ENGINE_OBJECT(Text, Graphic)

public:
    /// One laid-out piece of one style, in local space (y up).
    struct Run {
        std::string text;
        std::string sprite; // an inline sprite: a square of `size`
        float x = 0.0f;     // left edge
        float top = 0.0f;   // top edge
        float width = 0.0f;
        float height = 0.0f;
        float size = 0.0f; // font size, canvas units
        bool bold = false;
        bool italic = false;
        std::optional<Color> color; // a colour tag's colour; none: the text's own colour
    };

    Text();

    const std::string& text() const { return content; }
    void SetText(std::string value);
    int fontSize() const { return size; }
    void SetFontSize(int value);
    FontStyle fontStyle() const { return style; }
    void SetFontStyle(FontStyle value);
    TextAnchor alignment() const { return anchor; }
    void SetAlignment(TextAnchor value);
    HorizontalWrapMode horizontalOverflow() const { return hWrap; }
    void SetHorizontalOverflow(HorizontalWrapMode value);
    VerticalWrapMode verticalOverflow() const { return vWrap; }
    void SetVerticalOverflow(VerticalWrapMode value);
    bool resizeTextForBestFit() const { return bestFit; }
    void SetResizeTextForBestFit(bool value);
    int resizeTextMinSize() const { return minSize; }
    void SetResizeTextMinSize(int value);
    int resizeTextMaxSize() const { return maxSize; }
    void SetResizeTextMaxSize(int value);
    bool supportRichText() const { return richText; }
    void SetSupportRichText(bool value);
    float lineSpacing() const { return spacing; }
    void SetLineSpacing(float value);

    /// The string without its rich-text tags.
    const std::string& plainText();
    /// The font size the text is drawn at (after best fit).
    int resolvedFontSize();
    /// The laid-out runs for the current rectangle. Valid until the next change.
    const std::vector<Run>& LayoutRuns();

    void Submit(const UIContext& ctx) override;

    // Layout element: the unwrapped width, and the height wrapped at the current width.
    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1.0f; }

protected:
    void OnPopulateMesh(VertexHelper& mesh) override;

private:
    void Changed();
    // LayoutRuns for a rectangle and layout scale already read.
    const std::vector<Run>& LayoutRunsFor(const Rect& r, float scale);
    bool Bold() const { return style == FontStyle::Bold || style == FontStyle::BoldAndItalic; }
    bool Italic() const { return style == FontStyle::Italic || style == FontStyle::BoldAndItalic; }

    std::string content;
    int size = 14;
    FontStyle style = FontStyle::Normal;
    TextAnchor anchor = TextAnchor::UpperLeft;
    HorizontalWrapMode hWrap = HorizontalWrapMode::Wrap;
    VerticalWrapMode vWrap = VerticalWrapMode::Truncate;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    bool richText = true;
    float spacing = 1.0f;

    // Caches, keyed by `version` (bumped by every setter) and what else they depend on.
    unsigned version = 1;
    unsigned plainVersion = 0;
    std::string plain;
    unsigned layoutVersion = 0;
    Rect layoutRect;
    float layoutScale = 0.0f;
    int usedSize = 0;
    std::vector<Run> runs;
    mutable unsigned preferredWidthVersion = 0;
    mutable float preferredWidthScale = 0.0f;
    mutable float preferredWidthValue = 0.0f;
    mutable unsigned preferredHeightVersion = 0;
    mutable float preferredHeightScale = 0.0f;
    mutable float preferredHeightWidth = 0.0f;
    mutable float preferredHeightValue = 0.0f;
    // The draw item's list geometry, kept while the mesh and the projector stay (see
    // UIProjectionStamp): the box corners, each quad's top-left from the box's, and the
    // projector's pixels per unit.
    UIProjectionStamp projected;
    bool projectedInRect = false;
    std::array<Vector2, 4> projectedBox{};
    std::vector<Vector2> projectedRunTops;
    float projectedPpu = 0.0f;
};

} // namespace engine
