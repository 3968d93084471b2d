/*
 * Turns a string with optional rich-text tags into positioned runs and a draw item. The string
 * becomes styled spans, then words, spaces and newlines, which Layouter wraps into lines and
 * LayoutRunsFor aligns in the rectangle. OnPopulateMesh makes one quad per run, tagged with the
 * run's index, and Submit uses that index to join quads back to runs. A setter that changes
 * something bumps a version number; the layout, the plain text and the preferred sizes are
 * recomputed only when that number, or another input they were made from, differs.
 */
#include "engine/ui/Text.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/TextMetrics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace engine {

ENGINE_REGISTER(Text) {
    type.Property("text", &Text::text, &Text::SetText)
        .Property("fontSize", &Text::fontSize, &Text::SetFontSize)
        .Property("fontStyle", &Text::fontStyle, &Text::SetFontStyle)
        .Property("alignment", &Text::alignment, &Text::SetAlignment)
        .Property("horizontalOverflow", &Text::horizontalOverflow, &Text::SetHorizontalOverflow)
        .Property("verticalOverflow", &Text::verticalOverflow, &Text::SetVerticalOverflow)
        .Property("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::SetResizeTextForBestFit)
        .Property("resizeTextMinSize", &Text::resizeTextMinSize, &Text::SetResizeTextMinSize)
        .Property("resizeTextMaxSize", &Text::resizeTextMaxSize, &Text::SetResizeTextMaxSize)
        .Property("supportRichText", &Text::supportRichText, &Text::SetSupportRichText)
        .Property("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing);
}

namespace {

constexpr float kFitSlack = 0.01f; // canvas units of rounding a layout may exceed its box by

// Measures in local (canvas) units: the font is measured at the size it will be drawn at on
// screen, so the layout matches the pixels.
struct Metrics {
    float scale = 1.0f;

    // Rounds to a whole pixel size of at least 1, and the callers divide the result by the scale
    // again. Size 14 at scale 1.5 is measured at 21 pixels, and a width of 30 pixels comes back as
    // 20 units.
    int Px(float size) const { return std::max(1, Mathf::RoundToInt(size * scale)); }
    float Width(std::string_view s, float size, bool bold) const {
        return TextMetrics::LineWidth(s, Px(size), bold) / scale;
    }
    float LineHeight(float size) const { return TextMetrics::LineHeight(Px(size)) / scale; }
    float Ascent(float size) const { return TextMetrics::Ascent(Px(size)) / scale; }
};

// Part of a line: text of one span, or one inline sprite (empty text, sprite span).
struct Piece {
    // Index into the span list the Layouter was given; style, size and sprite are looked up there,
    // so a piece means nothing without that list.
    std::size_t span = 0;
    std::string text;
};

enum class TokenKind { Word, Space, Newline };

struct Token {
    TokenKind kind = TokenKind::Word;
    std::vector<Piece> parts; // a word may cross spans ("<b>He</b>llo" is one word)
};

struct Line {
    std::vector<Piece> pieces;
    float width = 0.0f;
    float ascent = 0.0f;
    // Already multiplied by the line spacing, unlike the ascent.
    float height = 0.0f;
};

struct Laid {
    std::vector<Line> lines;
    float maxWidth = 0.0f;
    float totalHeight = 0.0f;
};

// Breaks spans into lines for one base size. It keeps a reference to the span list, not a copy, so
// the caller's list must outlive it; the sizes inside the spans must have been made for the same
// base size.
class Layouter {
public:
    Layouter(const std::vector<RichTextSpan>& textSpans, Metrics m, float base, float lineSpacing)
        : spans(textSpans), metrics(m), baseSize(base), spacing(lineSpacing) {}

    // Fills lines greedily, word by word. Spaces are held back until the next word is known to
    // fit, so those at a wrap vanish instead of opening the next line. Without wrap only newlines
    // end a line, and maxWidth is not used.
    Laid Run(bool wrap, float maxWidth) const {
        Laid out;
        std::vector<Piece> current;
        float currentWidth = 0.0f;
        std::vector<Piece> pendingSpaces;
        auto endLine = [&] {
            out.lines.push_back(Finish(std::move(current)));
            current.clear();
            currentWidth = 0.0f;
            pendingSpaces.clear();
        };
        for (const Token& t : Tokenize()) {
            if (t.kind == TokenKind::Newline) {
                endLine();
                continue;
            }
            if (t.kind == TokenKind::Space) {
                pendingSpaces.push_back(t.parts.front());
                continue;
            }
            const float w = Width(t.parts);
            float spaceWidth = Width(pendingSpaces);
            // With a limit of 100, a line at 60, a space of 5 and a word of 40 make 105, so the
            // word starts a new line. An empty line is never ended here, which would only add a
            // blank one.
            if (wrap && !current.empty() && currentWidth + spaceWidth + w > maxWidth + kFitSlack) {
                endLine();
                // endLine has dropped the held spaces, so their width must not count towards the
                // new line.
                spaceWidth = 0.0f;
            }
            if (wrap && current.empty() && w > maxWidth + kFitSlack) {
                std::vector<std::vector<Piece>> chunks = Split(t.parts, maxWidth);
                // All chunks but the last fill lines of their own. The last stays open, so the
                // words after it can continue on the same line.
                for (std::size_t i = 0; i + 1 < chunks.size(); ++i) {
                    current = std::move(chunks[i]);
                    endLine();
                }
                current = std::move(chunks.back());
                currentWidth = Width(current);
                continue;
            }
            Append(current, pendingSpaces);
            Append(current, t.parts);
            currentWidth += spaceWidth + w;
            pendingSpaces.clear();
        }
        // The open line is added even when it is empty: an empty string has one line, and a
        // trailing newline adds a blank one at the end.
        out.lines.push_back(Finish(std::move(current)));
        for (const Line& l : out.lines) {
            out.maxWidth = std::max(out.maxWidth, l.width);
            out.totalHeight += l.height;
        }
        return out;
    }

    const RichTextSpan& Span(const Piece& p) const { return spans[p.span]; }
    float PieceWidth(const Piece& p) const {
        const RichTextSpan& s = Span(p);
        return s.IsSprite() ? s.size : metrics.Width(p.text, s.size, s.bold);
    }
    float PieceAscent(const Piece& p) const { return metrics.Ascent(Span(p).size); }
    float PieceHeight(const Piece& p) const {
        const RichTextSpan& s = Span(p);
        return s.IsSprite() ? s.size : metrics.LineHeight(s.size);
    }

private:
    // Scans bytes, which suits UTF-8: no byte of a multi-byte character equals a space or a
    // newline. A word is closed only by one of those two, not by the end of a span, and a sprite
    // counts as part of the word it touches.
    std::vector<Token> Tokenize() const {
        std::vector<Token> out;
        auto wordPart = [&](std::size_t span, std::string text) {
            // Continues the last token if it is a word, which is how one word collects parts from
            // several spans.
            if (out.empty() || out.back().kind != TokenKind::Word)
                out.push_back({TokenKind::Word, {}});
            auto& parts = out.back().parts;
            if (!parts.empty() && parts.back().span == span && !spans[span].IsSprite())
                parts.back().text += text;
            else
                parts.push_back({span, std::move(text)});
        };
        for (std::size_t si = 0; si < spans.size(); ++si) {
            const RichTextSpan& s = spans[si];
            if (s.IsSprite()) {
                wordPart(si, "");
                continue;
            }
            std::string word;
            for (const char c : s.text) {
                if (c != ' ' && c != '\n') {
                    word.push_back(c);
                    continue;
                }
                if (!word.empty()) {
                    wordPart(si, std::move(word));
                    // A moved-from string has an unspecified value, so it is emptied before it
                    // collects the next word.
                    word.clear();
                }
                if (c == ' ')
                    out.push_back({TokenKind::Space, {{si, " "}}});
                else
                    out.push_back({TokenKind::Newline, {}});
            }
            if (!word.empty())
                wordPart(si, std::move(word));
        }
        return out;
    }

    // Joins text that follows text of the same span, so it is measured and drawn as one string.
    // Sprites have empty text and therefore stay separate pieces.
    static void Append(std::vector<Piece>& line, const std::vector<Piece>& parts) {
        for (const Piece& p : parts) {
            if (!line.empty() && line.back().span == p.span && !p.text.empty() && !line.back().text.empty())
                line.back().text += p.text;
            else
                line.push_back(p);
        }
    }

    float Width(const std::vector<Piece>& pieces) const {
        float w = 0.0f;
        for (const Piece& p : pieces)
            w += PieceWidth(p);
        return w;
    }

    // Breaks a word wider than a line between characters (sprites stay whole).
    std::vector<std::vector<Piece>> Split(const std::vector<Piece>& parts, float maxWidth) const {
        std::vector<std::vector<Piece>> chunks;
        std::vector<Piece> current;
        for (const Piece& part : parts) {
            std::vector<Piece> units;
            if (Span(part).IsSprite()) {
                units.push_back(part);
            } else {
                for (std::size_t i = 0; i < part.text.size();) {
                    std::size_t n = 1;
                    // Bytes of the form 10xxxxxx continue a UTF-8 character and must stay with its
                    // first byte. For C3 A9, A9 & C0 is 80, so n becomes 2 and both bytes move
                    // together.
                    while (i + n < part.text.size() && (static_cast<unsigned char>(part.text[i + n]) & 0xC0u) == 0x80u)
                        ++n;
                    units.push_back({part.span, part.text.substr(i, n)});
                    i += n;
                }
            }
            for (const Piece& unit : units) {
                // The whole chunk is measured again with the new unit, instead of adding up the
                // widths of single characters.
                std::vector<Piece> candidate = current;
                Append(candidate, {unit});
                // A chunk takes its first unit whatever its width. A limit narrower than one
                // character thus gives one character per line, not empty chunks.
                if (!current.empty() && Width(candidate) > maxWidth + kFitSlack) {
                    chunks.push_back(std::move(current));
                    current = {unit};
                } else {
                    current = std::move(candidate);
                }
            }
        }
        chunks.push_back(std::move(current));
        return chunks;
    }

    Line Finish(std::vector<Piece> pieces) const {
        // Spaces at the end of a line take no room.
        while (!pieces.empty() && !Span(pieces.back()).IsSprite()) {
            std::string& t = pieces.back().text;
            while (!t.empty() && t.back() == ' ')
                t.pop_back();
            if (!t.empty())
                break;
            // A piece that held nothing but spaces is removed, and the loop goes on to trim the
            // one before it. A sprite at the end stops the trimming.
            pieces.pop_back();
        }
        Line line;
        line.pieces = std::move(pieces);
        float lineHeight = 0.0f;
        for (const Piece& p : line.pieces) {
            line.width += PieceWidth(p);
            line.ascent = std::max(line.ascent, PieceAscent(p));
            // The tallest piece sets the line's height. A sprite counts for at least the text line
            // height at its own size.
            lineHeight = std::max(lineHeight, std::max(metrics.LineHeight(Span(p).size), PieceHeight(p)));
        }
        // A blank line has no piece to take a size from, so it gets the height of the base font
        // size.
        if (line.pieces.empty()) {
            line.ascent = metrics.Ascent(baseSize);
            lineHeight = metrics.LineHeight(baseSize);
        }
        // Only the height is scaled. Spacing moves the lines apart but leaves each baseline at the
        // same distance below its own line's top.
        line.height = lineHeight * spacing;
        return line;
    }

    const std::vector<RichTextSpan>& spans;
    Metrics metrics;
    float baseSize;
    float spacing;
};

} // namespace

Text::Text() { SetColor(Color(0.19607843f, 0.19607843f, 0.19607843f, 1.0f)); }

// Each setter calls this after a real change. Skipping it would leave the cached layout, plain
// text and preferred sizes in use, as they are compared with `version`.
void Text::Changed() {
    ++version;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetText(std::string value) {
    if (value == content)
        return;
    content = std::move(value);
    Changed();
}

void Text::SetFontSize(int value) {
    // Limited before the comparison, so setting -5 on a size of 0 counts as no change.
    value = std::max(0, value);
    if (value == size)
        return;
    size = value;
    Changed();
}

void Text::SetFontStyle(FontStyle value) {
    if (value == style)
        return;
    style = value;
    Changed();
}

void Text::SetAlignment(TextAnchor value) {
    if (value == anchor)
        return;
    anchor = value;
    Changed();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode value) {
    if (value == hWrap)
        return;
    hWrap = value;
    Changed();
}

void Text::SetVerticalOverflow(VerticalWrapMode value) {
    if (value == vWrap)
        return;
    vWrap = value;
    Changed();
}

void Text::SetResizeTextForBestFit(bool value) {
    if (value == bestFit)
        return;
    bestFit = value;
    Changed();
}

void Text::SetResizeTextMinSize(int value) {
    // The best-fit search starts from these limits, so neither may fall below 1. The minimum may
    // exceed the maximum; LayoutRunsFor sorts them.
    value = std::max(1, value);
    if (value == minSize)
        return;
    minSize = value;
    Changed();
}

void Text::SetResizeTextMaxSize(int value) {
    value = std::max(1, value);
    if (value == maxSize)
        return;
    maxSize = value;
    Changed();
}

void Text::SetSupportRichText(bool value) {
    if (value == richText)
        return;
    richText = value;
    Changed();
}

void Text::SetLineSpacing(float value) {
    if (value == spacing)
        return;
    spacing = value;
    Changed();
}

namespace {

// With rich text off the whole string is a single span, so tags are shown as typed. Newlines still
// break lines, since Tokenize handles them for either kind.
std::vector<RichTextSpan> SpansOf(const std::string& content, bool richText, float base, bool bold, bool italic) {
    if (richText)
        return RichText::Parse(content, base, bold, italic);
    RichTextSpan span;
    span.text = content;
    span.size = base;
    span.bold = bold;
    span.italic = italic;
    return {span};
}

} // namespace

const std::string& Text::plainText() {
    // The version starts at 1 and the cached ones at 0, so the first call computes.
    if (plainVersion != version) {
        plain = richText ? RichText::PlainText(content) : content;
        plainVersion = version;
    }
    return plain;
}

float Text::preferredWidth() const {
    const float scale = LayoutScale();
    // The scale is part of the key because fonts are measured at whole pixel sizes: the same text
    // can have a slightly different width in units at another scale.
    if (preferredWidthVersion != version || preferredWidthScale != scale) {
        const auto spans = SpansOf(content, richText, static_cast<float>(size), Bold(), Italic());
        const Layouter layouter(spans, Metrics{scale}, static_cast<float>(size), spacing);
        // Laid out without wrapping, so this is the widest line between newlines. It uses the set
        // font size, even with best fit on.
        preferredWidthValue = layouter.Run(false, 0.0f).maxWidth;
        preferredWidthVersion = version;
        preferredWidthScale = scale;
    }
    return preferredWidthValue;
}

float Text::preferredHeight() const {
    const float scale = LayoutScale();
    const RectTransform* rt = rectTransform();
    const float width = rt ? rt->rect().width : 0.0f;
    // The height depends on where lines wrap, so the rectangle's width joins the key. A change in
    // the rectangle's height alone keeps the cached result.
    if (preferredHeightVersion != version || preferredHeightScale != scale || preferredHeightWidth != width) {
        const auto spans = SpansOf(content, richText, static_cast<float>(size), Bold(), Italic());
        const Layouter layouter(spans, Metrics{scale}, static_cast<float>(size), spacing);
        preferredHeightValue = layouter.Run(hWrap == HorizontalWrapMode::Wrap, width).totalHeight;
        preferredHeightVersion = version;
        preferredHeightScale = scale;
        preferredHeightWidth = width;
    }
    return preferredHeightValue;
}

const std::vector<Text::Run>& Text::LayoutRuns() {
    const RectTransform* rt = rectTransform();
    return LayoutRunsFor(rt ? rt->rect() : Rect(), LayoutScale());
}

// Lays the text out for this rectangle and scale, and fills `runs` and `usedSize` together. The
// returned reference is to that member, so the next layout with other inputs replaces its
// contents.
const std::vector<Text::Run>& Text::LayoutRunsFor(const Rect& r, float scale) {
    if (layoutVersion == version && r == layoutRect && scale == layoutScale)
        return runs;
    layoutVersion = version;
    layoutRect = r;
    layoutScale = scale;
    runs.clear();

    const Metrics metrics{scale};
    const bool wrap = hWrap == HorizontalWrapMode::Wrap;
    int chosen = size;
    if (bestFit) {
        int lo = std::min(minSize, maxSize), hi = std::max(minSize, maxSize);
        // Stays at the smaller limit if no size fits.
        chosen = lo;
        while (lo <= hi) {
            // Binary search, which relies on smaller sizes fitting whenever a larger one does. For
            // 10 to 40 it tries 25 first; if that fits it goes on with 26 to 40 and tries 33. The
            // 31 sizes need at most 5 layouts.
            const int mid = lo + (hi - lo) / 2;
            const auto spans = SpansOf(content, richText, static_cast<float>(mid), Bold(), Italic());
            const Laid laid = Layouter(spans, metrics, static_cast<float>(mid), spacing).Run(wrap, r.width);
            // Width is checked even when wrapping, because a single character or sprite can still
            // be wider than the rectangle.
            if (laid.maxWidth <= r.width + kFitSlack && laid.totalHeight <= r.height + kFitSlack) {
                chosen = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    usedSize = chosen;

    const auto spans = SpansOf(content, richText, static_cast<float>(chosen), Bold(), Italic());
    const Layouter layouter(spans, metrics, static_cast<float>(chosen), spacing);
    Laid laid = layouter.Run(wrap, r.width);
    if (vWrap == VerticalWrapMode::Truncate) {
        float used = 0.0f;
        std::size_t keep = 0;
        for (const Line& l : laid.lines) {
            // With a height of 40 and lines of 16, the sums are 16, 32 and 48, so two lines stay.
            // The first is kept even if it is too tall by itself.
            if (keep > 0 && used + l.height > r.height + kFitSlack)
                break;
            used += l.height;
            ++keep;
        }
        laid.lines.resize(keep);
        // The alignment below must use the height of the kept lines, or a middle or lower anchor
        // would be shifted by the dropped ones.
        laid.totalHeight = used;
    }

    // Relies on the anchor values running row by row, three to a row. Value 5 gives 5 % 3 = 2,
    // right, and 5 / 3 = 1, middle.
    const int a = static_cast<int>(anchor);
    const float hAlign = static_cast<float>(a % 3) * 0.5f; // 0 left, 0.5 centre, 1 right
    const float vAlign = static_cast<float>(a / 3) * 0.5f; // 0 upper, 0.5 middle, 1 lower
    // The top of the text block, with y pointing up. A block of 40 in a height of 100 starts 30
    // below the top when in the middle and 60 below when at the bottom. A taller block gives a
    // negative gap and rises above the rectangle.
    float y = r.yMax() - (r.height - laid.totalHeight) * vAlign;
    for (const Line& line : laid.lines) {
        const float baseline = y - line.ascent;
        float x = r.xMin() + (r.width - line.width) * hAlign;
        for (const Piece& p : line.pieces) {
            const RichTextSpan& s = layouter.Span(p);
            Run run;
            run.text = p.text;
            run.sprite = s.sprite;
            run.size = s.size;
            run.bold = s.bold;
            run.italic = s.italic;
            run.width = layouter.PieceWidth(p);
            run.height = layouter.PieceHeight(p);
            // Each piece hangs from the shared baseline by its own ascent. In a line with ascent
            // 20, a piece with ascent 10 has its top 10 below the line's top.
            run.top = baseline + layouter.PieceAscent(p);
            run.x = x;
            run.color = s.color;
            x += run.width;
            if (!run.text.empty() || !run.sprite.empty())
                runs.push_back(std::move(run));
        }
        y -= line.height;
    }
    return runs;
}

int Text::resolvedFontSize() {
    // Called for its side effect: the layout sets `usedSize`, which would otherwise be out of date
    // or still 0.
    LayoutRuns();
    return usedSize;
}

void Text::OnPopulateMesh(VertexHelper& out) {
    const Color own = color();
    const std::vector<Run>& laid = LayoutRuns();
    for (std::size_t i = 0; i < laid.size(); ++i) {
        const Run& run = laid[i];
        Color c = own;
        if (run.color) {
            c = *run.color;
            // A tag's colour replaces the text's own, but the text's alpha still applies, so
            // fading the label fades the tagged parts too.
            c.a *= own.a;
        }
        // The run's index travels with the quad; Submit needs it to find the text that belongs to
        // the quad.
        out.AddRect({run.x, run.top - run.height}, {run.x + run.width, run.top}, c, static_cast<int>(i));
    }
}

void Text::Submit(const UIContext& ctx) {
    if (HiddenByOwnMask())
        return;
    // Must come before the layout call, which takes the rectangle and scale that this call reads.
    const VertexHelper& m = GetMesh();
    // The rectangle and scale GetMesh has just read are what LayoutRuns would read again.
    const std::vector<Run>& laid = LayoutRunsFor(meshRectangle(), meshLayoutScale());
    const UIProjector p = MakeProjector(ctx);
    const RectTransform* rt = rectTransform();
    // Corners and run positions are projected again only if the projector or the mesh changed, or
    // if the rectangle transform appeared or went away.
    if (!projected.Matches(p, meshRebuildCount()) || projectedInRect != (rt != nullptr)) {
        projectedBox = {};
        if (rt) {
            const auto c = rt->GetLocalCorners(); // bottom-left, top-left, top-right, bottom-right
            // Reordered to start at the top left and go clockwise; the run offsets below are taken
            // from that first corner. Without a rectangle the box is all zeros, so the offsets are
            // then plain list positions.
            projectedBox = {p.ToList(c[1]), p.ToList(c[2]), p.ToList(c[3]), p.ToList(c[0])};
        }
        projectedRunTops.resize(m.Quads().size());
        for (std::size_t i = 0; i < m.Quads().size(); ++i)
            projectedRunTops[i] = p.ToList(m.Quads()[i].v[0].position) - projectedBox[0];
        projectedPpu = p.PixelsPerUnit();
        projectedInRect = rt != nullptr;
        projected.Record(p, meshRebuildCount());
    }
    const float ppu = projectedPpu;
    const Color tintNow = tintColor();
    DrawItem& item = AddItem(DrawKind::UIText, ctx);
    item.quad = projectedBox;
    item.text = plainText();
    // `usedSize` is current here because the layout call above has just checked or rebuilt it.
    item.fontSize = static_cast<float>(usedSize) * ppu;
    item.bold = Bold();
    item.wrap = hWrap == HorizontalWrapMode::Wrap;
    item.alignment = anchor;
    item.color = color() * tintNow;
    for (std::size_t i = 0; i < m.Quads().size(); ++i) {
        const UIQuad& q = m.Quads()[i];
        // A quad whose index names no run adds nothing. item.runs can therefore be shorter than
        // the quad list, and `i` may index projectedRunTops but not item.runs.
        if (q.element < 0 || static_cast<std::size_t>(q.element) >= laid.size())
            continue;
        const Run& run = laid[static_cast<std::size_t>(q.element)];
        TextRun& tr = item.runs.emplace_back();
        tr.text = run.text;
        tr.sprite = run.sprite;
        tr.fontSize = run.size * ppu;
        tr.bold = run.bold;
        tr.italic = run.italic;
        tr.offset = projectedRunTops[i];
        // The colour comes from the mesh vertex, not from the run, so it already holds the tag
        // colour and alpha set in OnPopulateMesh; only the tint is still to be applied.
        tr.color = q.v[0].color * tintNow;
        const bool same = q.v[1].color == q.v[0].color && q.v[2].color == q.v[0].color && q.v[3].color == q.v[0].color;
        // Corner colours are stored only when they differ. For a run of one colour the list stays
        // empty and `color` says it all.
        if (!same)
            for (const UIVertex& v : q.v)
                tr.cornerColors.push_back(v.color * tintNow);
    }
}

} // namespace engine
