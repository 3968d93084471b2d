// The effect contract: launched once, killed once complete, score labels, particle bursts, beams,
// strike and kite flights, and flying icons. Frames run on the fixed 1/60 s clock.

#include "engine/anim/AnimationLibrary.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/BoardContentFixture.h"
#include "board/Effects/CollectionEffect.h"
#include "board/Effects/IEffect.h"
#include "board/Effects/LineExplosionEffect.h"
#include "board/Effects/NodeEffect.h"
#include "board/Effects/ParticleEffect.h"
#include "board/Effects/RocketEffect.h"
#include "board/Effects/ScoreEffect.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/RealColors.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// An effect that counts its launches and is complete once told.
class CountingEffect : public IEffect {
    ENGINE_OBJECT(CountingEffect, IEffect)

public:
    // Counts calls to Launch rather than Play, so it shows whether repeated plays are filtered out
    // before they get here.
    int launches = 0;
    bool done = false;
    void Launch() override { ++launches; }
    bool IsComplete() override { return done; }
};

ENGINE_REGISTER(CountingEffect) {}

// "Rise" is the score label's 0.5 s clip.
constexpr const char* kLibrary = R"({"clips": {"Rise": {"wrap": "Once", "length": 0.5,
    "curves": [{"path": "Label", "type": "Transform", "property": "localPosition.y", "keys": [[0, 0], [0.5, 1]]}]}}})";

// Loads the score clip and prefab, and resets the static state that effects share, so that no test
// depends on the one before it.
class EffectsTest : public BoardContentTest {
protected:
    void SetUp() override {
        BoardContentTest::SetUp();
        engine::AnimationLibrary::LoadText(kLibrary, "test.json");
        // Kites share this static time of the last take-off. A value well in the past lets the
        // first kite of a test leave without waiting.
        NodeEffect::CoolDownTime = -10.0f;
        // The score template is remembered in a static; clearing it makes each test look for its
        // own.
        ScoreEffect::mainReference = nullptr;
        Prefab("ScoreLabel", R"({"components": [
            {"type": "ScoreEffect", "label": {"path": "Label", "component": "TextMesh"}},
            {"type": "Animation", "enabled": false, "playAutomatically": false},
            {"type": "ContentAnimator", "clips": [{"name": "Effect", "clip": "Rise"}]}],
          "children": [{"name": "Label", "components": [
            {"type": "TextMesh", "text": "0", "color": [0.2, 0.4, 0.6, 0.5]},
            {"type": "SetSpriteColor", "target": "Text", "action": "ChangeColor"}]}]})");
    }

    // A flight registered as a live object; not yet played.
    template <class T>
    T& MakeFlight(const engine::Vector3& at, float speed) {
        // Both values of each pair are equal, so neither the speed nor the offset can vary and
        // arrival times can be worked out. The caller still sets the target and calls Play.
        engine::GameObject& object = engine::GameObject::Create("Flight");
        object.transform().SetPosition(at);
        T& effect = object.AddComponent<T>();
        effect.speed = {speed, speed};
        effect.offsetDistace = {0.0f, 0.0f};
        ILiveContent::Add(effect);
        return effect;
    }

    // Looks for this very object among the gravity lockers, so a lock held by another effect does
    // not count.
    static bool Locking(const ILiveContent& live) {
        return std::any_of(ISlotContent::gravityLockers.begin(), ISlotContent::gravityLockers.end(),
                           [&live](const engine::Ref<ILiveContent>& entry) { return entry.Get() == &live; });
    }

    // Runs frames until `done` holds (at most `limit` seconds of frames); the game time then.
    float RunUntil(const std::function<bool()>& done, float limit = 5.0f) {
        // The condition is tested before each frame, so one that already holds costs no frame.
        // Running out of time also returns normally, which is why callers check their own flag
        // afterwards.
        for (int frame = 0; !done() && static_cast<float>(frame) * kFrame < limit; ++frame)
            RunFrames(1);
        return engine::Time::time();
    }
};

TEST_F(EffectsTest, PlayLaunchesOnceAndTheTimerKillsOnceComplete) {
    engine::GameObject& object = engine::GameObject::Create("Effect");
    auto& effect = object.AddComponent<CountingEffect>();
    ILiveContent::Add(effect);
    effect.Play();
    effect.Play();
    // Start makes a third attempt to play after the two explicit calls, and still only one launch
    // may happen.
    RunFrames(2); // its own Start plays too
    EXPECT_EQ(effect.launches, 1);
    EXPECT_TRUE(effect.isStarted);

    // The reference turns invalid once the object is gone, so the check never touches the dead
    // effect.
    engine::Ref<CountingEffect> alive(effect);
    effect.done = true;
    RunFrames(2);
    EXPECT_FALSE(alive.IsValid());

    // An effect created active starts by itself; a later Play changes nothing.
    auto& self = engine::GameObject::Create("Self").AddComponent<CountingEffect>();
    RunFrames(1);
    self.Play();
    EXPECT_EQ(self.launches, 1);

    // Without `killAfterLifetime` the creator kills it.
    auto& kept = engine::GameObject::Create("Kept").AddComponent<CountingEffect>();
    // It is complete from the beginning, so only this flag keeps the timer from killing it.
    kept.killAfterLifetime = false;
    kept.done = true;
    RunFrames(3);
    EXPECT_FALSE(kept.IsDestroyed());
}

TEST_F(EffectsTest, ShowScoreWritesPaintsScalesAndLivesAsLongAsItsClip) {
    MakeContent({"ScoreLabel"});
    ScoreEffect::ShowScore({1.0f, 2.0f, 0.0f}, 0, ItemColor::Red, 1.0f);
    EXPECT_EQ(ILiveContent::Count<ScoreEffect>(), 0u) << "a score of 0 shows nothing";

    ScoreEffect::ShowScore({1.0f, 2.0f, 0.0f}, 15, ItemColor::Red, 2.0f);
    ASSERT_EQ(ILiveContent::Count<ScoreEffect>(), 1u);
    // The score of 0 created no object, so the only live label is the one showing 15.
    ScoreEffect& red = *ILiveContent::GetAll<ScoreEffect>().front();
    const engine::TextMesh& label = *red.label;
    EXPECT_EQ(label.text, "15");
    EXPECT_EQ(red.transform().position(), engine::Vector3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(red.transform().localScale(), engine::Vector3(2.0f, 2.0f, 2.0f));
    const engine::Color shown = RealColors::Get(ItemColor::Red);
    EXPECT_FLOAT_EQ(label.color.r, shown.r);
    EXPECT_FLOAT_EQ(label.color.a, 0.5f) << "the template's alpha stays";

    ScoreEffect::ShowScore({0.0f, 0.0f, 0.0f}, 3, ItemColor::Universal, 1.0f);
    // No frame has passed since the red label was made, so both are alive and the newer one is
    // last.
    const ScoreEffect& universal = *ILiveContent::GetAll<ScoreEffect>().back();
    EXPECT_FLOAT_EQ(universal.label->color.r, 0.2f) << "Universal keeps the template colours";

    engine::Ref<ScoreEffect> alive(red);
    const float start = engine::Time::time();
    // The template names no lifetime; the label lives for the 0.5 s of its "Rise" clip, plus a few
    // frames for starting and removal.
    const float gone = RunUntil([&alive] { return !alive.IsValid(); });
    EXPECT_NEAR(gone - start, 0.5f, 2.5f * kFrame);
}

TEST_F(EffectsTest, ShowScoreWithoutATemplateShowsNothingAndFindsANewOneLater) {
    // Nothing has been loaded yet, so the lookup fails. That failure must not be remembered, or
    // the second call would show nothing either.
    ScoreEffect::ShowScore({0.0f, 0.0f, 0.0f}, 5, ItemColor::Red, 1.0f);
    EXPECT_EQ(ILiveContent::Count<ScoreEffect>(), 0u);
    MakeContent({"ScoreLabel"});
    ScoreEffect::ShowScore({0.0f, 0.0f, 0.0f}, 5, ItemColor::Red, 1.0f);
    EXPECT_EQ(ILiveContent::Count<ScoreEffect>(), 1u);
}

TEST_F(EffectsTest, ParticleBurstSharesOneSeedAndLastsItsLongestSystem) {
    engine::GameObject& object = engine::GameObject::Create("Burst");
    auto& effect = object.AddComponent<ParticleEffect>();
    auto& first = object.AddComponent<engine::ParticleSystem>();
    first.playOnAwake = false;
    // Each system lasts its duration plus its particle lifetime: 0.5 + 1.0 and 1.0 + 0.5, both 1.5
    // s. Looking at durations alone would give 1.0, and adding the largest of each would give 2.0.
    first.duration = 0.5f;
    first.startLifetimeMultiplier = 1.0f;
    auto& second = engine::GameObject::Create("Child", object.transform()).AddComponent<engine::ParticleSystem>();
    second.playOnAwake = false;
    second.duration = 1.0f;
    second.startLifetimeMultiplier = 0.5f;
    ILiveContent::Add(effect);
    const float start = engine::Time::time();
    effect.Play();
    EXPECT_TRUE(first.isPlaying());
    EXPECT_TRUE(second.isPlaying());
    // An automatic seed would override the shared one, so it has to be off for the systems to
    // match.
    EXPECT_FALSE(first.useAutoRandomSeed);
    EXPECT_EQ(first.randomSeed, second.randomSeed);
    EXPECT_FLOAT_EQ(effect.deathTime, start + 1.5f);
}

TEST_F(EffectsTest, LineExplosionTurnsAndCopiesItsEffectorPerSide) {
    using Tavrik::GameCore::Side;
    engine::GameObject& object = engine::GameObject::Create("Line");
    auto& effect = object.AddComponent<LineExplosionEffect>();
    engine::GameObject& beam = engine::GameObject::Create("Effector", object.transform());
    // The beam must not end itself, since the line effect above it decides when everything is
    // complete.
    beam.AddComponent<ParticleEffect>().killAfterLifetime = false;
    beam.SetActive(false);
    ILiveContent::Add(effect);
    // The test never assigns the effector; by now the effect has found its child by itself.
    ASSERT_TRUE(effect.effector.IsValid());
    // Three sides need three beams: the existing effector, which is switched on, and two copies of
    // it.
    effect.SetSides({Side::Top, Side::Right, Side::BottomLeft});
    ASSERT_EQ(object.transform().childCount(), 3);
    EXPECT_TRUE(beam.activeSelf());
    // Angles run counter-clockwise from the right: Right is 0, Top 90 and BottomLeft 225 degrees.
    const float angles[] = {90.0f, 0.0f, 225.0f};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(object.transform().GetChild(i).eulerAngles().z, angles[i], 1e-3f) << i;

    // Without an effector the beam is never complete, so its timer never kills it.
    auto& bare = engine::GameObject::Create("Bare").AddComponent<LineExplosionEffect>();
    ILiveContent::Add(bare);
    bare.Play();
    RunFrames(5);
    EXPECT_FALSE(bare.IsComplete());
    EXPECT_FALSE(bare.IsDestroyed());
}

TEST_F(EffectsTest, NodeFlightArrivesOnTimeFollowingItsTargetAndHoldsTheLockUntilThen) {
    // For this flight the speed is the share of the way covered per second, not units: at 2 it
    // takes 1 / 2 = 0.5 s, although the goal is 4 units away.
    NodeEffect& node = MakeFlight<NodeEffect>({0.0f, 0.0f, 0.0f}, 2.0f);
    engine::GameObject& goal = engine::GameObject::Create("Goal");
    goal.transform().SetPosition({4.0f, 0.0f, 0.0f});
    node.SetTarget(goal.transform());
    std::optional<float> reached;
    node.onReach = [&reached] { reached = engine::Time::time(); };
    const float start = engine::Time::time();
    node.Play();
    // The lock is taken inside Play, before any frame runs, so gravity cannot slip in between.
    EXPECT_TRUE(Locking(node));
    for (int i = 0; i < 10; ++i) {
        RunFrames(1);
        // Ten steps of 0.1 lift the goal to (4, 1, 0) in mid-flight. The flight has to end there
        // without taking longer.
        goal.transform().SetPosition(goal.transform().position() + engine::Vector3(0.0f, 0.1f, 0.0f));
    }
    engine::Ref<NodeEffect> alive(node);
    RunUntil([&reached] { return reached.has_value(); });
    ASSERT_TRUE(reached);
    EXPECT_NEAR(*reached - start, 0.5f, 1.5f * kFrame);
    EXPECT_LT(glm::length(node.transform().position() - goal.transform().position()), 1e-4f);
    // The lock is already gone when arrival is seen, before the effect itself is removed.
    EXPECT_FALSE(Locking(node));
    RunFrames(2);
    EXPECT_FALSE(alive.IsValid()) << "complete once arrived (no trail, no clip)";
}

TEST_F(EffectsTest, StrikeWhoseTargetDiesFliesOnToItsLastPlace) {
    NodeEffect& node = MakeFlight<NodeEffect>({0.0f, 0.0f, 0.0f}, 2.0f);
    engine::GameObject& goal = engine::GameObject::Create("Goal");
    goal.transform().SetPosition({2.0f, 1.0f, 0.0f});
    node.SetTarget(goal.transform());
    bool reached = false;
    node.onReach = [&reached] { reached = true; };
    node.Play();
    RunFrames(5);
    goal.transform().SetPosition({3.0f, 1.0f, 0.0f});
    // This frame lets the flight see the goal at its new place. Destroyed straight after the move,
    // the goal would leave (2, 1, 0) as the last place known.
    RunFrames(1);
    engine::Destroy(goal);
    RunUntil([&reached] { return reached; });
    ASSERT_TRUE(reached);
    EXPECT_LT(glm::length(node.transform().position() - engine::Vector3(3.0f, 1.0f, 0.0f)), 1e-4f);
}

TEST_F(EffectsTest, KilledFlightLeavesTheLock) {
    // At 0.5 the flight lasts 2 s, so after three frames it is certainly still in the air.
    NodeEffect& node = MakeFlight<NodeEffect>({0.0f, 0.0f, 0.0f}, 0.5f);
    node.SetTarget(engine::Vector3(5.0f, 0.0f, 0.0f));
    node.Play();
    RunFrames(3);
    ASSERT_TRUE(Locking(node));
    node.Kill();
    // Checked without running a frame: Kill itself has to release the lock. A killed flight never
    // arrives, so nothing else would, and gravity would stay locked.
    EXPECT_FALSE(Locking(node));
    EXPECT_FALSE(ISlotContent::IsGravityLocked());
}

TEST_F(EffectsTest, KitesTakeOffAQuarterSecondOfRealTimeApartWhileTheGameIsPaused) {
    // Game time stands still, so both the waiting and the take-off have to use real time.
    engine::Time::SetTimeScale(0.0f);
    std::vector<NodeEffect*> kites;
    for (int i = 0; i < 3; ++i) {
        NodeEffect& kite = MakeFlight<NodeEffect>({0.0f, 0.0f, 0.0f}, 1.0f);
        kite.isKiteBomb = true;
        // A kite tilts its first child on take-off. The test uses that tilt of 37.5 degrees as the
        // sign that it has left.
        engine::GameObject::Create("Body", kite.transform());
        kite.SetTarget(engine::Vector3(3.0f, 0.0f, 0.0f));
        kites.push_back(&kite);
    }
    for (NodeEffect* kite : kites)
        kite->Play();
    std::vector<std::optional<float>> launched(3);
    const float start = engine::Time::realtimeSinceStartup();
    for (int frame = 0; frame < 60; ++frame) {
        // Checked before the frame is run, so the first kite, which leaves inside Play, is noted
        // at 0. The others follow at 0.25 and 0.5 s, well within the 60 frames.
        for (std::size_t i = 0; i < 3; ++i)
            if (!launched[i] && std::abs(kites[i]->transform().GetChild(0).localEulerAngles().z - 37.5f) < 1e-3f)
                launched[i] = engine::Time::realtimeSinceStartup() - start;
        RunFrames(1);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(launched[i]) << i;
        EXPECT_NEAR(*launched[i], 0.25f * static_cast<float>(i), 1.5f * kFrame) << i;
    }
    engine::Time::SetTimeScale(1.0f);
}

// Two units would take less than the lower limit and are stretched to 0.5 s; twenty would take
// longer than the upper one and are cut to 2 s.
TEST_F(EffectsTest, KiteFlightTimeIsClampedBetweenHalfASecondAndTwo) {
    struct Case {
        float distance;
        float seconds;
    };
    for (const Case c : {Case{2.0f, 0.5f}, Case{20.0f, 2.0f}}) {
        SCOPED_TRACE(c.distance);
        NodeEffect& kite = MakeFlight<NodeEffect>({0.0f, 0.0f, 0.0f}, 1.0f);
        kite.isKiteBomb = true;
        engine::GameObject& goal = engine::GameObject::Create("Goal");
        goal.transform().SetPosition({c.distance, 0.0f, 0.0f});
        kite.SetTarget(goal.transform());
        std::optional<float> reached;
        kite.onReach = [&reached] { reached = engine::Time::realtimeSinceStartup(); };
        kite.Play();
        // The limit is twice the longest flight allowed, so a timeout means the kite never
        // arrived.
        RunUntil([&reached] { return reached.has_value(); }, 4.0f);
        ASSERT_TRUE(reached);
        // CoolDownTime now holds the real time at which this kite took off, so the difference is
        // the flight alone, without any waiting.
        EXPECT_NEAR(*reached - NodeEffect::CoolDownTime, c.seconds, 1.5f * kFrame);
        // Puts the shared take-off time back, so the second case starts like the first.
        NodeEffect::CoolDownTime = -10.0f;
    }
}

TEST_F(EffectsTest, RocketFliesAtItsSpeedOntoTheTarget) {
    // Here the speed is in units per second, unlike the node flight, so the distance does count.
    RocketEffect& rocket = MakeFlight<RocketEffect>({0.0f, 0.0f, 0.0f}, 6.0f);
    rocket.offsetDistace = {1.0f, 1.0f};
    rocket.SetTarget(engine::Vector3(3.0f, 0.0f, 0.0f));
    bool reached = false;
    rocket.onReach = [&reached] { reached = true; };
    rocket.Play();
    const float start = engine::Time::time();
    const float end = RunUntil([&reached] { return reached; });
    ASSERT_TRUE(reached);
    // Three units at six per second, against the upward nudge of one per second, on a curve.
    EXPECT_GE(end - start, 0.5f - 1e-3f);
    // The upper bound is loose because the path is curved and its exact length is not what is
    // tested.
    EXPECT_LT(end - start, 1.0f);
    EXPECT_LT(glm::length(rocket.transform().position() - engine::Vector3(3.0f, 0.0f, 0.0f)), 1e-4f);
}

TEST_F(EffectsTest, IconFitsTheOldBoxOnlyWhenBothSpritesHaveASize) {
    engine::Sprite small;
    small.name = "small";
    small.width = small.height = 50;
    engine::Sprite big = small;
    big.name = "big";
    big.width = big.height = 100;
    // Copied from `small`, so it keeps the height of 50; one zero side is enough to make a sprite
    // count as having no size.
    engine::Sprite empty = small;
    empty.name = "empty";
    empty.width = 0;
    // SetIcon takes only a name, so the sprites have to be in the catalogue for their sizes to be
    // found.
    for (const engine::Sprite& s : {small, big, empty})
        engine::SpriteCatalogue::Add(s);

    engine::GameObject& object = engine::GameObject::Create("Collect");
    auto& effect = object.AddComponent<CollectionEffect>();
    auto& icon = engine::GameObject::Create("Icon", object.transform()).AddComponent<engine::SpriteRenderer>();
    icon.sprite = "small";
    effect.icon = engine::Ref<engine::SpriteRenderer>(icon);
    EXPECT_EQ(effect.time, 1.0f);

    effect.SetIcon("big");
    EXPECT_EQ(icon.sprite, "big");
    // The old sprite was 50 wide and the new one is 100, so a scale of 50 / 100 keeps the icon in
    // its old box.
    EXPECT_FLOAT_EQ(icon.transform().localScale().x, 0.5f);
    // First the new sprite has no size, then the old one. Neither change can be fitted, so the
    // sprite is swapped and the scale of 0.5 is left alone.
    effect.SetIcon("empty");
    effect.SetIcon("small");
    EXPECT_EQ(icon.sprite, "small");
    EXPECT_FLOAT_EQ(icon.transform().localScale().x, 0.5f) << "no box to fit with a sprite of zero size";
    // A missing sprite and one of zero size both give no size, so callers have one case to handle
    // and never divide by zero.
    EXPECT_FALSE(CollectionEffect::GetSpriteSize(nullptr));
    EXPECT_FALSE(CollectionEffect::GetSpriteSize(&empty));
    effect.SetOrder(3);
    EXPECT_EQ(icon.sortingOrder, 3);
}

} // namespace
