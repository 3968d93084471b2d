/*
 * Checks a component that shows an item colour on the sprite renderer of its own object, either by
 * tinting it or by swapping its sprite, depending on the action it is given. Each test builds
 * object, renderer and painter in one helper, drives the painter by colour and reads the outcome
 * back from the renderer. The tests hold two rules: each action leaves the other's property alone,
 * and an override is undone by the reset, though the two actions blend and restore differently.
 */
#include "board/Items/Presentation/SetSpriteColor.h"

#include "engine/EngineFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"

#include "board/Items/RealColors.h"

#include <gtest/gtest.h>

namespace {

class SetSpriteColorTest : public EngineTest {
protected:
    // A painter on a sprite renderer whose colour starts half transparent.
    SetSpriteColor& MakePainter(SetSpriteColor::Action action) {
        engine::GameObject& go = engine::GameObject::Create("Chip");
        auto& renderer = go.AddComponent<engine::SpriteRenderer>();
        renderer.sprite = "chip_red";
        renderer.color = engine::Color(1.0f, 1.0f, 1.0f, 0.5f);
        auto& painter = go.AddComponent<SetSpriteColor>();
        painter.action = action;
        // Blue is listed twice so that a lookup has to get past the first entry to reach
        // chip_blue. Orange has no entry, which a test below uses as the missing colour.
        painter.sprites = {{ItemColor::Red, "chip_red"}, {ItemColor::Blue, ""}, {ItemColor::Blue, "chip_blue"}};
        return painter;
    }
    static engine::SpriteRenderer& Renderer(SetSpriteColor& painter) {
        return *painter.GetComponent<engine::SpriteRenderer>();
    }
};

TEST_F(SetSpriteColorTest, ChangeColorKeepsTheAlphaUnlessAskedToChangeIt) {
    const engine::Color red = RealColors::Get(ItemColor::Red);
    for (bool changeAlpha : {false, true}) {
        SCOPED_TRACE(changeAlpha);
        SetSpriteColor& painter = MakePainter(SetSpriteColor::Action::ChangeColor);
        painter.SetColor(ItemColor::Red, changeAlpha);
        const engine::Color shown = Renderer(painter).color;
        EXPECT_FLOAT_EQ(shown.r, red.r);
        EXPECT_FLOAT_EQ(shown.g, red.g);
        EXPECT_FLOAT_EQ(shown.b, red.b);
        // The 0.5 is the alpha the helper gave the renderer; it must survive unless the caller
        // asks for the palette colour's alpha as well.
        EXPECT_FLOAT_EQ(shown.a, changeAlpha ? red.a : 0.5f);
        EXPECT_EQ(painter.backupColor, ItemColor::Red);
        EXPECT_EQ(Renderer(painter).sprite, "chip_red"); // the sprite is not this painter's
        EXPECT_FALSE(painter.GetSprite(ItemColor::Red).has_value());
    }
}

TEST_F(SetSpriteColorTest, ChangeSpriteShowsTheFirstSpriteOfTheColourAndNothingWithoutOne) {
    SetSpriteColor& painter = MakePainter(SetSpriteColor::Action::ChangeSprite);
    EXPECT_EQ(painter.GetSprite(ItemColor::Blue), "chip_blue"); // an entry without a sprite is passed over
    painter.SetColor(ItemColor::Blue);
    EXPECT_EQ(Renderer(painter).sprite, "chip_blue");
    // A colour without an entry leaves the last sprite showing instead of clearing it.
    painter.SetColor(ItemColor::Orange);
    EXPECT_EQ(Renderer(painter).sprite, "chip_blue");
    EXPECT_FALSE(painter.GetSprite(ItemColor::Orange).has_value());
    EXPECT_FLOAT_EQ(Renderer(painter).color.a, 0.5f); // the tint is not this painter's
    EXPECT_EQ(painter.backupColor, ItemColor::Universal);
}

TEST_F(SetSpriteColorTest, DimmingTintsAndResetRestores) {
    const engine::Color grey(0.5f, 0.5f, 0.5f, 1.0f);
    {
        SCOPED_TRACE("ChangeSprite");
        SetSpriteColor& painter = MakePainter(SetSpriteColor::Action::ChangeSprite);
        painter.OverrideColor(grey);
        // Here the override replaces the tint outright: the starting alpha was 0.5, and
        // multiplying would have left 0.5 instead of grey's 1.
        EXPECT_EQ(Renderer(painter).color, grey);
        painter.ResetOvverridenColor();
        // The reset goes to opaque white, not back to the half transparent colour the renderer
        // started with.
        EXPECT_EQ(Renderer(painter).color, engine::Color::White());
    }
    {
        SCOPED_TRACE("ChangeColor");
        SetSpriteColor& painter = MakePainter(SetSpriteColor::Action::ChangeColor);
        painter.SetColor(ItemColor::Blue, false);
        const engine::Color blue = Renderer(painter).color;
        painter.OverrideColor(grey);
        // With this action the override multiplies the painted colour: blue is halved, and alpha
        // is 0.5 * 1 = 0.5.
        EXPECT_FLOAT_EQ(Renderer(painter).color.b, blue.b * 0.5f);
        EXPECT_FLOAT_EQ(Renderer(painter).color.a, 0.5f);
        painter.ResetOvverridenColor();
        EXPECT_EQ(Renderer(painter).color, blue);
    }
}

} // namespace
