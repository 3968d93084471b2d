#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Button;
} // namespace engine

/// Two buttons that step through the supported languages of `LocalizationAssistant::main`,
/// wrapping at both ends. Each step learns the new language and refreshes the item counters.
class LanguageSelector : public engine::Behaviour {
    ENGINE_OBJECT(LanguageSelector, engine::Behaviour)

public:
    LanguageSelector() = default;

    engine::Ref<engine::Button> next;     // steps forward; may be null
    engine::Ref<engine::Button> previous; // steps back; may be null

    /// Wires `next` and `previous` to the steps.
    void Awake() override;

    /// One language forward in `languages`, from the last to the first.
    void Next() { Step(1); }
    /// One language back, from the first to the last.
    void Previous() { Step(-1); }

    /// Moves `direction` (+1 or -1) places from the current language, wrapping; a current
    /// language that is not in the list steps to the first (forward) or the last (back). Nothing
    /// happens without a LocalizationAssistant or with no languages listed.
    static void Step(int direction);
};
