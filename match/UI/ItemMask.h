#pragma once

#include "engine/base/EnumTable.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include "profile/Profile/ItemID.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
} // namespace engine

enum class ComparisonOperator { Less = 0, Greater = 1, Equal = 2, EqualLess = 3, EqualGreater = 4 };
enum class ComparisonSource { Number = 0, Reference = 1, Item = 2 };
enum class ComparisonAction { Deactivate = 0, LockButton = 1 };

inline constexpr engine::EnumName<ComparisonOperator> kComparisonOperatorNames[] = {
    {ComparisonOperator::Less, "Less"},
    {ComparisonOperator::Greater, "Greater"},
    {ComparisonOperator::Equal, "Equal"},
    {ComparisonOperator::EqualLess, "EqualLess"},
    {ComparisonOperator::EqualGreater, "EqualGreater"},
};
inline constexpr engine::EnumTable<ComparisonOperator> kComparisonOperatorTable{"ComparisonOperator",
                                                                                kComparisonOperatorNames};
constexpr const engine::EnumTable<ComparisonOperator>& EnumTableOf(ComparisonOperator) {
    return kComparisonOperatorTable;
}

inline constexpr engine::EnumName<ComparisonSource> kComparisonSourceNames[] = {
    {ComparisonSource::Number, "Number"},
    {ComparisonSource::Reference, "Reference"},
    {ComparisonSource::Item, "Item"},
};
inline constexpr engine::EnumTable<ComparisonSource> kComparisonSourceTable{"ComparisonSource", kComparisonSourceNames};
constexpr const engine::EnumTable<ComparisonSource>& EnumTableOf(ComparisonSource) { return kComparisonSourceTable; }

inline constexpr engine::EnumName<ComparisonAction> kComparisonActionNames[] = {
    {ComparisonAction::Deactivate, "Deactivate"},
    {ComparisonAction::LockButton, "LockButton"},
};
inline constexpr engine::EnumTable<ComparisonAction> kComparisonActionTable{"ComparisonAction", kComparisonActionNames};
constexpr const engine::EnumTable<ComparisonAction>& EnumTableOf(ComparisonAction) { return kComparisonActionTable; }

/// Shows, hides or locks objects by comparing two values of the player's state (a number, a
/// named reference or an item count), for example a button that takes presses only from 100
/// coins on. It compares again when enabled and on every item counter refresh.
class ItemMask : public engine::Behaviour {
    ENGINE_OBJECT(ItemMask, engine::Behaviour)

public:
    /// One side of the comparison.
    struct Value {
        ENGINE_STRUCT(Value)
        ComparisonSource source = ComparisonSource::Number;
        int value = 0;
        std::string reference; // a name of `Reference`
        ItemID compareItemID = ItemID::coin;
    };

    ItemMask() = default;

    Value A;
    Value B;
    ComparisonOperator mustBe = ComparisonOperator::Less;
    bool allChild = false; // the object's direct children are targets too
    std::vector<engine::Ref<engine::GameObject>> targets;
    ComparisonAction action = ComparisonAction::Deactivate;

    /// Refreshes and adds `Refresh` to the item counters' refresh, bound to this mask.
    void Start() override;
    void OnEnable() override;

    /// Compares A with B and gives the result to every target.
    void Refresh();
    /// `value` for a number, `Reference::Get` (0 for an unknown name) for a reference, the item's
    /// count in the loaded profile (0 without one) for an item.
    static int GetValue(const Value& v);
    /// `a mustBe b`.
    static bool Compare(int a, ComparisonOperator op, int b);
    /// The direct children (with `allChild`), then `targets`, each given `Action`.
    void AllTargets(bool value);
    /// Deactivate: the object is active exactly when `value`; LockButton: its button takes
    /// presses exactly when `value` (an object without a button is left alone).
    void Action(engine::GameObject& go, bool value) const;
};
