/*
 * Checks when the animated children of a story item show, hide or go away, and which state a
 * skeleton trigger plays. What has been played is stored as flags in the user data, so the tests
 * either write a flag and refresh, or play something and read the flag back. A shared fixture
 * gives one item three animated children, and the skeleton test builds its own objects from
 * animation data it loads as text.
 */
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"

#include "profile/UserData/UserDataHandler.h"
#include "story/Items/GenericOperation.h"
#include "story/Items/SpineAnimationTrigger.h"
#include "story/Items/TaskItemUpgration.h"
#include "tests/story/ItemsFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Shine is the plain case, Steam depends on Shine, and Puff destroys itself after two seconds.
// Flags are named after the item id and the key, such as "Counter-Shine".
class ItemAnimationsTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        // No bundle for the saved option: the first frame keeps these children.
        item = &MakeItem("CounterItem", "Counter", 1);
        for (const char* key : {"Shine", "Steam", "Puff"}) {
            engine::GameObject& go = engine::GameObject::Create(key, item->transform());
            // The reference is used only within this round, because the next emplace_back may move
            // the elements.
            ItemAnimationKv& animation = item->TriggerableAnimations.emplace_back();
            animation.Key = key;
            animation.animator = &go.AddComponent<engine::Animator>();
        }
        // RemoteTrigger holds the key of a sibling, so it has to match the text given to Shine
        // above.
        item->TriggerableAnimations[1].RemoteTrigger = "Shine";
        item->TriggerableAnimations[2].DestroyAuto = true;
        item->TriggerableAnimations[2].DestroyTime = 2.0f;
    }

    // Goes by position in the list, which shifts once an entry is removed.
    engine::GameObject& Object(int index) { return item->TriggerableAnimations.at(index).animator->gameObject(); }
    void RefreshAll() {
        for (ItemAnimationKv& animation : item->TriggerableAnimations)
            item->RefreshAnimItem(animation);
    }

    TaskItemUpgration* item = nullptr;
    engine::LogRecorder quiet;
};

} // namespace

TEST_F(ItemAnimationsTest, RemoteTriggerKeepsAnAnimationUntilItsSiblingHasPlayed) {
    UserDataHandler::SetInt("Counter-Steam", 1);
    RefreshAll();
    // Steam has played, but it stays visible until the animation it points to has its flag as
    // well.
    EXPECT_TRUE(Object(1).activeSelf()); // its own flag is set, Shine's is not
    EXPECT_FALSE(item->TriggerableAnimations[1].Disabled);

    UserDataHandler::SetInt("Counter-Shine", 1);
    RefreshAll();
    EXPECT_FALSE(Object(0).activeSelf());
    EXPECT_FALSE(Object(1).activeSelf());
    EXPECT_TRUE(item->TriggerableAnimations[1].Disabled);
    // Puff has no flag, so the same refresh leaves it showing.
    EXPECT_TRUE(Object(2).activeSelf());
}

TEST_F(ItemAnimationsTest, DoneEventStoresThePlayedFlag) {
    item->ResetAnimOnDone();
    item->ResetAnimOnDone(); // listeners are replaced, not added
    // The fixture adds just an Animator to each child, so this component comes from
    // ResetAnimOnDone.
    auto* operation = Object(0).GetComponent<GenericOperation>();
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->m_OnDoIt.Count(), 1u);
    // Running the operation stands in for the end of the animation: it stores the flag and hides
    // this object, and Steam's flag still reads 0.
    operation->DoIt();
    EXPECT_EQ(UserDataHandler::GetInt("Counter-Shine"), 1);
    EXPECT_FALSE(Object(0).activeSelf());
    EXPECT_EQ(UserDataHandler::GetInt("Counter-Steam"), 0);
}

TEST_F(ItemAnimationsTest, AnimateItemMatchesKeysAsideFromCaseAndBlanks) {
    // Object and animator are both switched off first, so the checks prove that AnimateItem turns
    // on each of them.
    Object(0).SetActive(false);
    item->TriggerableAnimations[0].animator->SetEnabled(false);
    item->AnimateItem("  sHINE \t");
    EXPECT_TRUE(Object(0).activeSelf());
    EXPECT_TRUE(item->TriggerableAnimations[0].animator->enabled());
    item->AnimateItem("Shin"); // no such key: nothing happens
    EXPECT_EQ(item->TriggerableAnimations.size(), 3u);

    RunFrames(1);
    item->AnimateItem("puff");
    // A Ref can be asked whether its object still exists; a plain reference would dangle after the
    // destruction.
    const engine::Ref<engine::GameObject> puff(Object(2));
    // 1.5 seconds is short of Puff's DestroyTime of 2, and one more second makes 2.5, which is
    // past it.
    RunFor(1.5f);
    EXPECT_TRUE(puff.IsValid());
    RunFor(1.0f);
    EXPECT_FALSE(puff.IsValid());
    // The entry leaves the list together with its object, so no entry keeps a pointer to a
    // destroyed animator.
    ASSERT_EQ(item->TriggerableAnimations.size(), 2u);
    EXPECT_EQ(item->TriggerableAnimations[1].Key, "Steam");
}

TEST_F(ItemsTest, SkeletonTriggerPlaysItsStates) {
    ASSERT_EQ(engine::AnimationLibrary::LoadText(
                  R"({"skeletons": {"Item": {"animations": {"animation": 1.5, "idle": 2.0, "loop": 1.0}}}})", "test"),
              0);
    using State = SpineAnimationTrigger::ZLTAnimState;
    struct Case {
        bool independent;
        bool played;
        const char* current; // on track 0 after Start; "" for nothing
    };
    // The order matters for the last two cases. Both are independent and share the id "Counter2",
    // so the unplayed one must run before the played one stores its flag. The first two have the
    // object name in their id and do not affect each other.
    const Case cases[] = {
        {false, false, "idle"}, // not played: shows initialState
        {false, true, "loop"},  // played: animStateAfter
        {true, false, ""},      // independent without the story controller: nothing plays
        {true, true, "loop"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        engine::GameObject& go = engine::GameObject::Create("Steam" + std::to_string(n++));
        engine::GameObject& body = engine::GameObject::Create("Body", go.transform());
        auto& skeleton = body.AddComponent<engine::SkeletonAnimation>();
        skeleton.skeletonDataAsset = "Item";
        skeleton.Initialize();
        auto& trigger = go.AddComponent<SpineAnimationTrigger>();
        trigger.Independant = c.independent;
        trigger.ParentId = "Counter2";
        trigger.initialState = State::idle;
        trigger.animState = State::animation;
        trigger.animStateAfter = State::loop;
        EXPECT_EQ(trigger.GetAnimId(), c.independent ? "Counter2" : "Counter2" + go.GetName());
        // Must be stored before the frame below, in which Start reads it. For the second case the
        // full name is "Counter2Steam1ItemAnim".
        if (c.played)
            UserDataHandler::SetInt(trigger.GetAnimId() + "ItemAnim", 1);
        RunFrames(1);
        // Track 0 has no entry when nothing plays, and the next line turns that into "".
        const auto entry = skeleton.state().GetCurrent(0);
        EXPECT_EQ(entry ? entry->animationName() : "", c.current);
    }

    // Played by hand: the main state now, the after state queued behind it, looping.
    engine::GameObject& go = engine::GameObject::Create("Oven");
    auto& skeleton = engine::GameObject::Create("Body", go.transform()).AddComponent<engine::SkeletonAnimation>();
    skeleton.skeletonDataAsset = "Item";
    skeleton.Initialize();
    auto& trigger = go.AddComponent<SpineAnimationTrigger>();
    trigger.animState = State::animation;
    trigger.animStateAfter = State::loop;
    // Called without running a frame first, so the main state has to begin within the call itself.
    trigger.PlayAnimation();
    EXPECT_EQ(skeleton.state().GetCurrent(0)->animationName(), "animation");
    EXPECT_TRUE(log.Contains("animation"));
    // "animation" lasts 1.5 seconds, so after 2 seconds the queued state has taken over.
    RunFor(2.0f);
    ASSERT_NE(skeleton.state().GetCurrent(0), nullptr);
    EXPECT_EQ(skeleton.state().GetCurrent(0)->animationName(), "loop");
    EXPECT_TRUE(skeleton.state().GetCurrent(0)->loop);
}
