/*
 * Checks world text from its markup to the item in the draw list. Parse splits a string into
 * segments of text, inline sprites and line breaks; a frame then lays these out as runs with
 * offsets inside a block, and the anchor decides where the block lies around the object's
 * position. Expected widths and heights come from TextMetrics instead of fixed numbers, so the
 * layout has to agree with the measuring code.
 */
#include "engine/render/TextMesh.h"

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMetrics.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

class TextMeshTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(400, 400);
        RenderSystem::Install();
        GameObject& cam = GameObject::Create("cam");
        cam.AddComponent<Camera>().orthographicSize = 2.0f; // 100 pixels per unit
        cam.transform().SetPosition({0.0f, 0.0f, -10.0f});
        text = &GameObject::Create("label").AddComponent<TextMesh>();
        text->fontSize = 50;
        // The text is 50 pixels high on screen, the same number as fontSize, which is why the
        // tests below measure with size 50.
        text->characterSize = 0.1f; // 0.5 units high: 50 pixels
    }

    TextMesh* text = nullptr;
};

} // namespace

TEST_F(TextMeshTest, ParsesInlineSpritesColoursAndBoldInAnyCase) {
    const auto segs =
        TextMesh::Parse("Get <SPRITE name=\"Gem\"> x<color=#ff0000>3</Color> <B>now</b>\n<sprite name=Coin>", true);
    // The eight are "Get ", the Gem, " x", a red "3", a blank, a bold "now", the line break and
    // the Coin. Spaces around tags are kept, and a closing tag ends its colour or bold for what
    // follows.
    ASSERT_EQ(segs.size(), 8u);
    EXPECT_EQ(segs[0].text, "Get ");
    EXPECT_EQ(segs[1].sprite, "Gem");
    EXPECT_EQ(segs[2].text, " x");
    EXPECT_EQ(segs[3].text, "3");
    EXPECT_TRUE(segs[3].tinted);
    EXPECT_EQ(segs[3].color, Color::Red());
    EXPECT_EQ(segs[4].text, " ");
    EXPECT_FALSE(segs[4].tinted);
    EXPECT_EQ(segs[5].text, "now");
    EXPECT_TRUE(segs[5].bold);
    EXPECT_TRUE(segs[6].lineBreak);
    EXPECT_EQ(segs[7].sprite, "Coin");

    // A tag that is not known, a colour that cannot be read and a lone "<" are all left in the
    // text, and they do not split it into more segments.
    const auto literal = TextMesh::Parse("a <i>b</i> <color=nope>c 1<2", true);
    ASSERT_EQ(literal.size(), 1u);
    EXPECT_EQ(literal[0].text, "a <i>b</i> <color=nope>c 1<2") << "unknown tags show as written";
    // With false the markup is not interpreted at all, so even a known tag stays as text.
    const auto plain = TextMesh::Parse("<b>x</b>", false);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].text, "<b>x</b>");
}

TEST_F(TextMeshTest, DrawsRunsInABoxPlacedByTheAnchor) {
    text->text = "Hi <sprite name=icon_star>!";
    text->anchor = TextAnchor::MiddleCenter;
    text->color = Color(0.0f, 0.0f, 1.0f, 0.5f);
    RunFrames(1);
    ASSERT_EQ(DrawList::Items().size(), 1u);
    const DrawItem& item = DrawList::Items().front();
    EXPECT_EQ(item.kind, DrawKind::WorldText);
    // The item's plain text leaves the sprite out, while the runs keep it between the two pieces.
    EXPECT_EQ(item.text, "Hi !");
    EXPECT_FLOAT_EQ(item.fontSize, 50.0f);
    ASSERT_EQ(item.runs.size(), 3u);
    const float hi = TextMetrics::LineWidth("Hi ", 50, false);
    const float bang = TextMetrics::LineWidth("!", 50, false);
    EXPECT_EQ(item.runs[1].sprite, "icon_star");
    EXPECT_FLOAT_EQ(item.runs[1].offset.x, hi);
    // An inline sprite takes up a width equal to the font size, 50 pixels, so the "!" starts that
    // far after "Hi ".
    EXPECT_FLOAT_EQ(item.runs[2].offset.x, hi + 50.0f);
    EXPECT_EQ(item.runs[0].color, Color(0.0f, 0.0f, 1.0f, 0.5f));
    const float w = hi + 50.0f + bang, h = TextMetrics::LineHeight(50);
    // The block is centred on the object at pixel (200, 200): its top-left corner lies half its
    // width and height before that point, and corner 2, the bottom right, half its width after it.
    EXPECT_NEAR(item.quad[0].x, 200.0f - w / 2.0f, 1e-3f);
    EXPECT_NEAR(item.quad[0].y, 200.0f - h / 2.0f, 1e-3f);
    EXPECT_NEAR(item.quad[2].x, 200.0f + w / 2.0f, 1e-3f);

    text->anchor = TextAnchor::UpperLeft;
    text->transform().SetPosition({-1.0f, 1.0f, 0.0f});
    RunFrames(1);
    // The position (-1, 1) is pixel (100, 100), and with this anchor the block's top-left corner
    // lies right on it. The list is read again because a new frame has run.
    EXPECT_NEAR(DrawList::Items().front().quad[0].x, 100.0f, 1e-3f);
    EXPECT_NEAR(DrawList::Items().front().quad[0].y, 100.0f, 1e-3f);
}

TEST_F(TextMeshTest, LinesAlignInsideTheBlockAndDisabledTextIsNotDrawn) {
    text->text = "wide line\nab";
    text->alignment = TextAlignment::Right;
    RunFrames(1);
    const DrawItem& item = DrawList::Items().front();
    ASSERT_EQ(item.runs.size(), 2u);
    const float wide = TextMetrics::LineWidth("wide line", 50, false);
    // Right alignment works against the widest line, so the shorter one starts at the difference
    // of the two widths. The line break produces no run of its own, just the step of one line
    // height in y.
    EXPECT_FLOAT_EQ(item.runs[1].offset.x, wide - TextMetrics::LineWidth("ab", 50, false));
    EXPECT_FLOAT_EQ(item.runs[1].offset.y, TextMetrics::LineHeight(50));
    EXPECT_EQ(text->PlainText(), "wide line\nab");

    text->SetEnabled(false);
    RunFrames(1);
    EXPECT_TRUE(DrawList::Items().empty());
    EXPECT_EQ(text->text, "wide line\nab") << "keeps its string while hidden";
}
