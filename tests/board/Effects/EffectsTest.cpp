// The effect contract: launched once, killed once complete, score labels, particle bursts, beams,
// strike and kite flights, and flying icons. Frames run on the fixed 1/60 s clock.

#include "engine/anim/AnimationLibrary.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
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
#include "board/Items/Presentation/SetSpriteColor.h"
#include "board/Items/RealColors.h"
#include "board/TestPieces.h"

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
    int launches = 0;
    bool done = false;
    void Launch() override { ++launches; }
    bool IsComplete() override { return done; }
};

ENGINE_REGISTER(CountingEffect) {}

// "Rise" is the score label's 0.5 s clip.
constexpr const char* kLibrary = R"({"clips": {"Rise": {"wrap": "Once", "length": 0.5,
    "curves": [{"path": "Label", "type": "Transform", "property": "localPosition.y", "keys": [[0, 0], [0.5, 1]]}]}}})";

class EffectsTest : public BoardContentTest {
protected:
    void SetUp() override {
        BoardContentTest::SetUp();
        engine::AnimationLibrary::LoadText(kLibrary, "test.json");
        NodeEffect::CoolDownTime = -10.0f;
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
        engine::GameObject& object = engine::GameObject::Create("Flight");
        object.transform().SetPosition(at);
        T& effect = object.AddComponent<T>();
        effect.speed = {speed, speed};
        effect.offsetDistace = {0.0f, 0.0f};
        ILiveContent::Add(effect);
        return effect;
    }

    static bool Locking(const ILiveContent& live) {
        return std::any_of(ISlotContent::gravityLockers.begin(), ISlotContent::gravityLockers.end(),
                           [&live](const engine::Ref<ILiveContent>& entry) { return entry.Get() == &live; });
    }

    // Runs frames until `done` holds (at most `limit` seconds of frames); the game time then.
    float RunUntil(const std::function<bool()>& done, float limit = 5.0f) {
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
    RunFrames(2); // its own Start plays too
    EXPECT_EQ(effect.launches, 1);
    EXPECT_TRUE(effect.isStarted);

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
    ScoreEffect& red = *ILiveContent::GetAll<ScoreEffect>().front();
    const engine::TextMesh& label = *red.label;
    EXPECT_EQ(label.text, "15");
    EXPECT_EQ(red.transform().position(), engine::Vector3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(red.transform().localScale(), engine::Vector3(2.0f, 2.0f, 2.0f));
    const engine::Color shown = RealColors::Get(ItemColor::Red);
    EXPECT_FLOAT_EQ(label.color.r, shown.r);
    EXPECT_FLOAT_EQ(label.color.a, 0.5f) << "the template's alpha stays";

    ScoreEffect::ShowScore({0.0f, 0.0f, 0.0f}, 3, ItemColor::Universal, 1.0f);
    const ScoreEffect& universal = *ILiveContent::GetAll<ScoreEffect>().back();
    EXPECT_FLOAT_EQ(universal.label->color.r, 0.2f) << "Universal keeps the template colours";

    engine::Ref<ScoreEffect> alive(red);
    const float start = engine::Time::time();
    const float gone = RunUntil([&alive] { return !alive.IsValid(); });
    EXPECT_NEAR(gone - start, 0.5f, 2.5f * kFrame);
}

TEST_F(EffectsTest, ShowScoreWithoutATemplateShowsNothingAndFindsANewOneLater) {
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
    EXPECT_FALSE(first.useAutoRandomSeed);
    EXPECT_EQ(first.randomSeed, second.randomSeed);
    EXPECT_FLOAT_EQ(effect.deathTime, start + 1.5f);
}

TEST_F(EffectsTest, LineExplosionTurnsAndCopiesItsEffectorPerSide) {
    using Tavrik::GameCore::Side;
    engine::GameObject& object = engine::GameObject::Create("Line");
    auto& effect = object.AddComponent<LineExplosionEffect>();
    engine::GameObject& beam = engine::GameObject::Create("Effector", object.transform());
    beam.AddComponent<ParticleEffect>().killAfterLifetime = false;
    beam.SetActive(false);
    ILiveContent::Add(effect);
    ASSERT_TRUE(effect.effector.IsValid());
    effect.SetSides({Side::Top, Side::Right, Side::BottomLeft});
    ASSERT_EQ(object.transform().childCount(), 3);
    EXPECT_TRUE(beam.activeSelf());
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
    NodeEffect& node = MakeFlight<NodeEffect>({0.0f, 0.0f, 0.0f}, 2.0f);
    engine::GameObject& goal = engine::GameObject::Create("Goal");
    goal.transform().SetPosition({4.0f, 0.0f, 0.0f});
    node.SetTarget(goal.transform());
    std::optional<float> reached;
    engine::Vector3 arrivedAt{0.0f, 0.0f, 0.0f}, goalAt{0.0f, 0.0f, 0.0f};
    node.onReach = [&] {
        reached = engine::Time::time();
        arrivedAt = node.transform().position();
        goalAt = goal.transform().position();
    };
    const float start = engine::Time::time();
    node.Play();
    EXPECT_TRUE(Locking(node));
    for (int i = 0; i < 10; ++i) {
        RunFrames(1);
        goal.transform().SetPosition(goal.transform().position() + engine::Vector3(0.0f, 0.1f, 0.0f));
    }
    engine::Ref<NodeEffect> alive(node);
    RunUntil([&reached] { return reached.has_value(); });
    ASSERT_TRUE(reached);
    EXPECT_NEAR(*reached - start, 0.5f, 1.5f * kFrame);
    EXPECT_LT(glm::length(arrivedAt - goalAt), 1e-4f);
    EXPECT_FALSE(ISlotContent::IsGravityLocked());
    RunFrames(2);
    EXPECT_FALSE(alive.IsValid()) << "complete once arrived (no trail, no clip)";
}

TEST_F(EffectsTest, ArrivalShowsItsChildThenCallsBackThenReleasesTheLockThenWaitsForTheTrail) {
    NodeEffect& node = MakeFlight<NodeEffect>({0.0f, 0.0f, 0.0f}, 4.0f);
    engine::GameObject& death = engine::GameObject::Create("OnDeath", node.transform());
    death.SetActive(false);
    engine::GameObject& awake = engine::GameObject::Create("OnAwake", node.transform());
    awake.SetActive(false);
    node.gameObject().AddComponent<engine::TrailRenderer>().time = 0.3f;
    node.Initialize(); // finds the trail added after registration
    node.SetTarget(engine::Vector3(1.0f, 0.0f, 0.0f));
    std::vector<std::string> order;
    node.onReach = [&] {
        order.push_back(std::string("reach") + (Locking(node) ? " locked" : "") +
                        (death.activeSelf() && !death.transform().IsChildOf(node.transform()) ? " shown" : ""));
    };
    // Parameters by value: pointers to locals that outlive the routine.
    const auto routine = [](std::vector<std::string>* notes, NodeEffect* effect) -> engine::Routine {
        notes->push_back(std::string("routine") + (Locking(*effect) ? " locked" : ""));
        co_yield engine::Yield();
        notes->push_back(std::string("routine end") + (Locking(*effect) ? " locked" : ""));
    };
    node.onReachRoutine = routine(&order, &node);
    node.Play();
    EXPECT_TRUE(awake.activeSelf());
    EXPECT_FALSE(awake.transform().IsChildOf(node.transform())) << "moved beside the effect";
    engine::Ref<NodeEffect> alive(node);
    RunUntil([&order] { return order.size() >= 2; });
    const float arrived = engine::Time::time();
    RunFrames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"reach locked shown", "routine locked", "routine end locked"}));
    EXPECT_FALSE(ISlotContent::IsGravityLocked());
    ASSERT_TRUE(alive.IsValid()) << "the trail still fades";
    RunUntil([&alive] { return !alive.IsValid(); });
    EXPECT_NEAR(engine::Time::time() - arrived, 0.3f, 3.0f * kFrame);
}

TEST_F(EffectsTest, RepaintReachesInactivePainters) {
    engine::GameObject& object = engine::GameObject::Create("Effect");
    auto& effect = object.AddComponent<CountingEffect>();
    engine::GameObject& child = engine::GameObject::Create("Hidden", object.transform());
    auto& sprite = child.AddComponent<engine::SpriteRenderer>();
    child.AddComponent<SetSpriteColor>();
    sprite.color = engine::Color(1.0f, 1.0f, 1.0f, 0.25f);
    child.SetActive(false);
    effect.Repaint(ItemColor::Blue);
    EXPECT_FLOAT_EQ(sprite.color.b, RealColors::Get(ItemColor::Blue).b);
    EXPECT_FLOAT_EQ(sprite.color.a, 0.25f);
}

TEST_F(EffectsTest, StrikeWhoseTargetDiesFliesOnToItsLastPlace) {
    NodeEffect& node = MakeFlight<NodeEffect>({0.0f, 0.0f, 0.0f}, 2.0f);
    engine::GameObject& goal = engine::GameObject::Create("Goal");
    goal.transform().SetPosition({2.0f, 1.0f, 0.0f});
    node.SetTarget(goal.transform());
    std::optional<engine::Vector3> reached; // where it arrived (it is killed soon after)
    node.onReach = [&reached, &node] { reached = node.transform().position(); };
    node.Play();
    RunFrames(5);
    goal.transform().SetPosition({3.0f, 1.0f, 0.0f});
    RunFrames(1);
    engine::Destroy(goal);
    RunUntil([&reached] { return reached.has_value(); });
    ASSERT_TRUE(reached);
    EXPECT_LT(glm::length(*reached - engine::Vector3(3.0f, 1.0f, 0.0f)), 1e-4f);
}

TEST_F(EffectsTest, KilledFlightLeavesTheLock) {
    NodeEffect& node = MakeFlight<NodeEffect>({0.0f, 0.0f, 0.0f}, 0.5f);
    node.SetTarget(engine::Vector3(5.0f, 0.0f, 0.0f));
    node.Play();
    RunFrames(3);
    ASSERT_TRUE(Locking(node));
    node.Kill();
    EXPECT_FALSE(Locking(node));
    EXPECT_FALSE(ISlotContent::IsGravityLocked());
}

TEST_F(EffectsTest, KitesTakeOffAQuarterSecondOfRealTimeApartWhileTheGameIsPaused) {
    engine::Time::SetTimeScale(0.0f);
    std::vector<NodeEffect*> kites;
    for (int i = 0; i < 3; ++i) {
        NodeEffect& kite = MakeFlight<NodeEffect>({0.0f, 0.0f, 0.0f}, 1.0f);
        kite.isKiteBomb = true;
        engine::GameObject::Create("Body", kite.transform());
        kite.SetTarget(engine::Vector3(3.0f, 0.0f, 0.0f));
        kites.push_back(&kite);
    }
    for (NodeEffect* kite : kites)
        kite->Play();
    std::vector<std::optional<float>> launched(3);
    const float start = engine::Time::realtimeSinceStartup();
    for (int frame = 0; frame < 60; ++frame) {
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
        RunUntil([&reached] { return reached.has_value(); }, 4.0f);
        ASSERT_TRUE(reached);
        EXPECT_NEAR(*reached - NodeEffect::CoolDownTime, c.seconds, 1.5f * kFrame);
        NodeEffect::CoolDownTime = -10.0f;
    }
}

TEST_F(EffectsTest, RocketFliesAtItsSpeedOntoTheTarget) {
    RocketEffect& rocket = MakeFlight<RocketEffect>({0.0f, 0.0f, 0.0f}, 6.0f);
    rocket.offsetDistace = {1.0f, 1.0f};
    rocket.SetTarget(engine::Vector3(3.0f, 0.0f, 0.0f));
    std::optional<engine::Vector3> reached; // where it arrived (it is killed soon after)
    rocket.onReach = [&reached, &rocket] { reached = rocket.transform().position(); };
    rocket.Play();
    const float start = engine::Time::time();
    const float end = RunUntil([&reached] { return reached.has_value(); });
    ASSERT_TRUE(reached);
    // Three units at six per second, against the upward nudge of one per second, on a curve.
    EXPECT_GE(end - start, 0.5f - 1e-3f);
    EXPECT_LT(end - start, 1.0f);
    EXPECT_LT(glm::length(*reached - engine::Vector3(3.0f, 0.0f, 0.0f)), 1e-4f);
}

TEST_F(EffectsTest, IconFitsTheOldBoxOnlyWhenBothSpritesHaveASize) {
    engine::Sprite small;
    small.name = "small";
    small.width = small.height = 50;
    engine::Sprite big = small;
    big.name = "big";
    big.width = big.height = 100;
    engine::Sprite empty = small;
    empty.name = "empty";
    empty.width = 0;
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
    EXPECT_FLOAT_EQ(icon.transform().localScale().x, 0.5f);
    effect.SetIcon("empty");
    effect.SetIcon("small");
    EXPECT_EQ(icon.sprite, "small");
    EXPECT_FLOAT_EQ(icon.transform().localScale().x, 0.5f) << "no box to fit with a sprite of zero size";
    EXPECT_FALSE(CollectionEffect::GetSpriteSize(nullptr));
    EXPECT_FALSE(CollectionEffect::GetSpriteSize(&empty));
    effect.SetOrder(3);
    EXPECT_EQ(icon.sortingOrder, 3);
}

TEST_F(EffectsTest, CollectedItemShowsTheIconSpriteOfItsColour) {
    engine::Sprite shape;
    shape.width = shape.height = 50;
    for (const char* name : {"plain", "red_icon", "template_icon"}) {
        shape.name = name;
        engine::SpriteCatalogue::Add(shape);
    }
    MakeCells({"#"});
    TestChip& item = Put<TestChip>(At({0, 0}), "Item");
    engine::GameObject& child = engine::GameObject::Create("Icon", item.transform());
    child.AddComponent<engine::SpriteRenderer>().sprite = "plain";
    auto& painter = child.AddComponent<SetSpriteColor>();
    painter.action = SetSpriteColor::Action::ChangeSprite;
    painter.sprites = {{ItemColor::Red, "red_icon"}};

    engine::GameObject& object = engine::GameObject::Create("Collect");
    auto& effect = object.AddComponent<CollectionEffect>();
    auto& icon = engine::GameObject::Create("Icon", object.transform()).AddComponent<engine::SpriteRenderer>();
    icon.sprite = "template_icon";
    effect.icon = engine::Ref<engine::SpriteRenderer>(icon);
    effect.SetItem(item, ItemColor::Red);
    EXPECT_EQ(icon.sprite, "red_icon");
    effect.SetItem(item, ItemColor::Unknown);
    EXPECT_EQ(icon.sprite, "plain") << "no real colour: the child's own sprite";
    TestChip& bare = Put<TestChip>(At({0, 0}), "Bare");
    effect.SetItem(bare, ItemColor::Red);
    EXPECT_EQ(icon.sprite, "plain") << "an item without an icon child changes nothing";
}

TEST_F(EffectsTest, KiteWithOnlyATargetPositionFliesToIt) {
    NodeEffect& kite = MakeFlight<NodeEffect>({0.0f, 0.0f, 0.0f}, 1.0f);
    kite.isKiteBomb = true;
    kite.SetTarget(engine::Vector3(2.0f, 0.0f, 0.0f));
    bool reached = false;
    kite.onReach = [&reached] { reached = true; };
    engine::Ref<NodeEffect> alive(kite);
    kite.Play();
    RunUntil([&reached] { return reached; }, 2.0f);
    EXPECT_TRUE(reached);
    RunFrames(2);
    EXPECT_FALSE(alive.IsValid());
}

TEST_F(EffectsTest, DestroyedContentShowsItsEffectInItsColourAndItsCellShowsTheScore) {
    Prefab("Burst", R"({"components": [{"type": "ParticleEffect"}, {"type": "SpriteRenderer"},
        {"type": "SetSpriteColor", "target": "Sprite", "action": "ChangeColor"},
        {"type": "ParticleSystem", "playOnAwake": false, "loop": false, "duration": 1}]})");
    MakeContent({"ScoreLabel", "Burst"});
    MakeCells({"##"});
    Slot::CalculateActiveSlots();
    TestChip& chip = Put<TestChip>(At({1, 0}));
    chip.paint = ItemColor::Green;
    chip.destroyingEffect = engine::Ref<IEffect>(Content::GetTemplate<IEffect>("Burst"));
    const HitContext context(At({1, 0}), HitReason::Matching);
    EXPECT_EQ(At({1, 0}).HitAndScore(&context), 10);
    ASSERT_EQ(ILiveContent::Count<ScoreEffect>(), 1u);
    const ScoreEffect& score = *ILiveContent::GetAll<ScoreEffect>().front();
    EXPECT_EQ(score.label->text, "10");
    EXPECT_EQ(score.transform().position(), At({1, 0}).transform().position());
    EXPECT_FLOAT_EQ(score.label->color.g, RealColors::Get(ItemColor::Green).g);
    EXPECT_EQ(ILiveContent::Count<ParticleEffect>(), 0u) << "the burst comes with the prepare event, a frame on";
    RunFrames(2);
    ASSERT_EQ(ILiveContent::Count<ParticleEffect>(), 1u);
    const ParticleEffect& burst = *ILiveContent::GetAll<ParticleEffect>().front();
    EXPECT_TRUE(burst.isStarted);
    EXPECT_EQ(burst.transform().position(), At({1, 0}).transform().position());
    EXPECT_FLOAT_EQ(burst.GetComponent<engine::SpriteRenderer>()->color.g, RealColors::Get(ItemColor::Green).g);
    EXPECT_EQ(At({0, 0}).HitAndScore(), 0);
    EXPECT_EQ(ILiveContent::Count<ScoreEffect>(), 1u) << "an empty cell scores nothing and shows nothing";
}

} // namespace
