#pragma once

#include "engine/base/EnumTable.h"
#include "engine/render/FontStyle.h"
#include "engine/render/Renderer.h"

#include <string>
#include <vector>

namespace engine {

enum class TextAlignment { Left, Center, Right };

inline constexpr EnumName<TextAlignment> kTextAlignmentNames[] = {
    {TextAlignment::Left, "Left"}, {TextAlignment::Center, "Center"}, {TextAlignment::Right, "Right"}};
inline constexpr EnumTable<TextAlignment> kTextAlignmentTable{"TextAlignment", kTextAlignmentNames};
constexpr const EnumTable<TextAlignment>& EnumTableOf(TextAlignment) { return kTextAlignmentTable; }

/// Text in the world. One line of `fontSize` at `characterSize` 1 is fontSize / 10 world
/// units high (the original's proportion); `anchor` says which point of the text block sits
/// at the transform's position and `alignment` aligns the lines inside the block.
///
/// With `richText`, tags (case-insensitive) are understood: `<sprite name=Gem>` or
/// `<sprite name="Gem">` (a catalogue sprite one line high, inline), `<color=#RRGGBB[AA]>` or
/// `<color=red>` ... `</color>`, `<b>` ... `</b>`. Anything else is shown as written.
class TextMesh : public Renderer {
    ENGINE_OBJECT(TextMesh, Renderer)

public:
    std::string text;
    int fontSize = 0; // 0: the default of 13
    float characterSize = 1.0f;
    float lineSpacing = 1.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    FontStyle fontStyle = FontStyle::Normal;
    Color color = Color::White();
    bool richText = true;

    /// A piece of parsed text: a run of characters or an inline sprite, or a line break.
    struct Segment {
        std::string text;
        std::string sprite;
        Color color = Color::White();
        bool tinted = false; // `color` came from a tag; otherwise the mesh's colour applies
        bool bold = false;
        bool lineBreak = false;
    };
    /// Parses rich text into segments (the tags above; '\n' gives a line break).
    static std::vector<Segment> Parse(const std::string& text, bool richText);

    /// The text without its tags (inline sprites are dropped).
    std::string PlainText() const;

    Bounds bounds() const override;
    void Submit(const RenderView& view) const override;

private:
    const std::vector<Segment>& Segments() const;

    mutable std::string parsedText; // cache: `text` as last parsed
    mutable bool parsedRich = true;
    mutable bool parsed = false;
    mutable std::vector<Segment> segments;
};

} // namespace engine
