/*
 * Checks text measuring, and the wrapping and alignment built on it. Measure gives the widest line
 * and the summed line heights of a text, and Layout uses such widths to break and place lines in a
 * box. Font files are set through static calls and so are shared between tests: one that switches
 * them has to switch them back.
 */
#include "engine/render/TextMetrics.h"

#include "engine/render/FontCache.h"
#include "engine/render/TextLayout.h"

#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

class TextMetricsTest : public EngineTest {};

} // namespace

TEST_F(TextMetricsTest, MeasuresLinesWithTheDejaVuFont) {
    const float line = TextMetrics::LineHeight(40);
    EXPECT_NEAR(line, 47.0f, 2.0f); // DejaVu Sans: line skip about 1.17 em
    const Vector2 one = TextMetrics::Measure("Bistro", 40, false);
    // A loose range, because exact glyph widths may differ a little between font library builds.
    EXPECT_GT(one.x, 100.0f);
    EXPECT_LT(one.x, 160.0f);
    EXPECT_FLOAT_EQ(one.y, line);
    EXPECT_GT(TextMetrics::Measure("Bistro", 40, true).x, one.x) << "bold is wider";
    // Glyph advances may be rounded at each size, so twice the size gives only about twice the
    // width.
    EXPECT_NEAR(TextMetrics::Measure("Bistro", 80, false).x, one.x * 2.0f, 3.0f) << "width scales with the size";

    struct Case {
        const char* text;
        int lines;
        const char* widest;
    };
    // Each newline opens another line even if nothing follows it: "a\n" has two lines and "\n\n"
    // three. Empty text still counts as one line, so it has a height but no width.
    const Case cases[] = {
        {"", 1, ""},
        {"a\n", 2, "a"},
        {"short\nmuch longer line\nmid", 3, "much longer line"},
        {"\n\n", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Vector2 m = TextMetrics::Measure(c.text, 20, false);
        EXPECT_FLOAT_EQ(m.y, static_cast<float>(c.lines) * TextMetrics::LineHeight(20));
        EXPECT_FLOAT_EQ(m.x, TextMetrics::LineWidth(c.widest, 20, false));
    }
    EXPECT_EQ(TextMetrics::Measure("x", 0, false), Vector2(0.0f, 0.0f));
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(TextMetricsTest, AMissingFontIsALoudErrorOnceAndMeasuresAnEstimate) {
    FontCache::SetFontFiles("/nonexistent/Regular.ttf", "/nonexistent/Bold.ttf");
    const Vector2 m = TextMetrics::Measure("abcd", 10, false);
    // 4 * 0.6 * 10 = 24. An estimate above zero keeps layouts usable when the font cannot be
    // opened.
    EXPECT_FLOAT_EQ(m.x, 24.0f); // 4 characters at 0.6 em
    EXPECT_GT(m.y, 10.0f);
    // Another text at another size needs the font again, yet the count of errors must stay at one.
    TextMetrics::Measure("again", 12, false);
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_TRUE(log.Contains("cannot open the font '/nonexistent/Regular.ttf'"));
    EXPECT_TRUE(log.Contains("fonts-dejavu-core"));
    // Puts the usual files back, or later tests in the same process would measure with the
    // estimate. The check after it shows that measuring still works after the switch.
    FontCache::SetFontFiles(FontCache::RegularPath, FontCache::BoldPath);
    EXPECT_GT(TextMetrics::LineWidth("abcd", 10, false), 0.0f);
}

TEST_F(TextMetricsTest, LayoutWrapsBetweenWordsAndAligns) {
    const float w = TextMetrics::LineWidth("alpha beta", 20, false);
    const auto lines =
        TextLayout::Layout("alpha beta gamma", 20, false, {w + 1.0f, 200.0f}, true, TextAnchor::UpperLeft);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "alpha beta");
    EXPECT_EQ(lines[1].text, "gamma");
    EXPECT_FLOAT_EQ(lines[1].offset.y, TextMetrics::LineHeight(20));

    const auto unwrapped =
        TextLayout::Layout("alpha beta gamma", 20, false, {10.0f, 200.0f}, false, TextAnchor::UpperLeft);
    // Without wrapping the width of 10 is ignored and the text stays on one line.
    EXPECT_EQ(unwrapped.size(), 1u);
    const auto word = TextLayout::Layout("extraordinarily", 20, false, {10.0f, 200.0f}, true, TextAnchor::UpperLeft);
    EXPECT_EQ(word.size(), 1u) << "a word wider than the box keeps its own line";

    const auto centred = TextLayout::Layout("hi", 20, false, {200.0f, 100.0f}, false, TextAnchor::MiddleCenter);
    const float hw = TextMetrics::LineWidth("hi", 20, false);
    // The free space, box minus text, is halved for the centre; for the lower right corner below
    // all of it goes before the text.
    EXPECT_FLOAT_EQ(centred[0].offset.x, (200.0f - hw) * 0.5f);
    EXPECT_FLOAT_EQ(centred[0].offset.y, (100.0f - TextMetrics::LineHeight(20)) * 0.5f);
    const auto lowerRight = TextLayout::Layout("hi", 20, false, {200.0f, 100.0f}, false, TextAnchor::LowerRight);
    EXPECT_FLOAT_EQ(lowerRight[0].offset.x, 200.0f - hw);
    EXPECT_FLOAT_EQ(lowerRight[0].offset.y, 100.0f - TextMetrics::LineHeight(20));
}
