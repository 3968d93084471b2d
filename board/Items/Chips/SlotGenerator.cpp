/*
 * Feeds one cell with chips. Static tables pair each generated template with a controller that
 * holds a chance or a permission per generator cell. Reading the level puts these values into the
 * content entry, the set-up copies them into the masks under the cell's position, and a coroutine
 * then runs `Check` at a fixed interval. `Check` tries its sources in order: the main chip once
 * the target is complete, then the charged colours, then the first special chip whose controller
 * agrees, and last the main chip again.
 */
#include "board/Items/Chips/SlotGenerator.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/data/FieldCodec.h"

#include "board/BoardSession.h"
#include "board/Items/Chips/StoneChip.h"
#include "board/Items/ContentMarkers.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IChip.h"
#include "board/Items/IGeneratedWithCondition.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "board/SlotContent.h"
#include "board/SlotSettings.h"
#include "core/Assistants/GameCore/Content.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <sstream>

ENGINE_REGISTER(SlotGenerator) { type.Field("delay", &SlotGenerator::delay); }

namespace {

// An empty table counts as alive, so a registry without such chips does not cause a rebuild at
// every call; `initialized` tells a table never built from an empty one.
template <class Controller>
bool Alive(const SlotGenerator::Table<Controller>& table) {
    return std::all_of(table.begin(), table.end(), [](const auto& entry) { return entry.first.IsValid(); });
}

} // namespace

std::string SlotGenerator::ProbabilityKey(const std::string& templateName) { return "probability_" + templateName; }

std::string SlotGenerator::ConditionKey(const std::string& templateName) { return "condition_" + templateName; }

IChip* SlotGenerator::MainChip() {
    // The flag forces a new search after `InitializeContent` even while the old chip is still
    // valid. A chip that was not found is searched for, and its error logged, again at the next
    // call.
    if (!mainChipSearched || !mainChip.IsValid()) {
        mainChipSearched = true;
        mainChip = engine::Ref<IChip>(Content::GetTemplate<IChip>(std::function<bool(IChip&)>(
            [](IChip& chip) { return dynamic_cast<IDefaultSlotContent*>(&chip) != nullptr; })));
        if (!mainChip.IsValid())
            engine::Log::Error(kMainChipMissing);
    }
    return mainChip.Get();
}

bool SlotGenerator::NeedsTables() {
    return !initialized || builtFrom != Content::main ||
           !(Alive(probabilityTemplates) && Alive(conditionTemplates) && Alive(generatedChips));
}

// The controllers made here are new and their masks empty, so a cell's values have to be written
// after this call, as the set-up does.
void SlotGenerator::InitializeContent() {
    probabilityTemplates.clear();
    conditionTemplates.clear();
    generatedChips.clear();
    mainChipSearched = false;
    const std::vector<IChip*> generated =
        Content::GetTemplateList<IChip>([](IChip& chip) { return dynamic_cast<IGenerated*>(&chip) != nullptr; });
    // Searched now, so that a missing main chip is logged when the tables are built and not first
    // at a drop.
    MainChip();
    for (IChip* chip : generated) {
        if (dynamic_cast<IGeneratedWithProbability*>(chip))
            probabilityTemplates.emplace_back(engine::Ref<IChip>(*chip), std::make_shared<GeneratedWithProbability>());
        if (dynamic_cast<IGeneratedWithCondition*>(chip))
            conditionTemplates.emplace_back(engine::Ref<IChip>(*chip), std::make_shared<GeneratedWithCondition>(*chip));
    }
    // The merged list shares its controllers with the two typed tables, so a mask value written
    // through those is what `Check` sees. The order counts, because `Check` takes the first entry
    // that agrees.
    for (const auto& [chip, controller] : conditionTemplates)
        generatedChips.emplace_back(chip, controller);
    for (const auto& entry : probabilityTemplates) {
        const engine::Ref<IChip>& chip = entry.first;
        const auto listed = std::find_if(generatedChips.begin(), generatedChips.end(),
                                         [&chip](const auto& candidate) { return candidate.first == chip; });
        if (listed == generatedChips.end())
            generatedChips.emplace_back(chip, entry.second);
        else
            listed->second = entry.second;
    }
    builtFrom = Content::main;
    initialized = true;
}

void SlotGenerator::Awake() {
    // A copy made where there is no template registry (an asset check) has nothing to read yet;
    // its set-up builds the tables then.
    if (Content::main.IsValid() && NeedsTables())
        InitializeContent();
}

void SlotGenerator::OnSetupByContentInfo(Slot& /*slot*/, SlotContent& info) {
    if (NeedsTables())
        InitializeContent();
    const Slot* cell = slot.Get();
    if (cell) {
        // The masks outlive a board, so the value of each live template is written again for this
        // cell; otherwise the cell would keep the one from an earlier level with a generator at
        // the same position.
        for (const auto& [chip, controller] : probabilityTemplates)
            if (const IChip* chipTemplate = chip.Get())
                controller->SetProbabilityMask(cell->position,
                                               info.Item(ProbabilityKey(chipTemplate->gameObject().GetName())).Float);
        // The ingredient chip's kinds are read with the ingredient piece.
        for (const auto& [chip, controller] : conditionTemplates)
            if (const IChip* chipTemplate = chip.Get())
                controller->SetConditionMask(cell->position,
                                             info.Item(ConditionKey(chipTemplate->gameObject().GetName())).Bool());
    }
    // Started even without a cell, since `Check` looks the cell up each time and returns while
    // there is none.
    StartCoroutine(DropRoutine());
}

bool SlotGenerator::CanBeSetInNewSlot(const LevelDesign& design, const SlotSettings& cell) const {
    // Rows count from 0: with a height of 9 only y = 8 passes. A deep level is measured by its
    // full `deepHeight`.
    return cell.position.y + 1 == (design.deep ? design.deepHeight : design.height());
}

engine::Routine SlotGenerator::DropRoutine() {
    for (;;) {
        co_yield engine::WaitForSeconds(delay);
        Check();
    }
}

void SlotGenerator::Check() {
    BoardSession& session = BoardSession::Current();
    const Slot* cell = slot.Get();
    // These tests come before the mode change, so a generator that cannot drop now leaves a
    // waiting board in `Wait`.
    if (!session.sessionAssistantEnabled() || !cell || cell->chip() || cell->block() || ISlotContent::IsGravityLocked())
        return;
    const Tavrik::GameCore::int2 at = cell->position; // the mode change's listeners may touch the board
    if (session.GetMode() == PlayingMode::Wait)
        session.SetMode(PlayingMode::Gravity);
    // The mode is read again because a listener of the change may have moved it on; other modes
    // than `Gravity` get no chip.
    if (session.GetMode() != PlayingMode::Gravity)
        return;

    // With the target complete, the charge and the special chips are passed over and the charge is
    // left as it is.
    if (BoardSession::HasCurrent() && session.IsCompleteTarget()) {
        Drop(MainChip(), ItemColor::Universal);
        return;
    }
    // One colour is used up per drop, so a charge of three colours makes three main chips in that
    // order, and no special chip comes between them.
    if (!charge.empty()) {
        const ItemColor first = charge.front();
        charge.erase(charge.begin());
        Drop(MainChip(), first);
        return;
    }
    // A table entry may be replaced by another generator's set-up: walk a copy.
    const Table<GeneratedChipController> chips = generatedChips;
    for (const auto& [chip, controller] : chips) {
        const IChip* chipTemplate = chip.Get();
        if (!chipTemplate)
            continue;
        // A stone without a collection goal may still drop. Once the first goal listed for it is
        // complete, the stone is passed over and the next entry gets its turn.
        if (dynamic_cast<const StoneChip*>(chipTemplate)) {
            const std::vector<BoardSession::CollectionGoal> goals = session.CollectionGoals(chipTemplate->shortName);
            if (!goals.empty() && goals.front().complete)
                continue;
        }
        // Earlier entries reduce the chances of later ones: with two probability chips stored at
        // 0.25, the first drops in 45% of the checks, the second in 0.55 * 0.45, about 25%, and
        // the main chip gets the remaining 30%.
        if (controller->CanItBeGenerated(at)) {
            Drop(chipTemplate, ItemColor::Unknown);
            return;
        }
    }
    Drop(MainChip(), ItemColor::Unknown);
}

void SlotGenerator::Drop(const IChip* chipTemplate, ItemColor color) {
    FieldAssistant::CreateNewContent(chipTemplate, slot.Get(), {0.0f, 0.0f, 0.0f}, color);
}

void SlotGenerator::Serialize(pugi::xml_node& element) const {
    const Slot* cell = slot.Get();
    // Without a cell the masks are read at the zero position.
    const Tavrik::GameCore::int2 at = cell ? cell->position : Tavrik::GameCore::int2::zero;
    for (const auto& [chip, controller] : probabilityTemplates) {
        const IChip* chipTemplate = chip.Get();
        if (!chipTemplate)
            continue;
        char value[32];
        // Two decimals are kept, so 0.333 is written as 0.33 and reads back as that.
        std::snprintf(value, sizeof value, "%.2f", static_cast<double>(controller->GetMask(at)));
        element.append_child(ProbabilityKey(chipTemplate->gameObject().GetName()).c_str()).append_attribute("value") =
            value;
    }
    for (const auto& [chip, controller] : conditionTemplates) {
        const IChip* chipTemplate = chip.Get();
        if (!chipTemplate)
            continue;
        element.append_child(ConditionKey(chipTemplate->gameObject().GetName()).c_str()).append_attribute("value") =
            controller->GetMask(at) ? 1 : 0;
    }
    if (!charge.empty()) {
        std::string colors;
        // Colours are joined as numbers, for example "3;1"; an empty charge writes no element.
        for (const ItemColor color : charge)
            colors += (colors.empty() ? "" : ";") + std::to_string(static_cast<int>(color));
        element.append_child("charge").text() = colors.c_str();
    }
}

void SlotGenerator::Deserialize(const pugi::xml_node& element, SlotContent& entry) {
    if (NeedsTables())
        InitializeContent();
    for (const auto& [chip, controller] : probabilityTemplates) {
        const IChip* chipTemplate = chip.Get();
        if (!chipTemplate)
            continue;
        const std::string key = ProbabilityKey(chipTemplate->gameObject().GetName());
        // A missing element or a value that is not a number leaves the entry as it was.
        if (const pugi::xml_node child = element.child(key.c_str()))
            if (const std::optional<float> value = engine::ParseFloat(child.attribute("value").as_string()))
                entry.Item(key).Float = *value;
    }
    for (const auto& [chip, controller] : conditionTemplates) {
        const IChip* chipTemplate = chip.Get();
        if (!chipTemplate)
            continue;
        const std::string key = ConditionKey(chipTemplate->gameObject().GetName());
        // Only the exact text "1", as `Serialize` writes it, reads as true; "true" would read as
        // false.
        if (const pugi::xml_node child = element.child(key.c_str()))
            entry.Item(key).SetBool(std::string_view(child.attribute("value").as_string()) == "1");
    }
    // The charge goes into this object, not into the entry like the chances. It is cleared first
    // so that a second read does not append to the first.
    charge.clear();
    if (const pugi::xml_node child = element.child("charge")) {
        std::stringstream colors(child.text().as_string());
        std::string part;
        // A part that does not parse as a number is skipped, and the others keep their order.
        while (std::getline(colors, part, ';'))
            if (const std::optional<int> number = engine::ParseInt(part))
                charge.push_back(static_cast<ItemColor>(*number));
    }
}
