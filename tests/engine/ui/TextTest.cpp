/*
 * Checks how a label turns its string, style and rectangle into placed runs, and then into draw
 * items. Wrapping, best fit and alignment are read straight from LayoutRuns without running a
 * frame; style, colour and kept geometry are read from the draw list after RunFrames, found by
 * object name. The exact glyph sizes belong to the font, so many expectations are ranges or are
 * derived from a measured width.
 */
#include "engine/ui/Text.h"

#include "tests/engine/UIFixture.h"

#include <functional>
#include <set>
#include <string>

using namespace engine;

namespace {

class TextTest : public UITest {
protected:
    // The first call makes the canvas and later calls share it. A test that wants another screen
    // size from the start sets it before calling this. Each label gets the same name and place, so
    // a test making several deactivates the old one.
    Text& MakeText(const std::string& content, float w, float h, int size = 40) {
        if (!canvas)
            canvas = &MakeCanvas();
        RectTransform& rt = MakeRect(*canvas, "Label", 100, 100, w, h);
        Text& text = rt.gameObject().AddComponent<Text>();
        text.SetFontSize(size);
        text.SetText(content);
        return text;
    }

    // Counts lines by their distinct tops. This holds for text of one size: on a line of mixed
    // sizes the larger run has a higher top and would count as a line of its own.
    static std::set<float> LineTops(Text& text) {
        std::set<float> tops;
        for (const Text::Run& r : text.LayoutRuns())
            tops.insert(r.top);
        return tops;
    }

    // Every run lies inside the text's rectangle.
    static void ExpectInside(Text& text) {
        // In layout coordinates y grows upwards, so a run reaches from its top down to top minus
        // height.
        const Rect r = text.rectTransform()->rect();
        for (const Text::Run& run : text.LayoutRuns()) {
            EXPECT_GE(run.x, r.xMin() - 0.01f) << run.text;
            EXPECT_LE(run.x + run.width, r.xMax() + 0.01f) << run.text;
            EXPECT_LE(run.top, r.yMax() + 0.01f) << run.text;
            EXPECT_GE(run.top - run.height, r.yMin() - 0.01f) << run.text;
        }
    }

    // Null until the first MakeText call, so use it only after one.
    Canvas* canvas = nullptr;
};

} // namespace

// Best fit takes the largest size that fits, never above the maximum (a counter's "200" cap)
// and never below the minimum.
TEST_F(TextTest, BestFitStaysWithinItsBounds) {
    struct Case {
        const char* name;
        float w, h;
        int expectLow, expectHigh; // the chosen size lies in this range
    };
    // 11 to 49 leaves out both bounds, so the tight case passes only if a size between them was
    // found. The starting size of 14 is neither bound, so 50 and 10 must come from best fit. The
    // hopeless case gets the minimum although the text does not fit.
    const Case cases[] = {
        {"room to spare: the maximum", 2000, 2000, 50, 50},
        {"tight: in between", 200, 60, 11, 49},
        {"hopeless: the minimum", 5, 5, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text& text = MakeText("Score 12345", c.w, c.h, 14);
        text.SetResizeTextForBestFit(true);
        text.SetResizeTextMinSize(10);
        text.SetResizeTextMaxSize(50);
        // Without wrapping, a size too large shows as a run past the right edge instead of a
        // second line.
        text.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
        const int size = text.resolvedFontSize();
        EXPECT_GE(size, c.expectLow);
        EXPECT_LE(size, c.expectHigh);
        if (c.expectLow < c.expectHigh) {
            ExpectInside(text);
            // Minimum and maximum together pin the size one step up. Raising the maximum first
            // keeps the minimum from passing it in between.
            text.SetResizeTextMaxSize(size + 1);
            text.SetResizeTextMinSize(size + 1);
            const Rect r = text.rectTransform()->rect();
            float right = 0.0f;
            for (const Text::Run& run : text.LayoutRuns())
                right = std::max(right, run.x + run.width);
            EXPECT_GT(right, r.xMax() - 0.01f) << "one size up would not fit";
        }
        text.gameObject().SetActive(false);
    }
}

TEST_F(TextTest, WrapsAtWordsAndTruncatesBelowTheBox) {
    Text& text = MakeText("one two three four", 150, 1000);
    // At least two, since the exact number of lines depends on the font's widths.
    EXPECT_GE(LineTops(text).size(), 2u);
    ExpectInside(text);
    for (const Text::Run& r : text.LayoutRuns())
        EXPECT_TRUE(r.text.front() != ' ' && r.text.back() != ' ') << "no spaces at line ends: '" << r.text << "'";

    text.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_EQ(LineTops(text).size(), 1u);

    // A word wider than the box breaks between characters.
    text.SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    text.SetText("abcdefghijklmnopqrstuvwxyz");
    EXPECT_GE(LineTops(text).size(), 2u);
    ExpectInside(text);

    // Truncate drops the lines below the box but keeps the first; Overflow keeps them all.
    text.SetText("a\nb\nc\nd");
    // 60 units hold one line at size 40 but not two; at a height of 1 not even the first fits, and
    // it is still kept.
    text.rectTransform()->SetSizeDelta({150, 60});
    EXPECT_EQ(LineTops(text).size(), 1u);
    text.rectTransform()->SetSizeDelta({150, 1});
    EXPECT_EQ(LineTops(text).size(), 1u);
    text.SetVerticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_EQ(LineTops(text).size(), 4u);
}

// Rich text reaches the draw list as runs of one style each, sharing a baseline, after the
// plain text; the colour tag's colour replaces the label's, inline sprites take a square.
TEST_F(TextTest, RichTextBecomesStyledRuns) {
    Screen::SetSize(540, 960); // canvas scale 0.5: pixel sizes are half the canvas sizes
    Text& text = MakeText("Get <color=red>5</color> <size=80>x</size><sprite name=Gem>", 1000, 300);
    text.SetColor(Color::White());
    text.SetFontStyle(FontStyle::Bold);
    RunFrames(1);
    const auto items = ItemsOf("Label");
    ASSERT_EQ(items.size(), 1u);
    const DrawItem& item = items[0];
    EXPECT_EQ(item.kind, DrawKind::UIText);
    EXPECT_EQ(item.text, "Get 5 x");
    EXPECT_FLOAT_EQ(item.fontSize, 20.0f);
    // The five runs are "Get ", "5", the space between the tags, "x" and the sprite. The sprite
    // adds no characters to the item's text.
    ASSERT_EQ(item.runs.size(), 5u);
    EXPECT_EQ(item.runs[0].text, "Get ");
    EXPECT_EQ(item.runs[0].color, Color::White());
    EXPECT_EQ(item.runs[1].text, "5");
    EXPECT_EQ(item.runs[1].color, Color::Red());
    EXPECT_TRUE(item.runs[1].bold);
    EXPECT_EQ(item.runs[3].text, "x");
    // 80 canvas units times the scale of 0.5. The sprite stands after the closing size tag, so it
    // is back at 40 times 0.5, or 20.
    EXPECT_FLOAT_EQ(item.runs[3].fontSize, 40.0f);
    EXPECT_EQ(item.runs[4].sprite, "Gem");
    EXPECT_FLOAT_EQ(item.runs[4].fontSize, 20.0f);
    for (std::size_t i = 1; i < item.runs.size(); ++i)
        EXPECT_GT(item.runs[i].offset.x, item.runs[i - 1].offset.x) << "left to right";
    // Draw offsets grow downwards, unlike the tops in LayoutRuns, so the higher run has the
    // smaller y.
    EXPECT_LT(item.runs[3].offset.y, item.runs[0].offset.y) << "the larger run's top is higher on one baseline";
}

TEST_F(TextTest, AlignmentPlacesTheBlock) {
    Text& text = MakeText("Hi", 1000, 500);
    // Alignment moves the run but does not change its width, so one measurement serves all cases:
    // a width of 40 would put the left edge at 0, 480 or 960.
    const float width = text.LayoutRuns().at(0).width;
    struct Case {
        TextAnchor anchor;
        float left; // expected left edge relative to the rectangle's left
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0.0f},
        {TextAnchor::MiddleCenter, (1000 - width) / 2},
        {TextAnchor::LowerRight, 1000 - width},
    };
    const Rect r = text.rectTransform()->rect();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        text.SetAlignment(c.anchor);
        const Text::Run& run = text.LayoutRuns().at(0);
        EXPECT_NEAR(run.x - r.xMin(), c.left, 0.01f);
        if (c.anchor == TextAnchor::UpperLeft) {
            EXPECT_NEAR(run.top, r.yMax(), 0.01f);
        }
        if (c.anchor == TextAnchor::LowerRight) {
            EXPECT_GE(run.top - run.height, r.yMin() - 0.01f);
        }
    }
}

// Nothing is laid out or rebuilt again while nothing changes; a colour change rebuilds the mesh.
TEST_F(TextTest, UnchangedLabelsAreNotRebuilt) {
    Text& text = MakeText("Level 12", 400, 100);
    RunFrames(2);
    const int built = text.meshRebuildCount();
    RunFrames(5);
    // Setting the same string again must not count as a change.
    text.SetText("Level 12");
    RunFrames(1);
    EXPECT_EQ(text.meshRebuildCount(), built);
    text.SetColor(Color::Red());
    RunFrames(1);
    EXPECT_EQ(text.meshRebuildCount(), built + 1);
    EXPECT_EQ(ItemsOf("Label").at(0).runs.at(0).color, Color::Red());
}

// What a label keeps between frames (its box, its runs' places, its sizes in pixels) is what a
// new label in the same state draws, after each change a kept projection could miss.
TEST_F(TextTest, KeptGeometryMatchesAFreshLabelAfterEachChange) {
    Text& kept = MakeText("Level 12", 400, 100);
    RectTransform& rt = *kept.rectTransform();
    RunFrames(2);
    struct Step {
        const char* name;
        std::function<void()> apply;
    };
    // The steps add up, each starting from the state the last one left. The canvas step touches
    // nothing on the label itself, yet its pixel sizes change.
    const Step steps[] = {
        {"text", [&] { kept.SetText("Level <b>345</b> of 1000"); }},
        {"moved",
         [&] {
             rt.SetAnchoredPosition({160.0f, 120.0f});
         }},
        {"resized",
         [&] {
             rt.SetSizeDelta({200.0f, 300.0f});
         }},
        {"canvas scaled", [&] { Screen::SetSize(540, 960); }},
        {"font size", [&] { kept.SetFontSize(28); }},
    };
    int made = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // A copy, taken before the change, to compare with after the frame.
        const DrawItem before = ItemsOf("Label").at(0);
        step.apply();
        // Made after the change, so the twin has never held an older state; its numbered name
        // keeps its draw items apart from the kept label's.
        RectTransform& twin = MakeRect(*canvas, "Fresh" + std::to_string(made++), rt.anchoredPosition().x,
                                       rt.anchoredPosition().y, rt.sizeDelta().x, rt.sizeDelta().y);
        Text& fresh = twin.gameObject().AddComponent<Text>();
        fresh.SetFontSize(kept.fontSize());
        fresh.SetText(kept.text());
        RunFrames(1);
        const DrawItem a = ItemsOf("Label").at(0);
        const DrawItem b = ItemsOf(twin.gameObject().GetName()).at(0);
        // Exact comparison, without a tolerance: equal state must give equal numbers.
        EXPECT_EQ(a.quad, b.quad);
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.fontSize, b.fontSize);
        ASSERT_EQ(a.runs.size(), b.runs.size());
        for (std::size_t i = 0; i < a.runs.size(); ++i) {
            EXPECT_EQ(a.runs[i].text, b.runs[i].text) << i;
            EXPECT_EQ(a.runs[i].offset, b.runs[i].offset) << i;
            EXPECT_EQ(a.runs[i].fontSize, b.runs[i].fontSize) << i;
        }
        // Guards the test itself: a step with no visible effect would match its twin without
        // proving anything.
        const bool sameDraw = a.quad == before.quad && a.text == before.text && a.fontSize == before.fontSize &&
                              a.runs.size() == before.runs.size() && a.runs.at(0).offset == before.runs.at(0).offset;
        EXPECT_FALSE(sameDraw) << "the change shows";
        twin.gameObject().SetActive(false);
    }
}
