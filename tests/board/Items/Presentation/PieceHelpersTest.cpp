/*
 * Checks five small components that adjust how a piece is drawn or animated: material values,
 * sorting layer, random sprite, texture and size, and clip speed. Each test builds one object,
 * sets the component's fields, and reads the result from the renderer or the clip state. Some
 * components do their work when frames run and others when a method is called, so the tests differ
 * in whether they step time first.
 */
#include "engine/EngineFixture.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationState.h"
#include "engine/base/Random.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/Items/Presentation/AnimationSpeed.h"
#include "board/Items/Presentation/HSVSprite.h"
#include "board/Items/Presentation/SetRandomSprite.h"
#include "board/Items/Presentation/SetSortingLayer.h"
#include "board/Items/Presentation/SpriteHelper.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class PieceHelpersTest : public EngineTest {};

TEST_F(PieceHelpersTest, HSVSpriteSetsItsMaterialValuesAndLeaves) {
    engine::GameObject& go = engine::GameObject::Create("Glow");
    go.SetActive(false);
    go.AddComponent<engine::SpriteRenderer>();
    auto& shift = go.AddComponent<HSVSprite>();
    shift.hue = 0.25f;
    shift.value = 0.5f;
    go.SetActive(true);
    RunFrames(1);
    const engine::MaterialProperties& material = go.GetComponent<engine::SpriteRenderer>()->material;
    // The fallback of -1 shows up if a property was not set at all. Saturation was left at its
    // default and arrives as 1.
    EXPECT_EQ(material.GetFloat("_Hue", -1.0f), 0.25f);
    EXPECT_EQ(material.GetFloat("_Saturation", -1.0f), 1.0f);
    EXPECT_EQ(material.GetFloat("_Value", -1.0f), 0.5f);
    // The component has removed itself after handing its values over; the renderer keeps them.
    EXPECT_EQ(go.GetComponent<HSVSprite>(), nullptr);
}

TEST_F(PieceHelpersTest, SetSortingLayerPlacesTheRendererItsTypeNames) {
    const int chips = engine::SortingLayers::Add("TestChips");
    engine::GameObject& go = engine::GameObject::Create("Rocket");
    auto& sprite = go.AddComponent<engine::SpriteRenderer>();
    auto& trail = go.AddComponent<engine::TrailRenderer>();
    auto& sorting = go.AddComponent<SetSortingLayer>();
    // The object carries both renderers and the type chooses between them, so the sprite must stay
    // on layer 0 while the trail is moved.
    sorting.type = SetSortingLayer::SortingLayerType::Trail;
    sorting.sorting = {chips, 7};
    RunFrames(1); // Start applies it
    EXPECT_EQ(trail.sortingLayerID(), chips);
    EXPECT_EQ(trail.sortingOrder, 7);
    EXPECT_EQ(sprite.sortingLayerID(), 0);
    sorting.type = SetSortingLayer::SortingLayerType::Sprite;
    // Start has already run by now, so the changed type is applied through an explicit Refresh.
    sorting.Refresh();
    EXPECT_EQ(sprite.sortingLayerID(), chips);
    EXPECT_EQ(sprite.sortingOrder, 7);
}

TEST_F(PieceHelpersTest, SetRandomSpriteDrawsEachOfItsSprites) {
    // A fixed seed makes the draws repeatable. Sixty draws from three sprites leave almost no
    // chance of missing one.
    engine::Random::InitState(5);
    engine::GameObject& go = engine::GameObject::Create("Leaf");
    auto& renderer = go.AddComponent<engine::SpriteRenderer>();
    renderer.sprite = "none";
    auto& random = go.AddComponent<SetRandomSprite>();
    random.Set(); // no sprites: nothing changes
    EXPECT_EQ(renderer.sprite, "none");
    random.sprites = {"leaf_a", "leaf_b", "leaf_c"};
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        random.Set();
        seen.insert(renderer.sprite);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"leaf_a", "leaf_b", "leaf_c"}));
}

TEST_F(PieceHelpersTest, SpriteHelperHandsTheTextureAndTheSpriteSize) {
    engine::GameObject& go = engine::GameObject::Create("Hint");
    // The uneven scale makes the drawn size taller than it is wide, so the last check would notice
    // a size taken without the scale.
    go.transform().SetLocalScale({2.0f, 3.0f, 1.0f});
    auto& renderer = go.AddComponent<engine::SpriteRenderer>();
    renderer.sprite = "chip_red";
    auto& helper = go.AddComponent<SpriteHelper>();
    helper.SetTeture("hint");
    EXPECT_EQ(renderer.material.GetTexture("_Tex"), "hint");
    const engine::Vector3 size = renderer.bounds().size();
    EXPECT_EQ(renderer.material.GetVector("_Size"), engine::Vector4(size.x, size.y, size.z, 0.0f));
    EXPECT_GT(size.y, size.x); // the object's scale counts
}

TEST_F(PieceHelpersTest, AnimationSpeedRunsTheDefaultClipInRealTimeWhilePaused) {
    engine::AnimationLibrary::LoadText(R"({"clips": {"Spin": {"wrap": "Loop", "length": 2,
        "curves": [{"type": "Transform", "property": "localPosition.x", "interpolation": "linear",
                    "keys": [[0, 0], [2, 2]]}]}}})",
                                       "test.json");
    engine::GameObject& go = engine::GameObject::Create("Fan");
    go.SetActive(false);
    auto& player = go.AddComponent<engine::Animation>();
    player.clip = "Spin";
    player.playAutomatically = false;
    auto& speed = go.AddComponent<AnimationSpeed>();
    speed.speed = 2.0f;
    speed.offset = 0.25f;
    speed.realTimeScale = true;
    go.SetActive(true);
    // Paused before the first frame, so Start and all the steps after it run with scaled time
    // standing still.
    engine::Time::SetTimeScale(0.0f);
    RunFrames(1); // Start: at a quarter of the clip, then the first real-time step
    RunFor(0.5f);
    engine::Time::SetTimeScale(1.0f);
    // The offset is a share of the clip: 0.25 of 2 s gives 0.5 s. Double speed over 0.5 s plus one
    // frame adds about 1.033 s, for 1.533 s in all, which is short of the 2 s wrap.
    EXPECT_NEAR(player.GetState("Spin")->time(), 0.5f + 2.0f * (0.5f + 1.0f / 60.0f), 1e-3f);
    // The curve takes x from 0 to 2 in two seconds, so x equals the clip time. This shows the pose
    // is applied although the player itself is disabled.
    EXPECT_NEAR(go.transform().localPosition().x, player.GetState("Spin")->time(), 1e-3f);
    EXPECT_FALSE(player.enabled());
}

} // namespace
