/*
 * Tests two kinds of goal counter without a session or a level. An ingredient counter chooses its
 * icon when a value is shown, by searching its sprite names for the kind's name, and logs an error
 * if there is no icon child to paint. A colour counter passes its colour on to the painters in the
 * objects below it. Both are driven by one direct call, with no frames.
 */
#include "match/UI/TargetCounters/TargetCounter.h"

#include "engine/EngineFixture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "board/Items/Presentation/SetSpriteColor.h"
#include "board/Items/RealColors.h"
#include "match/UI/TargetCounters/TargetCounterColor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TargetCounterTest = EngineTest;

TEST_F(TargetCounterTest, IngredientIconIsTheFirstSpriteNamingTheKind) {
    struct Case {
        const char* what;
        IngredientId kind;
        bool iconChild;
        const char* sprite; // the icon's sprite afterwards
        const char* logged; // an expected error line; "" for none
    };
    // For Starfish the search skips "coin" and takes "Icon_STARFISH_big", though "starfish_small"
    // further on would match too. With no match, or with kind None, the icon keeps "plain". Teacup
    // does have a sprite, so its error comes only from the missing icon.
    const std::vector<Case> cases{
        {"first match, any letter case", IngredientId::Starfish, true, "Icon_STARFISH_big", ""},
        {"no sprite names the kind", IngredientId::Balloon, true, "plain", ""},
        {"not an ingredient counter", IngredientId::None, true, "plain", ""},
        {"no icon to paint", IngredientId::Teacup, false, "", "Failed to set ingredient target Icon for Teacup\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the error of one case would still be in the log when the next one is
        // checked.
        log.Clear();
        engine::GameObject& object = engine::GameObject::Create("Counter");
        auto& counter = object.AddComponent<TargetCounter>();
        counter.IngredientSprites = {"coin", "Icon_STARFISH_big", "starfish_small", "teacup"};
        engine::Image* icon = nullptr;
        if (c.iconChild) {
            // The counter finds its icon by the child's name, so the child must be called exactly
            // kIconChild.
            icon = &engine::GameObject::Create(TargetCounter::kIconChild, object.transform())
                        .AddComponent<engine::Image>();
            icon->SetSprite("plain");
        }
        // Kind and sprites have to be set before ShowValue, since that call does the painting.
        counter.IngredientId = c.kind;
        counter.ShowValue("4");
        if (icon) {
            EXPECT_EQ(icon->sprite(), c.sprite);
        }
        // An empty string begins with its terminator, so this is false for the cases that expect
        // no error.
        if (*c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        } else {
            EXPECT_EQ(log.Count(engine::LogType::Error), 0);
        }
    }
}

TEST_F(TargetCounterTest, ColourCounterPaintsEveryPainterBelowItInactiveOnesToo) {
    engine::GameObject& object = engine::GameObject::Create("ColorCounter");
    auto& counter = object.AddComponent<TargetCounterColor>();
    std::vector<engine::Image*> images;
    // One child stays active and one is switched off; a search limited to active objects would
    // miss the second.
    for (bool active : {true, false}) {
        engine::GameObject& child = engine::GameObject::Create("Paint", object.transform());
        engine::Image& image = child.AddComponent<engine::Image>();
        // Half transparent, to show that painting replaces the colour but keeps the image's own
        // alpha.
        image.SetColor({1.0f, 1.0f, 1.0f, 0.5f});
        child.AddComponent<SetSpriteColor>().target = SetSpriteColor::Target::Image;
        child.SetActive(active);
        images.push_back(&image);
    }
    counter.SetColor(ItemColor::Blue);
    EXPECT_EQ(counter.color(), ItemColor::Blue);
    const engine::Color blue = RealColors::Get(ItemColor::Blue);
    for (const engine::Image* image : images) {
        EXPECT_FLOAT_EQ(image->color().r, blue.r);
        EXPECT_FLOAT_EQ(image->color().b, blue.b);
        EXPECT_FLOAT_EQ(image->color().a, 0.5f);
    }
}

} // namespace
