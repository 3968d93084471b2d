/*
 * Counts down how many ingredient chips of each kind are still to be collected, with the amounts
 * held in the class-wide `IngredientGoalCounter` table rather than in the goal object. `SetInfo`
 * fills that table and must run before `GetCurrentCounters`, which makes one counter per entry. A
 * destroyed chip then goes from `OnDestroyed` to `Launch`, and its count drops in `Collected`,
 * either when the flying icon arrives or at once if none can fly. No control event is named, so
 * `Collected` refreshes the counters itself.
 */
#include "match/LevelGoals/IngredientsGoal.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Instantiate.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/CollectionEffect.h"
#include "board/Features/Ingredient/IngredientChip.h"
#include "board/Features/Ingredient/IngredientGoalCounter.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "board/LevelGoalInfo.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/Project.h"
#include "match/SessionInfo.h"
#include "match/UI/TargetCounters/TargetCounter.h"

#include <pugixml.hpp>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

ENGINE_REGISTER(IngredientsGoal) {
    type.Field("counter", &IngredientsGoal::counter)
        .Field("collectionEffect", &IngredientsGoal::collectionEffect)
        .Field("_ingredient", &IngredientsGoal::_ingredient);
}

namespace {

// Kinds are numbered from 1: `KindKey(2)` is "ingredient_2" and `CountKey` of that is
// "ingredient_2_Count". Level parameters, table entries and saved attributes share these keys, so
// a change here also affects reading old saves.
std::string KindKey(int n) { return std::string("ingredient_") + std::to_string(n); }
std::string CountKey(const std::string& key) { return key + "_Count"; }

std::string LevelLabel(const SessionInfo& session) { return "Level " + std::to_string(session.level()); }

} // namespace

void IngredientsGoal::SetInfo(LevelGoalInfo& info, SessionInfo& session) {
    ILevelGoal::SetInfo(info, session);
    // Subscribes once even if `SetInfo` runs again; a second listener would count each destroyed
    // chip twice.
    if (destroyedToken == engine::kNoEventToken)
        destroyedToken = Project::onSlotContentDestroyed.Add(engine::Ref<engine::Object>(this),
                                                             [this](ISlotContent& content) { OnDestroyed(content); });
    const int asked = info.Item(targetCount_parameter).Int();
    // With `kMaxKinds` at 16, an asked 20 becomes 16 and an asked -3 becomes 0, each with a
    // warning; 0 leaves the table empty, which counts as complete.
    targetCount = std::clamp(asked, 0, kMaxKinds);
    if (targetCount != asked)
        engine::Log::Warning(LevelLabel(session) + ": the goal " + gameObject().GetName() + " has \"" +
                             targetCount_parameter + "\" " + std::to_string(asked) + "; " +
                             std::to_string(targetCount) + " is used");
    activeCount = info.Item(activeCount_parameter).Int();
    // The table outlives the goal object, so entries left by an earlier level must go before this
    // level's are set.
    IngredientGoalCounter::Clear();
    for (int n = 1; n <= targetCount; ++n) {
        const std::string key = KindKey(n);
        const IngredientId kind = info.Item(key).ItemIngredientId;
        const int wanted = info.Item(CountKey(key)).Int();
        if (wanted < 0)
            engine::Log::Warning(LevelLabel(session) + ": the goal " + gameObject().GetName() + " has \"" +
                                 CountKey(key) + "\" " + std::to_string(wanted) + "; 0 is used");
        // A wanted 0 still gets an entry, and therefore a counter, but one that is already met.
        IngredientGoalCounter::Set(key, kind, std::max(wanted, 0));
    }
}

void IngredientsGoal::OnKill() {
    Project::onSlotContentDestroyed.Remove(destroyedToken);
    destroyedToken = engine::kNoEventToken;
    ILevelGoal::OnKill();
}

void IngredientsGoal::OnDestroyed(ISlotContent& content) {
    auto* chip = dynamic_cast<IngredientChip*>(&content);
    if (!chip)
        return;
    // Exactly one path counts the chip: a successful launch leaves it to the icon's arrival, a
    // failed one counts it here.
    if (!Launch(*chip))
        Collected(chip->ingredientId());
}

bool IngredientsGoal::Launch(IngredientChip& chip) {
    const ::CollectionEffect* icon = collectionEffect.Get();
    const auto aimed = kindCounters.find(chip.ingredientId());
    // A kind missing from `kindCounters` falls back to the last counter made. A kind whose own
    // counter was destroyed does not: `aim` is then null and the chip counts at once.
    const TargetCounter* aim = aimed != kindCounters.end() ? aimed->second.Get() : _counter.Get();
    engine::Transform* node = aim ? aim->nodeTarget.Get() : nullptr;
    if (!icon || !node)
        return false;
    ::CollectionEffect* flight = Content::Emit<::CollectionEffect>(icon);
    if (!flight)
        return false;
    IEffect::PutUnderBoard(flight->transform());
    flight->transform().ResetLocal();
    // `ResetLocal` comes first, as it would otherwise undo the position taken from the chip.
    flight->transform().SetPosition(chip.transform().position());
    flight->SetItem(chip, ItemColor::Unknown);
    flight->SetTarget(*node);
    // The goal may be gone when the icon arrives (the board removed meanwhile).
    const engine::Ref<IngredientsGoal> self(this);
    // Copied now because the chip is being destroyed and can't be read when the icon lands.
    const IngredientId kind = chip.ingredientId();
    // The handler already on the effect is kept and called first, so replacing `onReach` loses
    // nothing. This is set up before `Play` so that even an immediate arrival is counted.
    std::function<void()> before = std::move(flight->onReach);
    flight->onReach = [before, self, kind] {
        if (before)
            before();
        if (IngredientsGoal* goal = self.Get())
            goal->Collected(kind);
    };
    flight->Play();
    return true;
}

void IngredientsGoal::Collected(IngredientId kind) {
    // `FirstOf` picks the entry to lower, and the floor of 0 absorbs surplus chips: with 1 left,
    // two more collected chips give 0 and 0. A kind without an entry changes no amount.
    if (IngredientGoalCounter::Entry* entry = IngredientGoalCounter::FirstOf(kind))
        entry->remaining = std::max(0, entry->remaining - 1);
    Control();
}

bool IngredientsGoal::IsComplete() {
    // The remainders never go below 0, so their sum is at most 0 exactly when each one is 0;
    // asked that way, huge counts cannot overflow a sum.
    for (const IngredientGoalCounter::Entry& entry : IngredientGoalCounter::Entries())
        if (entry.remaining > 0)
            return false;
    return true;
}

// A kind the level doesn't ask for counts as met, so `ShowValue` completes its counter instead of
// showing 0.
bool IngredientsGoal::IsComplete(IngredientId kind) {
    const IngredientGoalCounter::Entry* entry = IngredientGoalCounter::FirstOf(kind);
    return !entry || entry->remaining <= 0;
}

int IngredientsGoal::GetCount(IngredientId kind) {
    const IngredientGoalCounter::Entry* entry = IngredientGoalCounter::FirstOf(kind);
    return entry ? entry->remaining : 0;
}

std::vector<TargetCounter*> IngredientsGoal::GetCurrentCounters(SessionInfo& /*session*/) {
    std::vector<TargetCounter*> result;
    // In-game counters come from the template registered under this name; the `counter` field
    // serves previews.
    const TargetCounter* original = Content::GetTemplate<TargetCounter>(kCounterTemplate);
    if (!original) {
        engine::Log::Error(std::string("The goal ") + gameObject().GetName() + " finds no counter template \"" +
                           kCounterTemplate + "\"");
        return result;
    }
    kindCounters.clear();
    for (const IngredientGoalCounter::Entry& entry : IngredientGoalCounter::Entries()) {
        TargetCounter& made = engine::Instantiate(*original);
        made.SetGoal(*this, entry.kind);
        result.push_back(&made);
        _counter = made;
        // The first counter of a kind is kept as the icons' target, matching the `FirstOf` entry
        // that `Collected` lowers. `_counter` is overwritten each time and ends as the last one.
        if (!kindCounters.count(entry.kind))
            kindCounters[entry.kind] = made;
    }
    return result;
}

std::vector<TargetCounter*> IngredientsGoal::GetPreviewCounters(ILevelGoal* goal, const LevelDesign& /*design*/,
                                                                LevelGoalInfo& info, PreviewType type) {
    std::vector<TargetCounter*> result;
    const TargetCounter* original = counter.Get();
    if (!original) {
        engine::Log::Error("The goal " + gameObject().GetName() + " has no counter template");
        return result;
    }
    const std::string first = KindKey(1);
    const IngredientId kind = info.Item(first).ItemIngredientId;
    engine::Log::Info("Ingredient preview: " + kIngredientIdTable.ToString(kind));
    TargetCounter& made = engine::Instantiate(*original);
    made.SetGoal(*this, kind);
    // `Target` reads the level's parameters, since the table may belong to another level or be
    // empty. `Current` asks the running goal, and with a null `goal` the counter stays as
    // instantiated.
    switch (type) {
    case PreviewType::Target:
        made.ShowValue(std::to_string(info.Item(CountKey(first)).Int()));
        break;
    case PreviewType::Complete:
        made.Complete();
        break;
    case PreviewType::Current:
        if (goal)
            goal->ShowValue(made);
        break;
    }
    result.push_back(&made);
    return result;
}

void IngredientsGoal::ShowValue(TargetCounter& shown) {
    if (IsComplete(shown.IngredientId))
        shown.Complete();
    else
        shown.ShowValue(std::to_string(GetCount(shown.IngredientId)));
}

// Destroying a cell under a chip helps it fall: a cell at y 3 gets 10 when an active cell at y 5
// of the same column holds one. A chip in the cell itself doesn't count, as the scan starts one
// row above.
int IngredientsGoal::GetAssess(Slot& slot) {
    const SessionInfo* session = SessionInfo::current.get();
    const std::shared_ptr<LevelDesign> design = session ? session->design() : nullptr;
    const int height = design ? design->height() : 0;
    for (int y = slot.position.y + 1; y <= height; ++y) {
        const Slot* above = Slot::HasSlot(slot.position.x, y);
        if (above && above->isActiveSlot && dynamic_cast<IngredientChip*>(above->chip()))
            return 10;
    }
    return 0;
}

void IngredientsGoal::Serialize(pugi::xml_node& xml) const {
    xml.append_attribute(targetCount_parameter) = targetCount;
    xml.append_attribute(activeCount_parameter) = activeCount;
    // The amounts written are what remains, not what was first asked, so a restored level
    // continues from there. Kinds are stored as enum numbers, so renumbering `IngredientId` would
    // change what old saves mean.
    for (const IngredientGoalCounter::Entry& entry : IngredientGoalCounter::Entries()) {
        xml.append_attribute(entry.key.c_str()) = static_cast<int>(entry.kind);
        xml.append_attribute(CountKey(entry.key).c_str()) = entry.remaining;
    }
}

// Writes into the level entry, not the table, so `SetInfo` has to run afterwards for the amounts
// to take effect. Attributes that are absent leave the entry's own values in place.
void IngredientsGoal::Deserialize(const pugi::xml_node& xml, LevelGoalInfo& info) {
    for (const char* key : {targetCount_parameter, activeCount_parameter})
        if (const pugi::xml_attribute value = xml.attribute(key))
            info.Item(key).SetInt(value.as_int());
    // A missing "target" reads as 0, and then no kinds are restored.
    const int kinds = std::clamp(xml.attribute(targetCount_parameter).as_int(), 0, kMaxKinds);
    for (int n = 1; n <= kinds; ++n) {
        const std::string key = KindKey(n);
        if (const pugi::xml_attribute kind = xml.attribute(key.c_str()))
            info.Item(key).ItemIngredientId = static_cast<IngredientId>(kind.as_int());
        if (const pugi::xml_attribute count = xml.attribute(CountKey(key).c_str()))
            info.Item(CountKey(key)).SetInt(count.as_int());
    }
}

int IngredientsGoal::ChangeDeepIndex() {
    const SessionInfo* session = SessionInfo::current.get();
    if (!session)
        return 0;
    std::optional<int> highest;
    for (const auto& [at, cellRef] : Slot::all) {
        const Slot* cell = cellRef.Get();
        const auto* chip = cell ? dynamic_cast<IngredientChip*>(cell->GetCurrentContent()) : nullptr;
        // Chips of a kind already met are passed over, so they can't hold the window up.
        if (chip && GetCount(chip->ingredientId()) > 0 && (!highest || at.y > *highest))
            highest = at.y;
    }
    // With the highest wanted chip at y 9 and `deepIndex` 4 the result is 3, three rows up; at y 5
    // it is -1, one row down.
    return highest ? *highest - session->deepIndex - 2 : 0;
}
