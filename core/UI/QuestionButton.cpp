/*
 * Carries a question from a button click to a label. The click runs Ask, which hands the texts to
 * the current dialog and starts a coroutine only if the dialog is really waiting; the coroutine
 * polls until the answer is in and then writes its text.
 */
#include "core/UI/QuestionButton.h"

#include "engine/base/Log.h"
#include "engine/base/PathPart.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include "core/UI/Question.h"

ENGINE_REGISTER(QuestionButton) {
    type.Field("title", &QuestionButton::title)
        .Field("question", &QuestionButton::question)
        .Field("answers", &QuestionButton::answers)
        .Field("resultLabel", &QuestionButton::resultLabel);
    type.Method("Ask", &QuestionButton::Ask);
}

void QuestionButton::Awake() {
    engine::Button* button = GetComponent<engine::Button>();
    if (!button) {
        engine::Log::Warning("QuestionButton: " + engine::QuoteForLog(gameObject().GetName()) +
                             " has no button, so nothing asks its question.");
        return;
    }
    button->onClick.Add(*this, &QuestionButton::Ask);
}

void QuestionButton::Ask() {
    Question* dialog = Question::main.Get();
    if (!dialog)
        return;
    dialog->Ask(title, question, answers);
    // Ask on the dialog refuses an empty answer list without starting to wait, and then there is
    // normally nothing to wait for.
    if (dialog->Wait())
        StartCoroutine(WaitForAnswer());
}

namespace {
// Looks up `main` on every poll instead of keeping a pointer, so the wait also ends when the
// dialog is destroyed.
bool StillAsking() {
    const Question* dialog = Question::main.Get();
    return dialog && dialog->Wait();
}
} // namespace

engine::Routine QuestionButton::WaitForAnswer() {
    co_yield engine::Yield(engine::WaitWhile(&StillAsking));
    // The dialog and the label may both have gone during the wait, so they are fetched again after
    // it.
    const Question* dialog = Question::main.Get();
    engine::Text* label = resultLabel.Get();
    if (dialog && label) {
        const int result = dialog->GetResult();
        // `answers` can be shorter than the result suggests, and -1 means no answer yet. With two
        // answers, result 1 gives the second text, while -1 or 2 clears the label.
        label->SetText(result >= 0 && result < static_cast<int>(answers.size())
                           ? answers[static_cast<std::size_t>(result)]
                           : std::string());
    }
}
