#pragma once

#include "engine/base/EnumTable.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <vector>

class BoardSession;
class BoosterButton;
class IBooster;

/// A row of booster buttons of one kind, rebuilt each time the panel is enabled: one button
/// per booster template of that kind that suits the current session, in item order.
class BoosterPanel : public engine::Behaviour {
    ENGINE_OBJECT(BoosterPanel, engine::Behaviour)

public:
    enum class Type : int {
        SingleUse = 0,
        MultipleUse = 1,
    };

    BoosterPanel() = default;

    engine::Ref<BoosterButton> button; // the button template (scene data)
    Type type = Type::SingleUse;       // "panelType" in data ("type" names the component there)

    /// Destroys the panel's children and makes the buttons anew.
    void OnEnable() override;

    /// The panel's live buttons, in order (for the automation driver). Valid for the current call.
    std::vector<BoosterButton*> Buttons() const;
    /// Whether the current session may offer `boosterTemplate`: a rule-exclusive booster only
    /// under a compatible rule; a goal-exclusive one only with a compatible goal.
    static bool Validate(const IBooster& boosterTemplate);
    /// The booster templates of a kind that pass `Validate`, sorted by item (equal items keep
    /// their template order).
    static std::vector<IBooster*> Offered(Type type);
    /// Whether `session` is a match session played by the tap or the chain rule (or a rule
    /// derived from them): the rules of the paint and pearl boosters.
    static bool IsTapOrChainRule(const BoardSession& session);
};

inline constexpr engine::EnumName<BoosterPanel::Type> kBoosterPanelTypeNames[] = {
    {BoosterPanel::Type::SingleUse, "SingleUse"},
    {BoosterPanel::Type::MultipleUse, "MultipleUse"},
};
inline constexpr engine::EnumTable<BoosterPanel::Type> kBoosterPanelTypeTable{"BoosterPanel.Type",
                                                                              kBoosterPanelTypeNames};
constexpr const engine::EnumTable<BoosterPanel::Type>& EnumTableOf(BoosterPanel::Type) {
    return kBoosterPanelTypeTable;
}
