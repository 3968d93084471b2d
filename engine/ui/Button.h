#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/FieldInfo.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/TypeInfo.h"
#include "engine/ui/Selectable.h"

#include <string>
#include <vector>

namespace engine {

/// A call wired in data: `method` (registered with `type.Method`) on `target`, or on the first
/// other component of the target's object that has it.
struct PersistentCall {
    ENGINE_STRUCT(PersistentCall)
    Ref<Component> target;
    std::string method;
};

/// A clickable control. A click through the event system (press and release on it), or
/// `Press()`, raises `onClick` when the button is active and interactable. `onClick.Raise()`
/// raises it unconditionally, as the original's `onClick.Invoke()` does.
///
/// The calls in `onClickCalls` (authored in prefabs and scenes) become the persistent part of
/// `onClick` at Awake, so `RemoveAll` never drops them. A listener that throws ends that click
/// (later listeners of the raise are not called); the event system logs it.
class Button : public Selectable, public IPointerClickHandler {
    ENGINE_OBJECT(Button, Selectable)

public:
    Button() = default;

    Event<> onClick;
    std::vector<PersistentCall> onClickCalls;

    /// Raises onClick when active and interactable; false when it did nothing. A listener's
    /// exception propagates to the caller.
    bool Press();

    void OnPointerClick(PointerEventData& eventData) override;
    void Awake() override;
};

} // namespace engine
