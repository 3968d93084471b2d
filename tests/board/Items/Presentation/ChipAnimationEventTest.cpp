/*
 * Drives a clip player through three short clips whose events name functions, and checks what the
 * component on the same object does when each event fires. The object is watched through a Ref,
 * because the last clip destroys it while the test is still looking.
 */
#include "board/Items/Presentation/ChipAnimationEvent.h"

#include "engine/EngineFixture.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"

#include <gtest/gtest.h>

namespace {

class ChipAnimationEventTest : public EngineTest {};

// Clip events reach the component by name: the withdrawn "DestroySelf" only complains, while
// "DestroyIt" removes the object and "PlayAnimation" cross-fades to another clip.
TEST_F(ChipAnimationEventTest, ClipEventsCallItByName) {
    engine::AnimationLibrary::LoadText(R"({"clips": {
        "Old": {"length": 0.2, "events": [{"time": 0.1, "function": "DestroySelf"}]},
        "Next": {"length": 0.2, "events": [{"time": 0.1, "function": "PlayAnimation", "string": "Last"}]},
        "Last": {"length": 0.5, "events": [{"time": 0.1, "function": "DestroyIt"}]}
    }})",
                                       "test.json");
    engine::GameObject& go = engine::GameObject::Create("Chip");
    go.AddComponent<ChipAnimationEvent>();
    auto& player = go.AddComponent<engine::Animation>();
    player.playAutomatically = false;
    player.clips = {"Old", "Next", "Last"};
    const engine::Ref<engine::GameObject> chip(go);

    // The event at 0.1 s and the clip's end at 0.2 s both fall inside 0.3 s, so the complaint is
    // logged and the object must still exist.
    player.Play("Old");
    RunFor(0.3f);
    EXPECT_TRUE(log.Contains(ChipAnimationEvent::kDontUse));
    ASSERT_TRUE(chip.IsValid());
    EXPECT_FALSE(chip.Get()->IsDestroying());

    chip.Get()->GetComponent<engine::Animation>()->Play("Next");
    RunFor(0.15f);
    EXPECT_TRUE(chip.Get()->GetComponent<engine::Animation>()->IsPlaying("Last"));
    // "Last" takes over at about 0.1 s, so its own event comes due near 0.2 s. By 0.45 s the
    // object is gone and only the Ref may be asked.
    RunFor(0.3f);
    EXPECT_FALSE(chip.IsValid());
}

} // namespace
