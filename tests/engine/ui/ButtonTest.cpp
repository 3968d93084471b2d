/*
 * Covers what a button does when pressed and how it shows its state. Click listeners come in two
 * parts: persistent ones, wired from data or added as such, and runtime ones that RemoveAll can
 * drop. Press runs both after checking that the button may react, while Raise runs them without
 * that check. The tint test drives the button with injected mouse input over several frames and
 * reads the colour from the drawn items.
 */
#include "engine/ui/Button.h"

#include "engine/data/Instantiate.h"
#include "engine/runtime/Behaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include "tests/engine/UIFixture.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

class ButtonTest : public UITest {
protected:
    // Creates the shared canvas on the first call and reuses it afterwards, so a test must call
    // this before it touches canvas. The Image goes on the same object as the Button and gives it
    // something to tint and hit.
    Button& MakeButton(const std::string& name) {
        if (!canvas)
            canvas = &MakeCanvas();
        Image& image = MakeImage(*canvas, name, 100, 100, 300, 200);
        return image.gameObject().AddComponent<Button>();
    }

    Canvas* canvas = nullptr;
};

// A component whose method data can call by name.
class Counter : public Behaviour {
    ENGINE_OBJECT(Counter, Behaviour)

public:
    int presses = 0;
    void Count() { ++presses; }
};
// The registered string is what the method field of an onClickCalls entry is matched against.
ENGINE_REGISTER(Counter) { type.Method("Count", &Counter::Count); }

} // namespace

TEST_F(ButtonTest, PersistentListenersSurviveRemoveAll) {
    Button& button = MakeButton("Play");
    std::vector<std::string> calls;
    button.onClick.AddPersistent([&calls] { calls.push_back("wired"); });
    button.onClick.Add([&calls] { calls.push_back("runtime"); });

    // Drops "runtime" and keeps "wired"; the replacement added next runs after the persistent
    // listener.
    button.onClick.RemoveAll();
    button.onClick.Add([&calls] { calls.push_back("replacement"); });
    EXPECT_TRUE(button.Press());
    EXPECT_EQ(calls, (std::vector<std::string>{"wired", "replacement"}));
    EXPECT_EQ(button.onClick.PersistentCount(), 1u);
}

// Calls authored in data become the persistent part at Awake, in every copy, aimed at the copy's
// own targets; an unknown method is reported once and skipped.
TEST_F(ButtonTest, DataWiredCallsBecomePersistentListeners) {
    Button& button = MakeButton("Template");
    Counter& counter = button.gameObject().AddComponent<Counter>();
    // The calls are filled in before the object is copied, so the copy already holds them when it
    // wakes.
    button.onClickCalls.push_back({Ref<Component>(counter), "Count"});
    button.onClickCalls.push_back({Ref<Component>(counter), "Missing"});
    GameObject& copy = Instantiate(button.gameObject(), canvas->transform());
    EXPECT_TRUE(log.Contains("Button 'Template(Clone)': the click call 'Missing' has no such method on "
                             "'Template(Clone)'; it is skipped."));

    Button& copied = *copy.GetComponent<Button>();
    // Clears the runtime listeners, so the press counted below can only come from a persistent
    // one.
    copied.onClick.RemoveAll();
    copied.Press();
    EXPECT_EQ(copy.GetComponent<Counter>()->presses, 1);
    EXPECT_EQ(counter.presses, 0) << "the copy's call goes to the copy";
}

// Press honours interactable, activity and CanvasGroups; Raise is unconditional, as the
// original's Invoke.
TEST_F(ButtonTest, PressNeedsAnActiveInteractableButton) {
    Button& button = MakeButton("Buy");
    int clicks = 0;
    button.onClick.Add([&clicks] { ++clicks; });
    struct Case {
        const char* name;
        std::function<void()> setUp;
        bool presses;
    };
    // The group sits on the canvas, above the button, so its flag has to reach the button from an
    // ancestor.
    CanvasGroup& group = canvas->gameObject().AddComponent<CanvasGroup>();
    const Case cases[] = {
        {"plain", [] {}, true},
        {"not interactable", [&] { button.SetInteractable(false); }, false},
        {"disabled", [&] { button.SetEnabled(false); }, false},
        {"inactive", [&] { button.gameObject().SetActive(false); }, false},
        {"group not interactable", [&] { group.interactable = false; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case leaves its change behind, so everything is switched back on before the next
        // one is set up. Without this, "disabled" would still carry the effect of "not
        // interactable".
        button.SetInteractable(true);
        button.SetEnabled(true);
        button.gameObject().SetActive(true);
        group.interactable = true;
        c.setUp();
        clicks = 0;
        EXPECT_EQ(button.Press(), c.presses);
        EXPECT_EQ(clicks, c.presses ? 1 : 0);
        button.onClick.Raise();
        // Raise adds one call in both kinds of case: from 1 to 2 after a press that went through,
        // from 0 to 1 after a refused one.
        EXPECT_EQ(clicks, c.presses ? 2 : 1);
    }
}

// The colour tint shows the state on the target graphic: pressed while held, disabled when not
// interactable (also through a CanvasGroup), fading over the block's duration.
TEST_F(ButtonTest, ColorTintFollowsTheState) {
    Button& button = MakeButton("Tinted");
    // With no fade the tint reaches its colour at once, so the first checks can compare exact
    // colours.
    button.colors.fadeDuration = 0.0f;
    const Vector2 at = Center(*button.GetComponent<RectTransform>());
    RunFrames(1);
    EXPECT_EQ(ItemsOf("Tinted").at(0).color, button.colors.normalColor);

    Input::InjectMouseMove(at);
    Input::InjectMouseButton(0, true);
    RunFrames(2);
    EXPECT_EQ(button.currentSelectionState(), SelectionState::Pressed);
    EXPECT_EQ(ItemsOf("Tinted").at(0).color, button.colors.pressedColor);
    Input::InjectMouseButton(0, false);
    RunFrames(1);
    EXPECT_EQ(button.currentSelectionState(), SelectionState::Selected) << "a pressed button stays selected";

    canvas->gameObject().AddComponent<CanvasGroup>().interactable = false;
    RunFrames(1);
    EXPECT_EQ(ItemsOf("Tinted").at(0).color, button.colors.disabledColor);

    // Set while the button still shows the disabled tint, so that the change back is the one that
    // fades.
    button.colors.fadeDuration = 0.5f;
    canvas->GetComponent<CanvasGroup>()->interactable = true;
    RunFrames(1); // the fade starts here, from the disabled tint
    RunFor(0.25f);
    const Color halfway = ItemsOf("Tinted").at(0).color;
    // Half of the 0.5 second fade has passed, so the alpha lies strictly between both ends.
    EXPECT_GT(halfway.a, button.colors.disabledColor.a);
    EXPECT_LT(halfway.a, 1.0f);
    // Brings the total to 0.75 seconds, past the end of the fade. The target is the selected
    // colour because the earlier press left the button selected.
    RunFor(0.5f);
    EXPECT_EQ(ItemsOf("Tinted").at(0).color, button.colors.selectedColor);
}
