/*
 * Handles an ingredient from the generator's decision to its collection at an exit. The kind comes
 * from the level entry or from the first open entry of IngredientGoalCounter, and it selects both
 * the picture and the goal counts that are checked. Hit lets a hit through when the cell holds an
 * IngredientHolder. Destroying then stores the match counter in the class-wide lastDestroyDate,
 * which GenerationCondition reads to hold back the next drop.
 */
#include "board/Features/Ingredient/IngredientChip.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/TextCase.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeInfo.h"

#include "board/BoardSession.h"
#include "board/Features/Ingredient/IngredientGoalCounter.h"
#include "board/Features/Ingredient/IngredientHolder.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "board/SlotContent.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>

ENGINE_REGISTER(IngredientChip) {
    type.Field("sprites", &IngredientChip::sprites).Field("_ingredient", &IngredientChip::_ingredient);
}

namespace {

bool HoldsExit(const Slot& cell) {
    return cell.CheckModifier([](ISlotModifier& modifier) { return dynamic_cast<IngredientHolder*>(&modifier); });
}

} // namespace

int IngredientChip::Hit(const HitContext* hitContext) {
    const Slot* cell = slot.Get();
    if (!cell || !HoldsExit(*cell))
        return 0;
    // This path bypasses the base hit and starts the destruction itself. The destroying check
    // keeps a second hit from starting it again and returning the reward twice.
    if (!isActiveContent()) {
        // An exit in a cell outside the window still takes the ingredient.
        if (destroying())
            return 0;
        StartDestroying();
        return destroyReward();
    }
    return IChip::Hit(hitContext);
}

bool IngredientChip::IsCompatibleWithGoal(const engine::Component& goal) const {
    return goal.GetType().GetName() == "IngredientsGoal";
}

void IngredientChip::SetupWrtGoal() {
    if (const IngredientGoalCounter::Entry* open = IngredientGoalCounter::FirstOpen())
        _ingredient = open->kind;
}

bool IngredientChip::GenerationCondition() {
    return GenerationCondition([] { return engine::Random::value(); });
}

bool IngredientChip::GenerationCondition(const std::function<float()>& draw) {
    // Must come first: it may change _ingredient, and every test below asks about that kind.
    SetupWrtGoal();
    BoardSession& session = BoardSession::Current();
    if (!session.HasGoal("IngredientsGoal") || session.IsCompleteIngredientTarget(_ingredient))
        return false;
    // Copies already on the board count against the need: with 2 required and 2 lying there,
    // nothing more drops.
    const int onBoard = LiveCount(_ingredient);
    if (onBoard >= session.IngredientCountRequired(_ingredient))
        return false;
    // The limit is inclusive: 9 copies still allow a tenth, 10 do not. After a collection at match
    // 5, drops wait until the counter reaches 6. A draw of exactly 0.4 fails.
    return onBoard <= kMaxOnBoard && _ingredient != IngredientId::None && lastDestroyDate < session.matchDate() &&
           draw() > kDropChance;
}

int IngredientChip::LiveCount(IngredientId kind) {
    return static_cast<int>(
        ILiveContent::Count<IngredientChip>([kind](IngredientChip& chip) { return chip._ingredient == kind; }));
}

bool IngredientChip::IsKnownKind(IngredientId kind) { return kIngredientIdTable.Name(kind).has_value(); }

void IngredientChip::OnSetupByContentInfo(Slot& cell, SlotContent& info) {
    if (info.HasParameter(ingredientType_parameter)) {
        const int value = info.Item(ingredientType_parameter).Int();
        const auto kind = static_cast<IngredientId>(value);
        // Any integer can be cast to the enumeration, so the table decides whether it is a kind;
        // None is refused separately. An entry without the parameter skips all this and keeps the
        // present kind.
        if (IsKnownKind(kind) && kind != IngredientId::None) {
            _ingredient = kind;
        } else {
            SetupWrtGoal();
            const std::shared_ptr<LevelDesign> design = BoardSession::Current().design();
            engine::Log::Warning(
                "Level " + std::to_string(design ? design->number : 0) + ": the " + gameObject().GetName() + " at " +
                cell.position.ToString() + " has \"" + ingredientType_parameter + "\" " + std::to_string(value) +
                ", which is no ingredient kind; " + kIngredientIdTable.ToString(_ingredient) + " is used");
        }
    }
    ShowKind();
}

void IngredientChip::OnSetup(Slot& cell) {
    if (dynamic_cast<IngredientChip*>(cell.chip()))
        ShowKind();
}

void IngredientChip::ShowKind() {
    const std::string kind = kIngredientIdTable.ToString(_ingredient);
    try {
        // Both names are lowered and compared as a substring, so the first sprite in list order
        // that contains the kind's name wins. If none does, the current picture stays and nothing
        // is logged.
        const std::string wanted = engine::LowerCase(kind);
        const auto found = std::find_if(sprites.begin(), sprites.end(), [&wanted](const std::string& sprite) {
            return engine::LowerCase(sprite).find(wanted) != std::string::npos;
        });
        if (found == sprites.end())
            return;
        engine::SpriteRenderer* renderer = gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
        // Caught below, so a template without a renderer costs a log line and the setup goes on.
        if (!renderer)
            throw std::runtime_error("no sprite renderer under " + gameObject().GetName());
        renderer->sprite = *found;
    } catch (const std::exception& error) {
        engine::Log::Error(std::string(kIconFailed) + kind + "\n" + error.what());
    }
}

engine::Routine IngredientChip::Destroying() {
    // This is a plain function, not a coroutine, so the counter is stored at the call itself and
    // not when the returned routine first runs.
    lastDestroyDate = BoardSession::Current().matchDate();
    return PlayDestroying();
}

void IngredientChip::Serialize(pugi::xml_node& /*element*/) const {}

void IngredientChip::Deserialize(const pugi::xml_node& /*element*/, SlotContent& /*entry*/) {}
