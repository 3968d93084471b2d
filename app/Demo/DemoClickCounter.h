#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <string>

namespace engine {
class Text;
} // namespace engine

/// Counts the clicks of the button on its object: each click logs "Demo: button pressed (N)"
/// and shows the count on `label`.
class DemoClickCounter : public engine::Behaviour {
    ENGINE_OBJECT(DemoClickCounter, engine::Behaviour)

public:
    engine::Ref<engine::Text> label; // null: only the log line

    /// Hooks OnClick to the Button on this object (none: nothing to count).
    void Awake() override;
    void OnClick();

    int Clicks() const { return clicks; }
    /// What the label shows after `count` clicks.
    static std::string LabelFor(int count);

private:
    int clicks = 0;
};
