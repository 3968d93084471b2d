#pragma once

#include "engine/base/EnumTable.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Selectable.h"

#include <vector>

namespace engine {

class Graphic;
class Toggle;

/// Keeps at most one of its toggles on (exactly one unless `allowSwitchOff`).
class ToggleGroup : public Behaviour {
    ENGINE_OBJECT(ToggleGroup, Behaviour)

public:
    ToggleGroup() = default;

    bool allowSwitchOff = false;

    /// Turns every other toggle of the group off (with their notifications when `sendCallback`).
    void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    bool AnyTogglesOn() const;
    /// The toggles that are on, in registration order. Valid for the call.
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);

private:
    std::vector<Ref<Toggle>> toggles;
};

enum class ToggleTransition { None, Fade };

inline constexpr EnumName<ToggleTransition> kToggleTransitionNames[] = {{ToggleTransition::None, "None"},
                                                                        {ToggleTransition::Fade, "Fade"}};
inline constexpr EnumTable<ToggleTransition> kToggleTransitionTable{"ToggleTransition", kToggleTransitionNames};
constexpr const EnumTable<ToggleTransition>& EnumTableOf(ToggleTransition) { return kToggleTransitionTable; }

/// An on/off control: a click flips `isOn` and raises `onValueChanged`; `graphic` (the check
/// mark) shows while it is on (its alpha fades with toggleTransition Fade).
class Toggle : public Selectable, public IPointerClickHandler {
    ENGINE_OBJECT(Toggle, Selectable)

public:
    Toggle() = default;

    Event<bool> onValueChanged;
    Ref<Graphic> graphic;
    ToggleTransition toggleTransition = ToggleTransition::Fade;

    bool isOn() const { return on; }
    /// Sets the value, keeping the group's rule, and raises onValueChanged when it changed.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    Ref<ToggleGroup> group; // set through SetGroup to join or leave at once
    void SetGroup(ToggleGroup* value);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool sendCallback);
    void PlayEffect(bool instant);

    bool on = false;
};

} // namespace engine
