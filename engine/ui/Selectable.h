#pragma once

#include "engine/base/EnumTable.h"
#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/FieldInfo.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/TypeInfo.h"
#include "engine/ui/EventSystem.h"

#include <cstdint>
#include <vector>

namespace engine {

class CanvasGroup;
class Graphic;

/// How a Selectable shows its state.
enum class Transition { None, ColorTint };

inline constexpr EnumName<Transition> kTransitionNames[] = {{Transition::None, "None"},
                                                            {Transition::ColorTint, "ColorTint"}};
inline constexpr EnumTable<Transition> kTransitionTable{"Transition", kTransitionNames};
constexpr const EnumTable<Transition>& EnumTableOf(Transition) { return kTransitionTable; }

/// The tint of each state, times `colorMultiplier`, faded in over `fadeDuration` seconds.
struct ColorBlock {
    ENGINE_STRUCT(ColorBlock)
    Color normalColor = Color::White();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

/// Base of the controls: interactable state, pointer tracking and the colour-tint transition
/// of `targetGraphic` (the Graphic on the same object unless set). A control is interactable
/// when `interactable` is set and no CanvasGroup above forbids it; pressing it selects it.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
    ENGINE_OBJECT(Selectable, Behaviour)

public:
    Selectable() = default;

    bool interactable() const { return interactableValue; }
    void SetInteractable(bool value);
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic; // null: the Graphic on this object

    /// Active, enabled, `interactable` and allowed by every CanvasGroup above.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside; }
    bool isPointerDown() const { return pointerDown; }
    /// Selects this object in the event system.
    void Select();

    /// Shows a state change that came from outside the pointer events (a CanvasGroup above
    /// changed); the render pass calls it every frame.
    void RefreshVisualState();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// The graphic the tint goes to: `targetGraphic`, else the one on this object.
    Graphic* TintTarget() const;
    void EvaluateAndTransition(bool instant);
    virtual void DoStateTransition(SelectionState state, bool instant);

private:
    // The CanvasGroups at and above this object, bottom-up, `last` on the last one of each
    // object; found again when the tree's version moves on.
    struct GroupAbove {
        Ref<CanvasGroup> group;
        bool last = false;
    };
    bool GroupsAllowInteraction() const;

    mutable std::vector<GroupAbove> groupsAbove;
    mutable std::uint64_t groupsVersion = 0;
    bool interactableValue = true;
    bool pointerInside = false;
    bool pointerDown = false;
    bool hasSelection = false;
    bool stateShown = false;
    SelectionState shown = SelectionState::Normal;
};

} // namespace engine
