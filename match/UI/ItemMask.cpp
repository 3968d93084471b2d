/*
 * Reduces two configured values to one bool and hands it to a set of game objects, as their active
 * state or their button's interactable flag. Each refresh reads both sides anew through
 * `GetValue`, joins them with `Compare` and spreads the result through `AllTargets` to `Action`.
 * No result is kept between refreshes.
 */
#include "match/UI/ItemMask.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Button.h"

#include "match/UI/ItemCounter.h"
#include "profile/Profile/CurrentUser.h"
#include "profile/References/Reference.h"

#include <memory>

using ItemMaskValue = ItemMask::Value;

ENGINE_STRUCT_REGISTER(ItemMaskValue) {
    type.Field("source", &ItemMaskValue::source)
        .Field("value", &ItemMaskValue::value)
        .Field("reference", &ItemMaskValue::reference)
        .Field("compareItemID", &ItemMaskValue::compareItemID);
}

ENGINE_REGISTER(ItemMask) {
    type.Field("A", &ItemMask::A)
        .Field("B", &ItemMask::B)
        .Field("mustBe", &ItemMask::mustBe)
        .Field("allChild", &ItemMask::allChild)
        .Field("targets", &ItemMask::targets)
        .Field("action", &ItemMask::action);
}

void ItemMask::Start() {
    Refresh();
    ItemCounter::refresh().Add(engine::Ref<engine::Object>(this), [this] { Refresh(); });
}

void ItemMask::OnEnable() { Refresh(); }

int ItemMask::GetValue(const Value& v) {
    switch (v.source) {
    case ComparisonSource::Number:
        return v.value;
    case ComparisonSource::Reference:
        return Reference::Get(v.reference);
    case ComparisonSource::Item: {
        const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
        return user ? user->Item(v.compareItemID) : 0;
    }
    }
    // Reached only by a source outside the enumerators; it counts as 0, as a missing profile does.
    return 0;
}

bool ItemMask::Compare(int a, ComparisonOperator op, int b) {
    switch (op) {
    case ComparisonOperator::Less:
        return a < b;
    case ComparisonOperator::Greater:
        return a > b;
    case ComparisonOperator::Equal:
        return a == b;
    case ComparisonOperator::EqualLess:
        return a <= b;
    case ComparisonOperator::EqualGreater:
        return a >= b;
    }
    return false;
}

// With A an item held 120 times, `EqualGreater` and B the number 100, 120 >= 100 gives true; at 99
// it gives false. A mask left at its defaults compares 0 < 0 and so passes false.
void ItemMask::Refresh() { AllTargets(Compare(GetValue(A), mustBe, GetValue(B))); }

void ItemMask::AllTargets(bool value) {
    if (allChild) {
        // By index and re-fetched: a deactivated child may run code that changes the list.
        engine::Transform& self = transform();
        for (int i = 0; i < self.childCount(); ++i)
            Action(self.GetChild(i).gameObject(), value);
    }
    // A child that is also listed here is simply given the same value twice. References that yield
    // no object are skipped.
    for (const engine::Ref<engine::GameObject>& target : targets)
        if (engine::GameObject* go = target.Get())
            Action(*go, value);
}

void ItemMask::Action(engine::GameObject& go, bool value) const {
    // The action names describe the effect of false; true activates or unlocks.
    switch (action) {
    case ComparisonAction::Deactivate:
        go.SetActive(value);
        return;
    case ComparisonAction::LockButton:
        if (engine::Button* button = go.GetComponent<engine::Button>())
            button->SetInteractable(value);
        return;
    }
}
