/*
 * Runs one question at a time through a flag that callers poll. Ask fills the texts and buttons,
 * raises `waiting` and shows the panel through UIAssistant; a click reaches SetResult, which
 * stores the index, drops the flag and hides the panel. Awake must have run first, since it
 * publishes `main` and connects the buttons.
 */
#include "core/UI/Question.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include "core/UI/UIAssistant.h"

#include <algorithm>

ENGINE_REGISTER(Question) {
    type.Field("title", &Question::title)
        .Field("descritpion", &Question::descritpion)
        .Field("answerButtons", &Question::answerButtons);
}

void Question::Awake() {
    main = engine::Ref<Question>(this);
    for (std::size_t i = 0; i < answerButtons.size(); ++i) {
        engine::Button* button = answerButtons[i].Get();
        if (!button)
            continue;
        // The index is the slot in `answerButtons`, so an empty slot is skipped without
        // renumbering the buttons after it.
        const int index = static_cast<int>(i);
        // Owned by this dialog: the buttons stop calling it once it is destroyed.
        button->onClick.Add(engine::Ref<engine::Object>(this), [this, index] { SetResult(index); });
    }
}

void Question::Ask(const std::string& titleText, const std::string& question, const std::vector<std::string>& answers) {
    if (answers.empty()) {
        // Nobody could ever answer: a caller waiting on it would wait for good.
        engine::Log::Error("Question without answers!");
        return;
    }
    // `Result` is not reset here, so until a click it still holds the previous answer; read it
    // only once `Wait()` is false.
    waiting = true;
    for (const engine::Ref<engine::Button>& ref : answerButtons)
        if (engine::Button* button = ref.Get())
            button->gameObject().SetActive(false);
    // Surplus answers get no button: with three answers and two buttons, only answers 0 and 1 can
    // be chosen. Surplus buttons stay hidden.
    const std::size_t shown = std::min(answers.size(), answerButtons.size());
    for (std::size_t i = 0; i < shown; ++i) {
        engine::Button* button = answerButtons[i].Get();
        if (!button)
            continue;
        button->gameObject().SetActive(true);
        if (engine::Text* label = button->GetComponentInChildren<engine::Text>(true))
            label->SetText(answers[i]);
    }
    if (engine::Text* t = title.Get())
        t->SetText(titleText);
    if (engine::Text* d = descritpion.Get())
        d->SetText(question);
    if (UIAssistant* ui = UIAssistant::main.Get())
        ui->SetPanelVisible(kPanelName, true);
}

void Question::SetResult(int index) {
    Result = index;
    waiting = false;
    if (UIAssistant* ui = UIAssistant::main.Get())
        ui->SetPanelVisible(kPanelName, false);
}
