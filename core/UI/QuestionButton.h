#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include <string>
#include <vector>

namespace engine {
class Text;
} // namespace engine

/// Sits next to a button: each click asks `Question::main` its question and, once answered,
/// writes the chosen answer into `resultLabel` (when set).
class QuestionButton : public engine::Behaviour {
    ENGINE_OBJECT(QuestionButton, engine::Behaviour)

public:
    QuestionButton() = default;

    std::string title;
    std::string question;
    std::vector<std::string> answers;
    engine::Ref<engine::Text> resultLabel; // may be null

    /// Adds the click listener to the object's button (logged when there is none).
    void Awake() override;
    void Ask();

private:
    engine::Routine WaitForAnswer();
};
