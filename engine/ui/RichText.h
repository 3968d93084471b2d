#pragma once

#include "engine/base/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A piece of rich text with one style: literal text (which may hold '\n'), or one inline sprite.
struct RichTextSpan {
    std::string text;
    std::string sprite;         // inline sprite name; `text` is empty then
    std::optional<Color> color; // none: the text's own colour
    bool bold = false;
    bool italic = false;
    float size = 0.0f; // font size, in the units of the base size

    bool IsSprite() const { return !sprite.empty(); }
};

/// The rich-text markup of UI texts. Tags, with names and colour names in any case (a tag may
/// close in another case than it opened: `<color=red>..</Color>`):
/// - `<b>..</b>`, `<i>..</i>`;
/// - `<color=NAME>`, `<color=#RGB>`, `#RGBA`, `#RRGGBB`, `#RRGGBBAA` .. `</color>` (value quoted or not);
/// - `<size=50>` (absolute), `<size=60%>` (of the base size), `<size=+10>`/`<size=-10>` (relative to
///   the base size), `<size=2em>` .. `</size>`;
/// - `<sprite name=Gem>`, `<sprite name="Gem">` (also with a trailing `/`): an inline sprite;
/// - `<br>`: a line break;
/// - `<noparse>` .. `</noparse>`: everything between is literal text, tags included.
/// Styles nest per kind: a closing tag ends the innermost open tag of its kind. A tag that is
/// unknown, malformed, or closes nothing is shown as text; a tag left open runs to the end.
class RichText {
public:
    /// Spans of `text` in order, adjacent spans of one style merged. `baseSize` resolves the
    /// relative sizes; `baseBold` and `baseItalic` are the text's own style.
    static std::vector<RichTextSpan> Parse(std::string_view text, float baseSize, bool baseBold = false,
                                           bool baseItalic = false);
    /// `text` made literal: once parsed it reads exactly as given, whatever tags it holds (a
    /// player's name with "</b>" in it stays that text). Every '<' goes into its own
    /// `<noparse>` span, so nothing in the text can end the escape early.
    static std::string Escape(std::string_view text);
    /// What the player reads: the text without its tags (inline sprites leave nothing).
    static std::string PlainText(std::string_view text);
    /// A colour value of a colour tag (name or #hex); none when it is not one.
    static std::optional<Color> ParseColor(std::string_view value);
};

} // namespace engine
