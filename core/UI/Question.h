#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Text;
} // namespace engine

/// The question dialog: a title, a text and up to `answerButtons.size()` answers, shown in the
/// page framework's panel "Question". Callers ask, then wait while `Wait()` holds and read
/// `GetResult()`:
///
///     question.Ask("Rate us", "Do you like the game?", {"Yes", "Later"});
///     co_yield engine::Yield(engine::WaitWhile([] { return Question::main && Question::main->Wait(); }));
class Question : public engine::Behaviour {
    ENGINE_OBJECT(Question, engine::Behaviour)

public:
    static constexpr const char* kPanelName = "Question";

    Question() = default;

    // --- Settings (scene data) ---
    engine::Ref<engine::Text> title;                        // may be null
    engine::Ref<engine::Text> descritpion;                  // may be null
    std::vector<engine::Ref<engine::Button>> answerButtons; // button i answers i; its label is the Text below it

    /// The dialog made last; null before any and once it is gone.
    inline static engine::Ref<Question> main;

    /// The answer chosen last; -1 before any.
    int Result = -1;

    /// Becomes `main` and wires each answer button to `SetResult` with its index.
    void Awake() override;

    /// Shows the dialog: hides every answer button, then shows button i labelled answers[i] for
    /// each answer that has a button, sets both texts and shows the panel "Question". With no
    /// answers it logs "Question without answers!" and returns without waiting.
    void Ask(const std::string& titleText, const std::string& question, const std::vector<std::string>& answers);
    /// Stores the answer, ends the waiting and hides the panel "Question".
    void SetResult(int index);

    /// True from `Ask` until an answer is chosen.
    bool Wait() const { return waiting; }
    int GetResult() const { return Result; }

private:
    bool waiting = false;
};
