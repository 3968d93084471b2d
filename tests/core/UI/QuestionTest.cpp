/*
 * Drives the question dialog through one full exchange: Ask fills the texts and labels and shows
 * the panel, Wait reports true until a button is pressed, and GetResult then gives the index of
 * that button. The dialog lives on an object of its own beside the panel, and it reaches the panel
 * through the page framework that StartUI starts. An empty answer list is the one request it turns
 * down.
 */
#include "core/UI/Question.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include "PageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The panel "Question" holds the texts and two answer buttons, each with a label.
class QuestionTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        panel = &AddPanel("Question", false, false);
        engine::GameObject& go = panel->gameObject();
        titleText = &engine::GameObject::Create("Title", go.transform()).AddComponent<engine::Text>();
        bodyText = &engine::GameObject::Create("Body", go.transform()).AddComponent<engine::Text>();
        // On an active object: the panel starts hidden, and the dialog must be `main` before it is asked.
        dialogObject = &engine::GameObject::Create("Dialog", root->transform());
        // The object stays inactive while the component is added and its fields are filled, so the
        // dialog first wakes with its texts and buttons already set.
        dialogObject->SetActive(false);
        dialog = &dialogObject->AddComponent<Question>();
        dialog->title = titleText;
        dialog->descritpion = bodyText;
        // The order of the buttons matters, since the position in answerButtons is the result a
        // click gives. The labels aren't handed to the dialog: it has to find the text below each
        // button itself.
        for (const char* name : {"Answer0", "Answer1"}) {
            engine::GameObject& b = engine::GameObject::Create(name, go.transform());
            buttons.push_back(&b.AddComponent<engine::Button>());
            labels.push_back(&engine::GameObject::Create("Label", b.transform()).AddComponent<engine::Text>());
            dialog->answerButtons.emplace_back(buttons.back());
        }
        dialogObject->SetActive(true);
        // Started last, once the panel and the dialog exist.
        StartUI();
    }

    bool Shown(int i) const { return buttons[static_cast<std::size_t>(i)]->gameObject().activeSelf(); }

    CPanel* panel = nullptr;
    engine::GameObject* dialogObject = nullptr;
    Question* dialog = nullptr;
    engine::Text* titleText = nullptr;
    engine::Text* bodyText = nullptr;
    std::vector<engine::Button*> buttons;
    std::vector<engine::Text*> labels;
};

TEST_F(QuestionTest, AskShowsThePanelWithOneButtonPerAnswerAndAClickAnswers) {
    EXPECT_EQ(Question::main.Get(), dialog);
    dialog->Ask("Leave", "Leave the level?", {"Yes", "No"});
    EXPECT_TRUE(dialog->Wait());
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_EQ(titleText->text(), "Leave");
    EXPECT_EQ(bodyText->text(), "Leave the level?");
    EXPECT_EQ(labels[0]->text(), "Yes");
    EXPECT_EQ(labels[1]->text(), "No");

    // The second button has index 1, so "No" is answer 1. The click ends the wait and hides the
    // panel at once, with no frame in between.
    buttons[1]->Press();
    EXPECT_FALSE(dialog->Wait());
    EXPECT_EQ(dialog->GetResult(), 1);
    EXPECT_FALSE(panel->gameObject().activeSelf());
}

TEST_F(QuestionTest, AnswersAndButtonsAreMatchedUpToTheSmallerCount) {
    struct Case {
        std::vector<std::string> answers;
        bool first, second;
    };
    // One answer for two buttons hides the second button. Three answers for two buttons show both,
    // and "C" is dropped because no button is left for it.
    const Case cases[] = {{{"Ok"}, true, false}, {{"A", "B", "C"}, true, true}};
    // The same dialog is asked twice, so the second round also proves that a button hidden by the
    // first is shown again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.size());
        dialog->Ask("T", "Q", c.answers);
        EXPECT_EQ(Shown(0), c.first);
        EXPECT_EQ(Shown(1), c.second);
        buttons[0]->Press();
        EXPECT_EQ(dialog->GetResult(), 0);
    }
}

// With no answers there would be no button to press, so showing the panel would leave a caller
// waiting on Wait forever. The dialog logs the refusal instead, stays hidden and reports -1, which
// can't be mistaken for a button index.
TEST_F(QuestionTest, AQuestionWithoutAnswersIsRefusedAndNobodyWaits) {
    dialog->Ask("T", "Q", {});
    EXPECT_TRUE(log.Contains("Question without answers!"));
    EXPECT_FALSE(dialog->Wait());
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(dialog->GetResult(), -1);
}

} // namespace
