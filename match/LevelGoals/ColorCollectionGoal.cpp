/*
 * Counts destroyed coloured pieces against a wanted number per colour. SetInfo turns the level's
 * slot numbers into colorTarget through the session's colour mask and subscribes to the
 * prepare-to-destroy event, after which OnPrepareToDestroy picks the pieces whose colour is still
 * wanted. Such a piece either sends an icon to its counter or counts at once; both ways end in
 * Collected, which lowers the remainder and calls Control. Icons need the counters that
 * GetCurrentCounters stores in colorCounters, so before that call pieces count without a flight.
 * Saving writes the remainders, and loading puts them back into the level info.
 */
#include "match/LevelGoals/ColorCollectionGoal.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Instantiate.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/CollectionEffect.h"
#include "board/Items/IColored.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Slot.h"
#include "board/LevelGoalInfo.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/Project.h"
#include "match/SessionInfo.h"
#include "match/UI/TargetCounters/TargetCounterColor.h"

#include <pugixml.hpp>

#include <algorithm>
#include <functional>
#include <sstream>
#include <utility>

ENGINE_REGISTER(ColorCollectionGoal) {
    type.Field("counter", &ColorCollectionGoal::counter)
        .Field("collectionEffect", &ColorCollectionGoal::collectionEffect);
}

std::string ColorCollectionGoal::SlotParameter(int index) { return "count_" + std::to_string(index); }

std::optional<ItemColor> ColorCollectionGoal::MapSlot(int index,
                                                      const InsertionOrderedMap<ItemColor, ItemColor>& mask) {
    const int last = static_cast<int>(ItemColorUtils::physiscalColors.size());
    int key = index;
    // Tries each colour once, starting at the slot's own and wrapping to 0 after the last. With
    // six colours, index 4 and a mask holding the colours at 1 and 2, the positions tried are 4,
    // 5, 0 and 1, and the colour mapped from position 1 is returned. The bound on steps ends the
    // search when the mask holds none of them.
    for (int step = 0; step < last; ++step) {
        if (key >= 0 && key < last)
            if (const ItemColor* mapped = mask.Find(ItemColorUtils::physiscalColors[static_cast<std::size_t>(key)]))
                return *mapped;
        key = key + 1 >= last ? 0 : key + 1;
    }
    return std::nullopt;
}

int ColorCollectionGoal::SlotCount(LevelGoalInfo& info) {
    // A level asking for 9 gets 6 and one asking for -1 gets 0, so slot indexes stay within 0 to
    // 5, which GetPreviewCounters relies on when it indexes physiscalColors.
    return std::clamp(info.Item(targetCount_parameter).Int(), 0, kSlots);
}

void ColorCollectionGoal::SetInfo(LevelGoalInfo& info, SessionInfo& session) {
    ILevelGoal::SetInfo(info, session);
    // The token shows whether the goal already listens. Without this test a second SetInfo would
    // subscribe again and a piece would count twice.
    if (prepareToken == engine::kNoEventToken)
        prepareToken = Project::onSlotContentPrepareToDestroy.Add(
            engine::Ref<engine::Object>(this), [this](ISlotContent& content) { OnPrepareToDestroy(content); });
    colorTarget.Clear();
    const std::string level = "Level " + std::to_string(session.level()) + ": the goal " + gameObject().GetName();
    const int asked = info.Item(targetCount_parameter).Int();
    const int slots = SlotCount(info);
    if (slots != asked)
        engine::Log::Warning(level + " has \"" + targetCount_parameter + "\" " + std::to_string(asked) + "; " +
                             std::to_string(slots) + " is used");
    const InsertionOrderedMap<ItemColor, ItemColor> mask = session.colorMask();
    for (int i = 0; i < slots; ++i) {
        const int wanted = info.Item(SlotParameter(i)).Int();
        // A slot with 0 or less asks for nothing; a remainder restored by Deserialize as 0 or
        // below is dropped here too.
        if (wanted < 1)
            continue;
        const std::optional<ItemColor> color = MapSlot(i, mask);
        if (!color) {
            engine::Log::Warning(level + ": the colour slot " + std::to_string(i) +
                                 " maps to no colour of the session; it is skipped");
            continue;
        }
        colorTarget.Set(*color, wanted);
    }
}

void ColorCollectionGoal::OnKill() {
    Project::onSlotContentPrepareToDestroy.Remove(prepareToken);
    prepareToken = engine::kNoEventToken;
    ILevelGoal::OnKill();
}

void ColorCollectionGoal::OnPrepareToDestroy(ISlotContent& content) {
    const IColored* colored = content.colored();
    if (!colored)
        return;
    const ItemColor color = colored->color();
    const int* left = colorTarget.Find(color);
    if (!left || *left < 1)
        return;
    // A launched icon calls Collected when it arrives, so calling it here as well would count the
    // piece twice.
    if (!Launch(content, color))
        Collected(color);
}

bool ColorCollectionGoal::Launch(ISlotContent& content, ItemColor color) {
    const ::CollectionEffect* icon = collectionEffect.Get();
    const engine::Ref<TargetCounterColor>* shown = colorCounters.Find(color);
    const TargetCounterColor* aim = shown ? shown->Get() : nullptr;
    engine::Transform* node = aim ? aim->nodeTarget.Get() : nullptr;
    if (!icon || !node)
        return false;
    ::CollectionEffect* flight = Content::Emit<::CollectionEffect>(icon);
    if (!flight)
        return false;
    IEffect::PutUnderBoard(flight->transform());
    // The reset comes before the position is set, as it would otherwise wipe the piece's place.
    flight->transform().ResetLocal();
    flight->transform().SetPosition(content.transform().position());
    flight->SetItem(content, ItemColor::Unknown);
    flight->SetTarget(*node);
    flight->Repaint(color);
    // The goal may be gone when the icon arrives (the board removed meanwhile).
    const engine::Ref<ColorCollectionGoal> self(this);
    // Keeps a handler the effect already carries and runs it first, since the assignment below
    // replaces it. This is done before Play so that the arrival finds the new handler.
    std::function<void()> before = std::move(flight->onReach);
    flight->onReach = [before, self, color] {
        if (before)
            before();
        if (ColorCollectionGoal* goal = self.Get())
            goal->Collected(color);
    };
    flight->Play();
    return true;
}

// Runs once per counted piece. The remainder drops on arrival and not at launch, so with 1 left
// and three pieces broken in one go, all three can fly and the remainder ends at -2.
void ColorCollectionGoal::Collected(ItemColor color) {
    // No floor: pieces broken together may take a remainder below 0, which counts as done.
    if (int* left = colorTarget.Find(color))
        --*left;
    Control();
}

bool ColorCollectionGoal::IsComplete() {
    // An empty target map passes the loop and so counts as complete.
    for (const auto& [color, left] : colorTarget)
        if (left > 0)
            return false;
    return true;
}

TargetCounterColor* ColorCollectionGoal::MakeCounter(ItemColor color) {
    // The field is typed as the base TargetCounter, so a template of another class gives null here
    // and is logged like a missing one.
    const auto* original = dynamic_cast<const TargetCounterColor*>(counter.Get());
    if (!original) {
        engine::Log::Error("The goal " + gameObject().GetName() + " has no TargetCounterColor template");
        return nullptr;
    }
    TargetCounterColor& made = engine::Instantiate(*original);
    made.SetGoal(*this);
    made.SetColor(color);
    return &made;
}

std::vector<TargetCounter*> ColorCollectionGoal::GetCurrentCounters(SessionInfo& /*session*/) {
    std::vector<TargetCounter*> result;
    colorCounters.Clear();
    for (const auto& [color, left] : colorTarget)
        if (TargetCounterColor* made = MakeCounter(color)) {
            colorCounters.Set(color, engine::Ref<TargetCounterColor>(*made));
            result.push_back(made);
        }
    return result;
}

std::vector<TargetCounter*> ColorCollectionGoal::GetPreviewCounters(ILevelGoal* goal, const LevelDesign& /*design*/,
                                                                    LevelGoalInfo& info, PreviewType type) {
    std::vector<TargetCounter*> result;
    if (type == PreviewType::Current) {
        // The numbers come from the running goal, whose colorTarget has the current remainders,
        // while the copies are made from this object's own template.
        auto* running = dynamic_cast<ColorCollectionGoal*>(goal);
        if (!running)
            return result;
        for (const auto& [color, left] : running->colorTarget)
            if (TargetCounterColor* made = MakeCounter(color)) {
                running->ShowValue(*made);
                result.push_back(made);
            }
        return result;
    }
    const int slots = SlotCount(info);
    for (int i = 0; i < slots; ++i) {
        const int wanted = info.Item(SlotParameter(i)).Int();
        if (wanted < 1)
            continue;
        // The preview does not apply the session's mask: slot 2 shows the third physical colour
        // even if play maps it to another.
        TargetCounterColor* made = MakeCounter(ItemColorUtils::physiscalColors[static_cast<std::size_t>(i)]);
        if (!made)
            continue;
        if (type == PreviewType::Target)
            made->ShowValue(std::to_string(wanted));
        else
            made->Complete();
        result.push_back(made);
    }
    return result;
}

void ColorCollectionGoal::ShowValue(TargetCounter& shown) {
    auto* colored = dynamic_cast<TargetCounterColor*>(&shown);
    if (!colored)
        return;
    const int* left = colorTarget.Find(colored->color());
    const int remaining = left ? *left : 0;
    if (remaining > 0)
        shown.ShowValue(std::to_string(remaining));
    else
        shown.Complete();
}

int ColorCollectionGoal::GetAssess(Slot& slot) {
    const ItemColor color = slot.color();
    if (!ItemColorUtils::IsPhysicalColor(color))
        return 0;
    const int* left = colorTarget.Find(color);
    if (!left || *left < 1)
        return 0;
    ISlotContent* top = slot.GetCurrentContent();
    IDestroyable* destroyable = top ? top->destroyable() : nullptr;
    return destroyable ? destroyable->destroyReward() : 0;
}

void ColorCollectionGoal::Serialize(pugi::xml_node& xml) const {
    std::string remainders;
    for (const auto& [color, left] : colorTarget)
        remainders += (remainders.empty() ? "" : ",") + std::to_string(left);
    xml.append_attribute(collectionSize_XMLattribute) = remainders.c_str();
}

// Writes to the level info and not to colorTarget, so the values take effect through a SetInfo
// that runs after it.
void ColorCollectionGoal::Deserialize(const pugi::xml_node& xml, LevelGoalInfo& info) {
    const pugi::xml_attribute saved = xml.attribute(collectionSize_XMLattribute);
    if (!saved)
        return;
    std::vector<int> remainders;
    std::stringstream parts(saved.as_string());
    std::string part;
    while (std::getline(parts, part, ','))
        remainders.push_back(engine::ParseInt(part).value_or(0));
    std::size_t next = 0;
    const int slots = SlotCount(info);
    // A slot that asks for nothing takes no remainder and does not advance the list. With slot
    // counts 10, 0, 8 and a saved "4,-1", slot 0 becomes 4, slot 1 stays 0 and slot 2 becomes -1,
    // which SetInfo then passes over as done.
    for (int i = 0; i < slots && next < remainders.size(); ++i)
        if (LevelParameter& slotCount = info.Item(SlotParameter(i)); slotCount.Int() >= 1)
            slotCount.SetInt(remainders[next++]);
}
