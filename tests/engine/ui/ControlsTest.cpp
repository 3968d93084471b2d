// Toggle, Slider and InputField driven through the event system.
#include "engine/input/TypedText.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include "tests/engine/UIFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

class ControlsTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        canvas = &MakeCanvas();
    }

    Toggle& MakeToggle(const std::string& name, float x, ToggleGroup* group) {
        Image& box = MakeImage(*canvas, name, x, 100, 100, 100);
        Toggle& t = box.gameObject().AddComponent<Toggle>();
        t.graphic = Ref<Graphic>(MakeImage(box, name + "Check", 10, 10, 80, 80));
        t.toggleTransition = ToggleTransition::None;
        t.SetGroup(group);
        t.onValueChanged.Add([this, name](bool on) { changes.push_back(name + (on ? "+" : "-")); });
        return t;
    }

    void Type(KeyCode key) {
        Input::InjectKey(key, true);
        Input::InjectKey(key, false);
        RunFrames(2);
    }

    Canvas* canvas = nullptr;
    std::vector<std::string> changes;
};

} // namespace

TEST_F(ControlsTest, ToggleGroupKeepsOneOn) {
    ToggleGroup& group = MakeRect(*canvas, "Group", 0, 0, 10, 10).gameObject().AddComponent<ToggleGroup>();
    Toggle& a = MakeToggle("A", 0, &group);
    Toggle& b = MakeToggle("B", 200, &group);
    a.SetIsOn(true);
    EXPECT_EQ(changes, std::vector<std::string>{"A+"});

    Click(Center(*b.GetComponent<RectTransform>()));
    EXPECT_TRUE(b.isOn());
    EXPECT_FALSE(a.isOn());
    EXPECT_EQ(changes, (std::vector<std::string>{"A+", "A-", "B+"}));

    Click(Center(*b.GetComponent<RectTransform>())); // the last one on stays on
    EXPECT_TRUE(b.isOn());
    group.allowSwitchOff = true;
    Click(Center(*b.GetComponent<RectTransform>()));
    EXPECT_FALSE(b.isOn());
    EXPECT_TRUE(group.ActiveToggles().empty());

    // The check mark shows the state through its alpha.
    RunFrames(1);
    EXPECT_FLOAT_EQ(b.graphic->tintColor().a, 0.0f);
    a.SetIsOnWithoutNotify(true);
    EXPECT_FLOAT_EQ(a.graphic->tintColor().a, 1.0f);
}

// A slider takes its value from where it is pressed and dragged along its area, clamped to its
// bounds and rounded with wholeNumbers; the fill and handle follow.
TEST_F(ControlsTest, SliderFollowsThePointer) {
    Image& background = MakeImage(*canvas, "Volume", 100, 500, 800, 50);
    Slider& slider = background.gameObject().AddComponent<Slider>();
    RectTransform& fillArea = MakeStretched(background, "FillArea");
    RectTransform& fill = MakeStretched(fillArea, "Fill");
    RectTransform& handleArea = MakeStretched(background, "HandleArea");
    RectTransform& handle = MakeRect(handleArea, "Handle", 0, 0, 40, 50);
    slider.fillRect = Ref<RectTransform>(fill);
    slider.handleRect = Ref<RectTransform>(handle);
    slider.SetMaxValue(10);
    std::vector<float> values;
    slider.onValueChanged.Add([&values](float v) { values.push_back(v); });

    Click({300, 525}); // a quarter of the way
    EXPECT_NEAR(slider.value(), 2.5f, 1e-4f);
    EXPECT_NEAR(fill.anchorMax().x, 0.25f, 1e-5f);
    EXPECT_NEAR(handle.anchorMin().x, 0.25f, 1e-5f);

    slider.SetWholeNumbers(true);
    EXPECT_FLOAT_EQ(slider.value(), 2.0f);
    Drag({300, 525}, {1500, 525}, 4); // past the end: clamped
    EXPECT_FLOAT_EQ(slider.value(), 10.0f);
    for (float v : values)
        EXPECT_LE(v, 10.0f);

    slider.SetDirection(SliderDirection::RightToLeft);
    slider.SetValue(7);
    EXPECT_NEAR(fill.anchorMin().x, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(fill.anchorMax().x, 1.0f);

    const std::size_t before = values.size();
    slider.SetValueWithoutNotify(3);
    EXPECT_EQ(values.size(), before);
}

// A clicked field takes typed keys until Return; the limit counts characters; Escape restores
// the text it had when the edit began; pressing elsewhere ends the edit.
TEST_F(ControlsTest, InputFieldTakesTypedText) {
    Image& box = MakeImage(*canvas, "Name", 100, 100, 600, 100);
    InputField& field = box.gameObject().AddComponent<InputField>();
    Text& label = MakeStretched(box, "Text").gameObject().AddComponent<Text>();
    Text& hint = MakeStretched(box, "Placeholder").gameObject().AddComponent<Text>();
    field.textComponent = Ref<Text>(label);
    field.placeholder = Ref<Graphic>(hint);
    field.SetCharacterLimit(4);
    std::vector<std::string> ended;
    field.onEndEdit.Add([&ended](const std::string& s) { ended.push_back(s); });

    Type(KeyCode::A);
    EXPECT_EQ(field.text(), "") << "not focused yet";
    Click(Center(*box.rectTransform()));
    EXPECT_TRUE(field.isFocused());
    for (KeyCode k : {KeyCode::B, KeyCode::O, KeyCode::Alpha1, KeyCode::Space, KeyCode::Z})
        Type(k);
    EXPECT_EQ(field.text(), "bo1 ") << "cut at 4 characters";
    EXPECT_EQ(label.text(), "bo1 ");
    EXPECT_FALSE(hint.enabled());
    Type(KeyCode::Backspace);
    Type(KeyCode::Backspace);
    Type(KeyCode::Return);
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"bo"});

    Click(Center(*box.rectTransform()));
    field.AppendText("é!");
    EXPECT_EQ(field.text(), "boé!");
    Type(KeyCode::Escape);
    EXPECT_EQ(field.text(), "bo");
    EXPECT_EQ(ended, (std::vector<std::string>{"bo", "bo"}));

    Click(Center(*box.rectTransform()));
    Click({900, 1500}); // elsewhere
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ended.size(), 3u);
}

// Typed text (what the window's text-input events carry) appends as typed, capitals and
// accents included; in that frame the bare key state adds nothing, so a letter that arrives
// both as a key and as text is typed once.
TEST_F(ControlsTest, InputFieldTakesTypedTextEvents) {
    Image& box = MakeImage(*canvas, "Name", 100, 100, 600, 100);
    InputField& field = box.gameObject().AddComponent<InputField>();
    Click(Center(*box.rectTransform()));
    ASSERT_TRUE(field.isFocused());

    Input::InjectKey(KeyCode::J, true);
    TypedText::Inject("J");
    RunFrames(1);
    Input::InjectKey(KeyCode::J, false);
    TypedText::Inject("osé 2");
    RunFrames(1);
    EXPECT_EQ(field.text(), "José 2");
    Type(KeyCode::Backspace);
    EXPECT_EQ(field.text(), "José ");
}
