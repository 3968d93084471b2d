/*
 * Checks the clip player: how time advances and wraps, when clip events reach the components, how
 * clips replace or fade into each other, and how sampled values are written to objects. Most tests
 * build a clip in code, add it to a player under a name, start it, and then move time either by
 * hand with Advance or through real frames of 1/60 s. Probe components record the events and
 * writes they receive. Advance gives exact times in a single step, while frames are used where the
 * engine's phases, time scale or enabled state matter.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationProperties.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Receives clip events: a plain method and ones that take the event's parameter.
class AnimEventProbe : public Behaviour {
    ENGINE_OBJECT(AnimEventProbe, Behaviour)

public:
    std::vector<std::string> heard;
    void Ping() { heard.push_back("Ping"); }
    void Say(const std::string& s) { heard.push_back("Say " + s); }
    void Count(int n) { heard.push_back("Count " + std::to_string(n)); }
    // Takes the whole event and records its string only, so one method can tell several marks
    // apart.
    void Mark(const AnimationEvent& e) { heard.push_back(e.stringParameter); }
    // Stops the player from inside its own event dispatch, so the player must cope with its state
    // changing in the middle of a step.
    void StopAll() { GetComponent<Animation>()->Stop(); }
};

// Clip events name their receiver by string, so a method must be registered here to be found.
// Plain methods go through the type itself; those that take the event's string, number or whole
// record go through AnimationEvents.
ENGINE_REGISTER(AnimEventProbe) {
    type.Method("Ping", &AnimEventProbe::Ping);
    type.Method("StopAll", &AnimEventProbe::StopAll);
    AnimationEvents::Method(type, "Say", &AnimEventProbe::Say);
    AnimationEvents::Method(type, "Count", &AnimEventProbe::Count);
    AnimationEvents::Method(type, "Mark", &AnimEventProbe::Mark);
}

// A component with an animatable colour whose setter counts its calls.
class TintProbe : public Behaviour {
    ENGINE_OBJECT(TintProbe, Behaviour)

public:
    Color tint = Color::White();
    // Counted only by the setter that the property test registers; assigning `tint` directly
    // leaves it unchanged.
    int writes = 0;
};

// No methods are needed, but the type must be registered because clip curves refer to it by name.
ENGINE_REGISTER(TintProbe) {}

// Notes its callbacks in the journal, to place clip events within the frame.
class PhaseProbe : public Behaviour {
    ENGINE_OBJECT(PhaseProbe, Behaviour)

public:
    // The order of entries in the journal is the result, so all three callbacks write to the same
    // list.
    void Update() override { Journal().push_back("Update"); }
    void LateUpdate() override { Journal().push_back("LateUpdate"); }
    void Hit() { Journal().push_back("event"); }
};

ENGINE_REGISTER(PhaseProbe) { type.Method("Hit", &PhaseProbe::Hit); }

AnimationCurve Line(float t0, float v0, float t1, float v1) { return AnimationCurve::Linear(t0, v0, t1, v1); }

// x goes 0 -> 1 over one second.
std::shared_ptr<AnimationClip> MoveClip(const std::string& name, WrapMode wrap) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->wrapMode = wrap;
    clip->SetCurve("", "Transform", "localPosition.x", Line(0.0f, 0.0f, 1.0f, 1.0f));
    return clip;
}

// Marks at 0 ("a"), 0.5 ("m") and the end, 1 ("e").
std::shared_ptr<AnimationClip> MarkedClip(const std::string& name, WrapMode wrap) {
    auto clip = MoveClip(name, wrap);
    // The event's fields are time, function, string, float and int, in that order. The marks at 0
    // and 1 lie exactly on the clip's ends, where a pass is most easily counted twice or missed.
    for (auto [t, s] : {std::pair{0.0f, "a"}, std::pair{0.5f, "m"}, std::pair{1.0f, "e"}})
        clip->AddEvent({t, "Mark", s, 0.0f, 0});
    return clip;
}

class AnimationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AnimationLibrary::LoadText("{}", "empty"); // tests build their clips in code
    }

    // An object with a player (nothing plays by itself) and an event probe.
    Animation& MakePlayer(GameObject*& go) {
        // The object is handed back through the pointer and the player as the result. The probe is
        // on the same object, which is where events are delivered and where StopAll looks for the
        // player.
        go = &GameObject::Create("Player");
        go->AddComponent<AnimEventProbe>();
        auto& anim = go->AddComponent<Animation>();
        anim.playAutomatically = false;
        return anim;
    }
    // Works only for objects made with a probe, and the reference is valid only until the object
    // is destroyed.
    std::vector<std::string>& Heard(GameObject& go) { return go.GetComponent<AnimEventProbe>()->heard; }
};

TEST_F(AnimationTest, SamplingFollowsTheWrapModes) {
    struct Case {
        const char* label;
        WrapMode wrap;
        float speed;
        float startTime;
        float elapsed;
        float x;
        bool playing;
    };
    // The clip is 1 s long and x equals the clip time, so each x can be worked out directly. At
    // double speed 0.75 s becomes 1.5, which loops to 0.5; looping backwards from 0 goes to -0.25,
    // which wraps to 0.75; ping-pong at 1.25 returns to 2 - 1.25 = 0.75. Unlike a once-clip, clamp
    // forever still counts as playing at its end.
    const Case cases[] = {
        {"once, midway", WrapMode::Once, 1.0f, 0.0f, 0.25f, 0.25f, true},
        {"once, past the end: end pose, stopped", WrapMode::Once, 1.0f, 0.0f, 1.5f, 1.0f, false},
        {"default plays once", WrapMode::Default, 1.0f, 0.0f, 1.5f, 1.0f, false},
        {"once backwards from the end", WrapMode::Once, -1.0f, 1.0f, 0.25f, 0.75f, true},
        {"once backwards past the start", WrapMode::Once, -1.0f, 1.0f, 1.5f, 0.0f, false},
        {"loop, second pass", WrapMode::Loop, 1.0f, 0.0f, 1.25f, 0.25f, true},
        {"loop at double speed", WrapMode::Loop, 2.0f, 0.0f, 0.75f, 0.5f, true},
        {"loop backwards wraps to the end", WrapMode::Loop, -1.0f, 0.0f, 0.25f, 0.75f, true},
        {"ping-pong, coming back", WrapMode::PingPong, 1.0f, 0.0f, 1.25f, 0.75f, true},
        {"ping-pong, going again", WrapMode::PingPong, 1.0f, 0.0f, 2.25f, 0.25f, true},
        {"clamp forever holds the end", WrapMode::ClampForever, 1.0f, 0.0f, 3.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameObject* go = nullptr;
        Animation& anim = MakePlayer(go);
        anim.AddClip(MoveClip("Move", c.wrap), "Move");
        ASSERT_TRUE(anim.Play("Move"));
        anim["Move"]->SetSpeed(c.speed);
        anim["Move"]->SetTime(c.startTime);
        anim.Advance(c.elapsed);
        EXPECT_NEAR(go->transform().localPosition().x, c.x, 1e-5f);
        EXPECT_EQ(anim.IsPlaying("Move"), c.playing);
        EXPECT_EQ(anim.isPlaying(), c.playing);
        if (!c.playing) {
            // The object keeps the final pose although the clip's time is back at 0, so stopping
            // must not sample the clip again.
            EXPECT_EQ(anim["Move"]->time(), 0.0f); // a once-clip rewinds when it stops
        }
        DestroyImmediate(*go);
    }
}

TEST_F(AnimationTest, EventsFireOncePerPassAtTheirTime) {
    struct Case {
        const char* label;
        WrapMode wrap;
        int steps; // of 0.125 s
        std::vector<std::string> heard;
        bool playingAfter;
    };
    // Steps of 0.125 s are exact in binary, so the marks at 0.5 and 1 are met without rounding.
    // Seventeen steps are 2.125 s: the loop has begun its third pass and heard "a" again, while
    // ping-pong has just turned at 2 and would meet "m" next at 2.5. "e" and the first "a" after
    // it are separate events even when one step reaches both.
    const Case cases[] = {
        {"once: the end event fires as the clip ends", WrapMode::Once, 10, {"a", "m", "e"}, false},
        {"loop: the end of one pass, then the start of the next",
         WrapMode::Loop,
         17,
         {"a", "m", "e", "a", "m", "e", "a"},
         true},
        {"ping-pong: the turning points once each", WrapMode::PingPong, 17, {"a", "m", "e", "m", "a"}, true},
        {"clamp forever: each once, then nothing", WrapMode::ClampForever, 24, {"a", "m", "e"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameObject* go = nullptr;
        Animation& anim = MakePlayer(go);
        anim.AddClip(MarkedClip("Marked", c.wrap), "Marked");
        anim.Play("Marked");
        for (int i = 0; i < c.steps; ++i)
            anim.Advance(0.125f);
        EXPECT_EQ(Heard(*go), c.heard);
        EXPECT_EQ(anim.isPlaying(), c.playingAfter);
        DestroyImmediate(*go);
    }
}

TEST_F(AnimationTest, EventsFireInTheAnimationPhaseOfTheFrameThatReachesThem) {
    GameObject* go = nullptr;
    Animation& anim = MakePlayer(go);
    auto clip = MoveClip("Pop", WrapMode::Once);
    clip->AddEvent({0.25f, "Ping", "", 0.0f, 0});
    clip->AddEvent({0.3f, "Say", "hello", 0.0f, 0});
    clip->AddEvent({0.35f, "Count", "", 0.0f, 7});
    anim.AddClip(clip, "Pop");
    anim.Play("Pop");
    // After 14 frames the clip is still short of 0.25. The next check waits for frame 16, because
    // frame 15 lands on 0.25 itself, where float rounding could decide either way.
    RunFrames(14); // 0.233 s
    EXPECT_TRUE(Heard(*go).empty());
    RunFrames(2); // 0.267 s
    EXPECT_EQ(Heard(*go), (std::vector<std::string>{"Ping"}));
    // Frame 26 is at 0.433 s, past both remaining events, which arrive with their string and int
    // parameters.
    RunFrames(10);
    EXPECT_EQ(Heard(*go), (std::vector<std::string>{"Ping", "Say hello", "Count 7"}));
}

TEST_F(AnimationTest, ClipEventsFireBetweenUpdateAndLateUpdate) {
    GameObject& go = GameObject::Create("Phases");
    go.AddComponent<PhaseProbe>();
    auto& anim = go.AddComponent<Animation>();
    auto clip = MoveClip("Now", WrapMode::Once);
    // An event at time 0 belongs to the first frame played, so one frame is enough to see its
    // place between the two callbacks.
    clip->AddEvent({0.0f, "Hit", "", 0.0f, 0});
    anim.AddClip(clip, "Now");
    anim.Play("Now");
    RunFrames(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Update", "event", "LateUpdate"}));
}

TEST_F(AnimationTest, AnEventThatStopsThePlayerEndsItsStep) {
    GameObject* go = nullptr;
    Animation& anim = MakePlayer(go);
    auto clip = MarkedClip("Stopper", WrapMode::Loop);
    // Added last but due second: events are delivered by time, not in the order they were added.
    clip->AddEvent({0.2f, "StopAll", "", 0.0f, 0});
    anim.AddClip(clip, "Stopper");
    anim.Play("Stopper");
    anim.Advance(0.75f); // crosses a, StopAll, and would cross m
    EXPECT_EQ(Heard(*go), (std::vector<std::string>{"a"}));
    EXPECT_FALSE(anim.isPlaying());
}

TEST_F(AnimationTest, AnEventWithoutReceiverIsLoggedOnce) {
    GameObject* go = nullptr;
    Animation& anim = MakePlayer(go);
    auto clip = MoveClip("Lonely", WrapMode::Loop);
    clip->AddEvent({0.1f, "Nobody", "", 0.0f, 0});
    anim.AddClip(clip, "Lonely");
    anim.Play("Lonely");
    // One long step makes three passes over the event at 0.1, so the missing receiver is met three
    // times but reported once.
    anim.Advance(3.0f);
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_TRUE(log.Contains("AnimationEvent 'Nobody' of 'Lonely' on 'Player' has no receiver"));
}

TEST_F(AnimationTest, CrossFadeEndsOnTheNewClip) {
    GameObject* go = nullptr;
    Animation& anim = MakePlayer(go);
    anim.AddClip(MoveClip("A", WrapMode::Loop), "A");
    auto b = std::make_shared<AnimationClip>("B");
    b->wrapMode = WrapMode::Loop;
    // A constant 5 is far from anything clip A produces, so x tells which clip wrote it.
    b->SetCurve("", "Transform", "localPosition.x", AnimationCurve::Constant(0.0f, 1.0f, 5.0f));
    anim.AddClip(b, "B");
    anim.Play("A");
    anim.Advance(0.1f);
    ASSERT_TRUE(anim.CrossFade("B", 0.2f));
    anim.Advance(0.05f);
    EXPECT_TRUE(anim.IsPlaying("A"));
    EXPECT_TRUE(anim.IsPlaying("B"));
    // 0.05 s of a 0.2 s fade gives a weight of 0.25.
    EXPECT_NEAR(anim["B"]->weight(), 0.25f, 1e-5f);
    // The position is not blended: a mix would give 0.75 * 0.15 + 0.25 * 5 = 1.3625. The clip with
    // the larger weight is the one whose value remains.
    EXPECT_NEAR(go->transform().localPosition().x, 0.15f, 1e-5f); // A still weighs more
    anim.Advance(0.1f);
    // The fade is at 0.15 / 0.2 = 0.75, so B now outweighs A and its value is taken whole.
    EXPECT_NEAR(go->transform().localPosition().x, 5.0f, 1e-5f); // B has the last word
    anim.Advance(0.1f);
    // At 0.25 s the fade is over: the old clip is stopped and rewound, and the new one stays at
    // full weight.
    EXPECT_FALSE(anim.IsPlaying("A"));
    EXPECT_TRUE(anim.IsPlaying("B"));
    EXPECT_EQ(anim["B"]->weight(), 1.0f);
    EXPECT_EQ(anim["A"]->time(), 0.0f);
}

TEST_F(AnimationTest, AMissingClipIsNotPlayingAndIsLoggedOnce) {
    GameObject* go = nullptr;
    Animation& anim = MakePlayer(go);
    anim.AddClip(MoveClip("A", WrapMode::Loop), "A");
    anim.Play("A");
    EXPECT_FALSE(anim.IsPlaying("Nope"));
    // Asking about an unknown clip is silent and gives null; only the attempts to play one are
    // logged.
    EXPECT_EQ(anim["Nope"], nullptr);
    EXPECT_FALSE(anim.Play("Nope"));
    EXPECT_FALSE(anim.Play("Nope"));
    EXPECT_FALSE(anim.CrossFade("Nope", 0.2f));
    EXPECT_TRUE(anim.IsPlaying("A"));          // untouched
    // Counted before the failing AddClip below, so whatever that call logs does not enter the
    // total.
    EXPECT_EQ(log.Count(LogType::Warning), 2); // one for Play, one for CrossFade
    EXPECT_TRUE(log.Contains("Animation.Play: 'Player' has no clip 'Nope'"));
    // With a name alone the clip is taken from the library, which holds none here. The failure
    // must not leave an empty entry in the player.
    EXPECT_FALSE(anim.AddClip("NotInTheLibrary"));
    EXPECT_EQ(anim.GetClipCount(), 1);
}

TEST_F(AnimationTest, PlayKeepsAPlayingClipsTimeAndRestartsAStoppedOne) {
    GameObject* go = nullptr;
    Animation& anim = MakePlayer(go);
    anim.AddClip(MoveClip("A", WrapMode::Loop), "A");
    anim.AddClip(MoveClip("B", WrapMode::Loop), "B");
    anim.Play("A");
    anim.Advance(0.3f);
    anim.Play("A");
    // Calling Play again on a running clip does not restart it, so callers may repeat the request
    // each frame.
    EXPECT_NEAR(anim["A"]->time(), 0.3f, 1e-6f);
    anim.Play("B"); // same layer: A stops and rewinds
    EXPECT_FALSE(anim.IsPlaying("A"));
    EXPECT_EQ(anim["A"]->time(), 0.0f);
    // The layer belongs to the clip's state in this player, and decides which clips a plain Play
    // stops.
    anim["A"]->layer = 1;
    anim.Play("A");
    EXPECT_TRUE(anim.IsPlaying("B")); // another layer is left alone
    // StopAll ignores layers, so A ends although it is on layer 1 and B was already playing.
    anim.Play("B", PlayMode::StopAll);
    EXPECT_FALSE(anim.IsPlaying("A"));
}

TEST_F(AnimationTest, ClipsRunInGameTime) {
    GameObject* go = nullptr;
    Animation& anim = MakePlayer(go);
    anim.AddClip(MoveClip("A", WrapMode::Loop), "A");
    anim.Play("A");
    RunFrames(30);
    EXPECT_NEAR(anim["A"]->time(), 0.5f, 1e-4f);
    // Frames still run at a time scale of 0, but game time stands still and the clip with it.
    Time::SetTimeScale(0.0f);
    RunFrames(30);
    EXPECT_NEAR(anim["A"]->time(), 0.5f, 1e-4f);
    anim.unscaledTime = true; // panels that animate while the game is paused
    // 15 frames add 0.25 s of unscaled time to the 0.5 s already played.
    RunFrames(15);
    EXPECT_NEAR(anim["A"]->time(), 0.75f, 1e-4f);
    Time::SetTimeScale(1.0f);
}

TEST_F(AnimationTest, ADisabledPlayerHoldsStillButSamplesByHand) {
    GameObject* go = nullptr;
    Animation& anim = MakePlayer(go);
    anim.AddClip(MoveClip("A", WrapMode::Once), "A");
    anim.Play("A");
    anim.SetEnabled(false);
    RunFrames(20);
    EXPECT_EQ(anim["A"]->time(), 0.0f);
    // Being disabled only suspends the advance: the clip still counts as playing.
    EXPECT_TRUE(anim.IsPlaying("A"));
    anim["A"]->SetTime(0.4f);
    // Sample writes the pose for the state's current time without advancing it, so it works on a
    // disabled player.
    anim.Sample();
    EXPECT_NEAR(go->transform().localPosition().x, 0.4f, 1e-5f);
    EXPECT_TRUE(anim.SampleAt("A", 0.9f)); // any clip at any time, playing or not
    EXPECT_NEAR(go->transform().localPosition().x, 0.9f, 1e-5f);
    EXPECT_FALSE(anim.SampleAt("Nope", 0.9f));
    // Stop rewinds the clip from 0.4. Without it Play would keep that time, and six frames later
    // the clip would be at 0.5 and not at 0.1.
    anim.Stop();
    anim.Play("A"); // Play switches the player on
    EXPECT_TRUE(anim.enabled());
    RunFrames(6);
    EXPECT_NEAR(anim["A"]->time(), 0.1f, 1e-4f);
}

TEST_F(AnimationTest, TheDefaultClipPlaysAutomaticallyWhenThePlayerWakes) {
    // The player refers to its clips by name, so the library must hold them before the player
    // wakes.
    AnimationLibrary::Add(std::shared_ptr<const AnimationClip>(MoveClip("Idle", WrapMode::Loop)));
    AnimationLibrary::Add(std::shared_ptr<const AnimationClip>(MoveClip("Hop", WrapMode::Once)));
    GameObject& go = GameObject::Create("Auto");
    // The object is inactive while the component is added, which leaves time to set `clip` and
    // `clips` before the player wakes and reads them.
    go.SetActive(false);
    auto& anim = go.AddComponent<Animation>();
    anim.clip = "Idle";
    anim.clips = {"Hop"};
    go.SetActive(true);
    // The default clip counts too, although it is not in `clips`.
    EXPECT_EQ(anim.GetClipCount(), 2);
    EXPECT_TRUE(anim.IsPlaying("Idle"));
    EXPECT_EQ(anim.defaultState(), anim["Idle"]);
    // Switching the player off and on does not restart what plays.
    anim.Advance(0.3f);
    anim.SetEnabled(false);
    anim.SetEnabled(true);
    EXPECT_NEAR(anim["Idle"]->time(), 0.3f, 1e-6f);
    // Names given after the player woke are added at their first use; removing one drops it.
    anim.clips.push_back("Hop2");
    // The name was put in `clips` before the library had the clip; it is resolved only when Play
    // asks for it.
    AnimationLibrary::Add(std::shared_ptr<const AnimationClip>(MoveClip("Hop2", WrapMode::Once)));
    EXPECT_TRUE(anim.Play("Hop2"));
    anim.RemoveClip("Hop");
    // Idle and Hop2 remain. RemoveClip also takes the name out of `clips`, so a later lookup by
    // name does not bring it back.
    EXPECT_EQ(anim.GetClipCount(), 2);
    EXPECT_EQ(anim.clips, (std::vector<std::string>{"Hop2"}));
}

TEST_F(AnimationTest, RegisteredPropertiesAreWrittenOncePerSample) {
    // Clips address the colour as "tint" plus a channel, but the setter takes a whole colour. The
    // getter supplies the channels that no curve drives.
    AnimationProperties::RegisterColor(
        "TintProbe", "tint", [](Component& c) { return static_cast<TintProbe&>(c).tint; },
        [](Component& c, const Color& v) {
            auto& p = static_cast<TintProbe&>(c);
            p.tint = v;
            ++p.writes;
        });
    GameObject* go = nullptr;
    Animation& anim = MakePlayer(go);
    GameObject& child = GameObject::Create("Glow", go->transform());
    auto& probe = child.AddComponent<TintProbe>();
    auto clip = std::make_shared<AnimationClip>("Fade");
    clip->SetCurve("Glow", "TintProbe", "tint.a", Line(0.0f, 1.0f, 1.0f, 0.0f));
    clip->SetCurve("Glow", "TintProbe", "tint.r", Line(0.0f, 1.0f, 1.0f, 0.5f));
    // Constant tangents make a switch: 1 until 0.5 and 0 from there on, so the child is active at
    // 0.25 and inactive at 0.75.
    AnimationCurve shown({Keyframe(0.0f, 1.0f), Keyframe(0.5f, 0.0f)});
    shown.SetTangents(CurveInterpolation::Constant);
    clip->SetCurve("Glow", "GameObject", "active", shown);
    clip->SetCurve("", "TintProbe", "tint.a", Line(0.0f, 0.0f, 1.0f, 1.0f)); // there is none on the root
    anim.AddClip(clip, "Fade");
    anim.Play("Fade");
    anim.Advance(0.25f);
    // Two curves drive this colour, but their channels are gathered into one write. At 0.25, alpha
    // is 1 - 0.25 = 0.75 and red is 1 - 0.5 * 0.25 = 0.875.
    EXPECT_EQ(probe.writes, 1);
    EXPECT_NEAR(probe.tint.a, 0.75f, 1e-5f);
    EXPECT_NEAR(probe.tint.r, 0.875f, 1e-5f);
    EXPECT_EQ(probe.tint.g, 1.0f); // channels the clip leaves alone keep their value
    EXPECT_TRUE(child.activeSelf());
    anim.Advance(0.5f);
    EXPECT_FALSE(child.activeSelf());
    // A third sample, so that a warning repeated on each sample would show in the count.
    anim.Advance(0.1f);
    EXPECT_EQ(log.Count(LogType::Warning), 1); // the missing root component, once
    EXPECT_TRUE(log.Contains("Animation: clip 'Fade' animates a TintProbe on 'Player', which has none"));
}

} // namespace
