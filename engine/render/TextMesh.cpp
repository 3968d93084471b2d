/*
 * Draws marked-up text standing in the world as one draw item made of styled runs. The source is
 * parsed into segments (text, sprite or line break), cached until the text or the rich flag
 * changes. Submission projects the transform's axes to find a pixel font size, measures the
 * segments into lines, aligns those within the block, and hangs the block from its anchor.
 * Measuring must come before placing, since alignment and anchor both depend on the finished
 * block's size.
 */
#include "engine/render/TextMesh.h"

#include "engine/base/TextCase.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/DrawList.h" // the TextAnchor name table
#include "engine/render/RenderView.h"
#include "engine/render/TextMetrics.h"
#include "engine/runtime/Transform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// Stands in wherever `fontSize` is zero or negative.
constexpr int kDefaultFontSize = 13;

// Strips one pair of matching quotes; mismatched or single quotes stay as they are.
std::string Unquote(std::string s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// Accepts a colour name or a hex value in any letter case, quoted or not. On failure `out` is left
// untouched.
bool ParseColorValue(const std::string& raw, Color& out) {
    const std::string v = LowerCase(Unquote(raw));
    static const struct {
        const char* name;
        Color color;
    } kNames[] = {{"red", Color::Red()},
                  {"green", Color(0.0f, 0.5f, 0.0f)},
                  {"blue", Color::Blue()},
                  {"white", Color::White()},
                  {"black", Color::Black()},
                  {"yellow", Color(1.0f, 1.0f, 0.0f)},
                  {"orange", Color(1.0f, 0.647f, 0.0f)},
                  {"purple", Color(0.5f, 0.0f, 0.5f)},
                  {"grey", Color(0.5f, 0.5f, 0.5f)},
                  {"gray", Color(0.5f, 0.5f, 0.5f)},
                  {"magenta", Color::Magenta()},
                  {"cyan", Color(0.0f, 1.0f, 1.0f)}};
    for (const auto& n : kNames)
        if (v == n.name) {
            out = n.color;
            return true;
        }
    // Seven or nine characters mean '#' plus three or four whole pairs, so `substr` gets two
    // digits each time and `i / 2` stays within 0 to 3. "#ff8000" gives 1, 128/255 and 0, with
    // alpha left at 1.
    if ((v.size() == 7 || v.size() == 9) && v[0] == '#') {
        float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (std::size_t i = 1; i < v.size(); i += 2) {
            const std::string byte = v.substr(i, 2);
            // Both digits are checked first because `stoi` would throw on a non-digit start and
            // silently accept a half-valid pair.
            if (!std::isxdigit(static_cast<unsigned char>(byte[0])) ||
                !std::isxdigit(static_cast<unsigned char>(byte[1])))
                return false;
            c[i / 2] = static_cast<float>(std::stoi(byte, nullptr, 16)) / 255.0f;
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    return false;
}

} // namespace

ENGINE_REGISTER(TextMesh) {
    type.Field("text", &TextMesh::text)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("lineSpacing", &TextMesh::lineSpacing)
        .Field("anchor", &TextMesh::anchor)
        .Field("alignment", &TextMesh::alignment)
        .Field("fontStyle", &TextMesh::fontStyle)
        .Field("color", &TextMesh::color)
        .Field("richText", &TextMesh::richText);
}

// Makes one pass with a stack of colours and a bold depth, so nested tags restore the outer style
// when they close. Tags that are not understood remain visible as text.
std::vector<TextMesh::Segment> TextMesh::Parse(const std::string& source, bool rich) {
    std::vector<Segment> out;
    std::vector<Color> colors;
    int boldDepth = 0;
    std::string pending;
    // Closes the text gathered so far under the style in force. It has to run before a tag changes
    // that style, or the new style would apply to earlier characters.
    const auto flush = [&] {
        if (pending.empty())
            return;
        Segment s;
        s.text = std::move(pending);
        pending.clear();
        s.bold = boldDepth > 0;
        if (!colors.empty()) {
            s.color = colors.back();
            s.tinted = true;
        }
        out.push_back(std::move(s));
    };
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '\n') {
            flush();
            Segment br;
            br.lineBreak = true;
            out.push_back(br);
            continue;
        }
        // A '<' with no '>' after it, or any '<' when `rich` is off, is ordinary text.
        const std::size_t close = rich && c == '<' ? source.find('>', i) : std::string::npos;
        if (close == std::string::npos) {
            pending.push_back(c);
            continue;
        }
        const std::string body = source.substr(i + 1, close - i - 1);
        const std::string lower = LowerCase(body);
        bool understood = true;
        if (lower == "b") {
            flush();
            ++boldDepth;
        } else if (lower == "/b") {
            flush();
            // A stray closing tag is swallowed without taking the depth below zero, which would
            // cancel a later opening tag.
            boldDepth = std::max(0, boldDepth - 1);
        } else if (lower.rfind("color=", 0) == 0) {
            Color col;
            understood = ParseColorValue(body.substr(6), col);
            if (understood) {
                flush();
                colors.push_back(col);
            }
        } else if (lower == "/color") {
            flush();
            if (!colors.empty())
                colors.pop_back();
        } else if (lower.rfind("sprite", 0) == 0) {
            // The position is found in the lower-cased copy but the name is cut from `body`, so
            // the sprite name keeps its letter case.
            const std::size_t at = lower.find("name=");
            understood = at != std::string::npos;
            if (understood) {
                flush();
                std::string name = body.substr(at + 5);
                // For a quoted name the search for a space starts at the closing quote, so
                // `name="big coin" x=1` yields `big coin`, while `name=coin x=1` stops at the
                // first space.
                const std::size_t space = name.find(' ', name[0] == '"' || name[0] == '\'' ? name.find(name[0], 1) : 0);
                if (space != std::string::npos)
                    name = name.substr(0, space);
                Segment s;
                s.sprite = Unquote(name);
                out.push_back(std::move(s));
            }
        } else {
            understood = false;
        }
        // Only the '<' is emitted and scanning resumes right after it, so a valid tag inside the
        // rejected stretch is still recognised: "<x<b>" shows "<x" and then turns bold.
        if (!understood) {
            pending.push_back(c);
            continue;
        }
        i = close;
    }
    flush();
    return out;
}

// The returned reference refers to the cache, so its contents are replaced by the first call after
// `text` or `richText` changes.
const std::vector<TextMesh::Segment>& TextMesh::Segments() const {
    if (!parsed || parsedText != text || parsedRich != richText) {
        segments = Parse(text, richText);
        parsedText = text;
        parsedRich = richText;
        parsed = true;
    }
    return segments;
}

// Sprite segments carry no text and so add nothing here.
std::string TextMesh::PlainText() const {
    std::string out;
    for (const Segment& s : Segments())
        out += s.lineBreak ? std::string("\n") : s.text;
    return out;
}

// The extent comes from one line's height alone, 13 * 1 * 0.1 = 1.3 units for the default font at
// character size 1; text length and the transform's scale do not enter into it.
Bounds TextMesh::bounds() const {
    const float size = static_cast<float>(fontSize > 0 ? fontSize : kDefaultFontSize) * characterSize * 0.1f;
    const Vector3 p = transform().position();
    return Bounds(p, Vector3(size, size, 0.0f));
}

void TextMesh::Submit(const RenderView& view) const {
    const std::vector<Segment>& segs = Segments();
    if (segs.empty())
        return;
    const Transform& t = transform();
    const Vector3 origin = view.Project(t.position());
    const Vector2 ax = view.ProjectVector(t.TransformVector({1.0f, 0.0f, 0.0f}));
    const Vector2 ay = view.ProjectVector(t.TransformVector({0.0f, 1.0f, 0.0f}));
    // Zero when the text's up axis is seen end-on or scaled away; returning then also protects the
    // division by `unitsUp` further down.
    const float unitsUp = glm::length(ay); // list pixels per local unit upwards
    if (unitsUp <= 0.0f)
        return;
    const float worldLine = static_cast<float>(fontSize > 0 ? fontSize : kDefaultFontSize) * characterSize * 0.1f;
    const int px = Mathf::RoundToInt(worldLine * unitsUp);
    if (px < 1)
        return;
    const bool bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    const float lineHeight = TextMetrics::LineHeight(px) * lineSpacing;
    const float spriteSize = static_cast<float>(px);

    // Lines of runs, measured; x offsets are filled once the block width is known.
    std::vector<std::vector<TextRun>> lines(1);
    // Grows in step with `lines`, one width per line. Starting with one entry keeps `back()` and
    // the maximum below valid even if the text opens with a line break.
    std::vector<float> widths(1, 0.0f);
    for (const Segment& s : segs) {
        if (s.lineBreak) {
            lines.emplace_back();
            widths.push_back(0.0f);
            continue;
        }
        TextRun run;
        run.fontSize = static_cast<float>(px);
        run.bold = bold || s.bold;
        // A colour tag replaces the hue but multiplies alpha, so fading the component fades tinted
        // runs too: 0.5 in the tag and 0.5 in `color` give 0.25.
        run.color = s.tinted ? Color(s.color.r, s.color.g, s.color.b, s.color.a * color.a) : color;
        run.offset.x = widths.back();
        if (!s.sprite.empty()) {
            run.sprite = s.sprite;
            // White leaves the sprite's own colours unchanged; only the component's alpha applies.
            run.color = Color(1.0f, 1.0f, 1.0f, color.a);
            widths.back() += spriteSize;
        } else {
            run.text = s.text;
            widths.back() += TextMetrics::LineWidth(s.text, px, run.bold);
        }
        lines.back().push_back(std::move(run));
    }
    const float blockW = *std::max_element(widths.begin(), widths.end());
    const float blockH = lineHeight * static_cast<float>(lines.size());

    DrawItem& item = AddItem(DrawKind::WorldText, view);
    // This reaches the segment cache again while `segs` still refers to it, which holds because
    // the text has not changed since.
    item.text = PlainText();
    item.fontSize = static_cast<float>(px);
    item.bold = bold;
    item.color = color;
    item.alignment = anchor;
    item.depth = origin.z;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        // In a block 100 wide, a line of 60 moves by 20 when centred and by 40 when right-aligned.
        const float shift = alignment == TextAlignment::Left     ? 0.0f
                            : alignment == TextAlignment::Center ? (blockW - widths[li]) * 0.5f
                                                                 : blockW - widths[li];
        for (TextRun& run : lines[li]) {
            run.offset.x += shift;
            run.offset.y = lineHeight * static_cast<float>(li);
            // Text runs start at the line's top, while a sprite is centred in the line: 16 pixels
            // in a line of 20 moves it down by 2.
            if (!run.sprite.empty())
                run.offset.y += (lineHeight - spriteSize) * 0.5f;
            item.runs.push_back(std::move(run));
        }
    }
    // Place the block so that the anchor point sits at the origin.
    const Vector2 u = glm::length(ax) > 0.0f ? glm::normalize(ax) : Vector2(1.0f, 0.0f);
    // Both directions have unit length because the block is already measured in list pixels;
    // keeping the axes' own lengths would apply the scale twice.
    const Vector2 v = -ay / unitsUp; // list y runs down the text
    const int a = static_cast<int>(anchor);
    // Steps back by half a block per column and row: anchor value 4 shifts by half the width and
    // height, 8 by all of both.
    const float ox = -static_cast<float>(a % 3) * blockW * 0.5f, oy = -static_cast<float>(a / 3) * blockH * 0.5f;
    const Vector2 topLeft = Vector2(origin.x, origin.y) + u * ox + v * oy;
    item.quad = {topLeft, topLeft + u * blockW, topLeft + u * blockW + v * blockH, topLeft + v * blockH};
    float minX = item.quad[0].x, maxX = minX, minY = item.quad[0].y, maxY = minY;
    for (const Vector2& q : item.quad) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    // The item was added before its quad was known, so it is withdrawn here. `PopBack` takes the
    // last item, so nothing else may be added in between.
    if (view.OutsideViewport(minX, minY, maxX, maxY)) {
        DrawList::PopBack(); // nothing of it shows
        return;
    }
}

} // namespace engine
