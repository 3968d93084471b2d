/*
 * Feeds injected mouse, key, touch and text events into the input queue and checks what the
 * queries report frame by frame. Inject calls only add to the queue; each RunFrames(1) takes one
 * snapshot, which applies queued events until one would hide a change that has not been seen yet.
 * That event and those behind it wait for a later frame, so a quick tap takes two frames to show.
 * Input state is static, so a test that runs several cases has to release what it pressed and
 * drain the queue.
 */
#include "engine/input/Input.h"

#include "engine/input/TypedText.h"

#include "tests/engine/EngineFixture.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Hooks the queue into the frame loop, so that RunFrames applies the injected events.
        Input::Install();
    }
};

// One way to press something: a mouse button or a key, read back through its own queries.
struct Device {
    const char* name;
    std::function<void(bool)> inject;
    std::function<std::string()> seen; // "d" down this frame, "h" held, "u" up this frame
};

// Builds the short form used in the tables below, in the order d, h, u; a fresh press reads "dh"
// because the input is down and held in the same frame.
std::string Flags(bool down, bool held, bool up) {
    return std::string(down ? "d" : "") + (held ? "h" : "") + (up ? "u" : "");
}

// The first two entries press the same button but read it through different queries, so the mouse
// and key views have to agree.
std::vector<Device> Devices() {
    return {
        {"mouse button 0", [](bool down) { Input::InjectMouseButton(0, down); },
         [] { return Flags(Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)); }},
        {"Mouse0 as a key", [](bool down) { Input::InjectMouseButton(0, down); },
         [] {
             return Flags(Input::GetKeyDown(KeyCode::Mouse0), Input::GetKey(KeyCode::Mouse0),
                          Input::GetKeyUp(KeyCode::Mouse0));
         }},
        {"key Space", [](bool down) { Input::InjectKey(KeyCode::Space, down); },
         [] {
             return Flags(Input::GetKeyDown(KeyCode::Space), Input::GetKey(KeyCode::Space),
                          Input::GetKeyUp(KeyCode::Space));
         }},
    };
}

} // namespace

// Each state change is seen for exactly one frame, and no change is lost: a press and a
// release queued for the same frame are seen in consecutive frames.
TEST_F(InputTest, DownHeldAndUpAreOneChangePerFrame) {
    struct Case {
        const char* name;
        std::vector<std::string> injectBeforeFrame; // 'D' press, 'U' release, in order
        std::vector<std::string> seen;              // per frame
    };
    // In the last row, frame 0 applies the press and leaves the release waiting. The new press
    // lines up behind it, so frame 1 shows the release, frame 2 the press and frame 3 the hold. In
    // "repeated press counts once" the second press changes nothing and takes up no frame.
    const Case cases[] = {
        {"tap within one frame", {"DU"}, {"dh", "u", ""}},
        {"press and hold", {"D"}, {"dh", "h", "h"}},
        {"release two frames later", {"D", "", "U"}, {"dh", "h", "u", ""}},
        {"double tap within one frame", {"DUDU"}, {"dh", "u", "dh", "u", ""}},
        {"stray release", {"U"}, {"", ""}},
        {"repeated press counts once", {"DD", "", "U"}, {"dh", "h", "u"}},
        {"press queued behind a deferred release", {"DU", "D"}, {"dh", "u", "dh", "h"}},
    };
    for (const Device& device : Devices()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(device.name) + ": " + c.name);
            // Runs for as many frames as there are expectations; those beyond the injected ones
            // get no input and show how the state settles.
            for (std::size_t frame = 0; frame < c.seen.size(); ++frame) {
                if (frame < c.injectBeforeFrame.size())
                    for (char e : c.injectBeforeFrame[frame])
                        device.inject(e == 'D');
                RunFrames(1);
                EXPECT_EQ(device.seen(), c.seen[frame]) << "frame " << frame;
            }
            // Leave the device released and the queue empty for the next case.
            device.inject(false);
            // If the case ended with the input held, the first frame shows the release and the
            // second clears it.
            RunFrames(2);
            // An event left over would shift the frames of every later case, so the test stops
            // here.
            ASSERT_EQ(Input::PendingEventCount(), 0);
        }
    }
}

TEST_F(InputTest, PositionSeenWithAPressIsWhereItHappened) {
    Input::InjectMouseMove({10.0f, 20.0f});
    Input::InjectMouseButton(0, true);
    // Queued after the press, so it has to wait; applied at once, it would make the click appear
    // at (30, 40).
    Input::InjectMouseMove({30.0f, 40.0f});
    Input::InjectMouseButton(0, false);

    RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(10.0f, 20.0f, 0.0f));
    // The waiting move and the release are applied together, so the release is seen at its own
    // position.
    RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(30.0f, 40.0f, 0.0f));
}

TEST_F(InputTest, MovesWithoutPressesMergeIntoOneFrame) {
    Input::InjectMouseMove({1.0f, 2.0f});
    // A move hides no press or release, so both are applied in one frame and the last position
    // counts.
    Input::InjectMouseMove({5.0f, 6.0f});
    RunFrames(1);
    EXPECT_EQ(Input::mousePosition(), Vector3(5.0f, 6.0f, 0.0f));
    EXPECT_EQ(Input::PendingEventCount(), 0);
}

TEST_F(InputTest, ScrollSumsOverAFrameAndResets) {
    Input::InjectMouseScroll({0.0f, 1.0f});
    Input::InjectMouseScroll({0.5f, 2.0f});
    RunFrames(1);
    // Both axes are summed: 0 + 0.5 and 1 + 2.
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0.5f, 3.0f));
    RunFrames(1);
    // The delta belongs to a single frame, unlike the position, which stays until the next move.
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0.0f, 0.0f));
}

TEST_F(InputTest, MouseIsNotATouch) {
    Input::InjectMouseMove({10.0f, 10.0f});
    Input::InjectMouseButton(0, true);
    RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
    // An index at or above touchCount throws, so callers have to check the count first.
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, TouchGoesThroughItsPhasesOnePerFrame) {
    struct Seen {
        int count;
        TouchPhase phase;
        Vector2 position;
        Vector2 delta;
    };
    // A move queued right after Began waits a frame, so the position it began at is seen.
    Input::InjectTouch(3, TouchPhase::Began, {100.0f, 200.0f});
    Input::InjectTouch(3, TouchPhase::Moved, {110.0f, 220.0f});

    std::vector<Seen> seen;
    auto record = [&seen] {
        // GetTouch would throw without a touch, so an empty frame is recorded with a count of 0.
        // The phase stored with it is a filler that the comparison below skips.
        if (Input::touchCount() == 0) {
            seen.push_back({0, TouchPhase::Canceled, {}, {}});
            return;
        }
        const Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 3);
        seen.push_back({Input::touchCount(), t.phase, t.position, t.deltaPosition});
    };
    RunFrames(1); // began
    record();
    RunFrames(1); // the move
    record();
    RunFrames(1); // nothing happened
    record();
    Input::InjectTouch(3, TouchPhase::Ended, {120.0f, 230.0f});
    RunFrames(1);
    record();
    // An ended touch is reported for one frame and is gone in the next.
    RunFrames(1);
    record();

    // Each delta is the step from the previous frame's position: (110, 220) - (100, 200) gives
    // (10, 20), and the lift at (120, 230) adds (10, 10).
    const std::vector<Seen> expected = {
        {1, TouchPhase::Began, {100.0f, 200.0f}, {0.0f, 0.0f}},
        {1, TouchPhase::Moved, {110.0f, 220.0f}, {10.0f, 20.0f}},
        {1, TouchPhase::Stationary, {110.0f, 220.0f}, {0.0f, 0.0f}},
        {1, TouchPhase::Ended, {120.0f, 230.0f}, {10.0f, 10.0f}},
        {0, TouchPhase::Canceled, {}, {}}, // lifted: gone
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(seen[i].count, expected[i].count);
        if (expected[i].count == 0)
            continue;
        EXPECT_EQ(seen[i].phase, expected[i].phase);
        EXPECT_EQ(seen[i].position, expected[i].position);
        EXPECT_EQ(seen[i].delta, expected[i].delta);
    }
    EXPECT_FALSE(Input::GetMouseButton(0)) << "touches do not drive the mouse";
}

TEST_F(InputTest, TouchThatBeginsAndEndsInOneFrameIsSeenInBoth) {
    Input::InjectTouch(0, TouchPhase::Began, {5.0f, 5.0f});
    Input::InjectTouch(0, TouchPhase::Ended, {5.0f, 5.0f});
    // The same finger lands again while its earlier end is still queued, so this touch is not seen
    // until the third frame.
    Input::InjectTouch(0, TouchPhase::Began, {7.0f, 7.0f});
    const TouchPhase expected[] = {TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began};
    for (TouchPhase phase : expected) {
        RunFrames(1);
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, phase);
    }
}

TEST_F(InputTest, InstallTwiceAppliesEventsOncePerFrame) {
    // The fixture has already installed the hook once, so this is the second call.
    Input::Install();
    Input::InjectMouseButton(0, true);
    Input::InjectMouseButton(0, false);
    RunFrames(1);
    // A second hook would start a new snapshot in the same frame and apply the release.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, AnyKeyCoversKeysAndMouseButtons) {
    Input::InjectMouseButton(2, true);
    RunFrames(1);
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_TRUE(Input::anyKey());
    RunFrames(1);
    // A button that stays held counts for anyKey but not for anyKeyDown.
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_TRUE(Input::anyKey());
    Input::InjectMouseButton(2, false);
    Input::InjectKey(KeyCode::Escape, true);
    // The release and the press belong to different inputs, so they share a frame; only changes to
    // the same input wait for each other.
    RunFrames(1);
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetMouseButtonUp(2));
}

TEST_F(InputTest, OutOfRangeButtonsAndNoneAreNeverPressed) {
    Input::InjectMouseButton(3, true);
    Input::InjectMouseButton(-1, true);
    Input::InjectKey(KeyCode::None, true);
    // These are dropped when injected and never enter the queue.
    EXPECT_EQ(Input::PendingEventCount(), 0);
    RunFrames(1);
    // Asking about a button that does not exist gives false and does not throw, unlike GetTouch
    // with a bad index.
    EXPECT_FALSE(Input::GetMouseButton(3));
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, KeyNamesRoundTripIgnoringCase) {
    // Relies on the key codes being contiguous from A to Mouse2, with a name for each value
    // between them.
    for (int k = static_cast<int>(KeyCode::A); k <= static_cast<int>(KeyCode::Mouse2); ++k) {
        const auto key = static_cast<KeyCode>(k);
        const std::string name = Input::KeyName(key);
        SCOPED_TRACE(name);
        EXPECT_EQ(Input::FindKey(name), key);
        // Lowers ASCII letters only, so the result does not depend on the locale.
        std::string lower;
        for (char c : name)
            lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        EXPECT_EQ(Input::FindKey(lower), key);
    }
    // The loop would also pass if names were swapped consistently, so one of them is pinned to its
    // text.
    EXPECT_STREQ(Input::KeyName(KeyCode::Alpha7), "Alpha7");
    // Only full names match; there are no abbreviations, and None is not offered as a key.
    EXPECT_EQ(Input::FindKey("Esc"), std::nullopt);
    EXPECT_EQ(Input::FindKey("None"), std::nullopt);
    EXPECT_EQ(Input::FindKey(""), std::nullopt);
}

// Typed text is queued like keys and seen for one frame; control characters and broken UTF-8
// bytes are dropped, so a typed name cannot carry a line break or corrupt text into a save.
TEST_F(InputTest, TypedTextIsCleanAndLastsOneFrame) {
    struct Case {
        std::string typed;
        std::string seen;
    };
    const Case cases[] = {
        {"Zoë", "Zoë"},
        {"a\nb\tc\x7f", "abc"},
        {"x\xff\xc3", "x"},                                 // a stray byte and a cut sequence
        {"\xed\xa0\x80y", "y"},                             // an encoded surrogate
        {"\xc2\x85z\xf0\x9f\x8d\x95", "z\xf0\x9f\x8d\x95"}, // C1 control dropped, emoji kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seen);
        TypedText::Inject(c.typed);
        // Typed text waits in the queue like a key press and is not visible before the next
        // snapshot.
        EXPECT_EQ(TypedText::inputString(), "") << "applied at the next frame";
        RunFrames(1);
        EXPECT_EQ(TypedText::inputString(), c.seen);
        RunFrames(1);
        // The text is not kept, so a reader that skips a frame misses it.
        EXPECT_EQ(TypedText::inputString(), "");
    }
    TypedText::Inject("\n");
    // The cleaning happens on injection, so text made up only of control characters adds no event.
    EXPECT_EQ(TypedText::PendingCount(), 0) << "nothing left to type";
}
