/*
 * Holds the state of one play of a level: a private copy of the design, the emitted rule and
 * goals, the score, the moves and the visible window of a deep level. Construction copies the
 * design, builds the colour mask and then bakes, which emits the rule, colours the cells, emits
 * the goals and places the window, each step using what the earlier ones produced. During play the
 * rule and the board change the moves, score and window through this object. It also answers the
 * board's session queries, forwarding those about the mode and the rule kind to the rule and those
 * about targets to the goals. Goals and rule are held by `Ref` and may die first, so they are
 * looked up again at each use.
 */
#include "match/SessionInfo.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/data/Prefs.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "board/DeepLevelEdges.h"
#include "board/Features/Ingredient/IngredientGoalCounter.h"
#include "board/GameCamera.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IChipPhysic.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "board/SlotContent.h"
#include "board/SlotSettings.h"
#include "board/SpecialRenderers/SlotRenderer.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/Utils.h"
#include "core/Assistants/Project.h"
#include "match/Features/MatchChain/MatchChainRule.h"
#include "match/LevelGoals/CollectionGoal.h"
#include "match/LevelGoals/GummyBearGoal.h"
#include "match/LevelGoals/IDeepLevelGoal.h"
#include "match/LevelGoals/ILevelGoal.h"
#include "match/Rules/IReactionProvider.h"
#include "match/Rules/LevelRule.h"
#include "match/SessionAssistant.h"
#include "profile/Profile/CurrentUser.h"
#include "services/Features/Analytics/NimboAnalytics.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <sstream>
#include <unordered_map>

using Tavrik::GameCore::area;
using Tavrik::GameCore::int2;
using Tavrik::GameCore::Side;
using Tavrik::GameCore::Utils;

std::shared_ptr<SessionInfo> SessionInfo::current;

namespace {

constexpr const char* kLastSessionKey = "lastSession";
constexpr const char* kDeepEdgesTemplate = "DeepLevelEdges";

// Highest lower-edge row of a deep window: deepHeight - height, never below 0, computed wide.
int DeepLimit(const LevelDesign& design) {
    // A deep height of 20 with a visible height of 9 gives row 11. A deep height of 5 gives -4,
    // which becomes 0, so the window starts at the bottom row.
    const std::int64_t row = static_cast<std::int64_t>(design.deepHeight) - design.height();
    return static_cast<int>(std::clamp<std::int64_t>(row, 0, std::numeric_limits<std::int32_t>::max()));
}

// The level statistic of the profile, created when missing.
User::LevelStatistic StatisticOf(int levelNumber) {
    // Returned by copy, so the caller cannot change the profile through it. Without a user it
    // keeps its default values.
    User::LevelStatistic found;
    if (const std::shared_ptr<CurrentUser>& user = CurrentUser::main())
        user->UpdateLevelStatistic(levelNumber, [&found](User::LevelStatistic& s) { found = s; });
    return found;
}

} // namespace

void SessionInfo::SetCurrent(std::shared_ptr<SessionInfo> session) {
    // Assigning first lets the previous session, if nothing else owns it, run its destructor and
    // leave the board seam before the new one is registered. With null that destructor is the only
    // thing that clears the seam.
    current = std::move(session);
    if (current)
        BoardSession::SetCurrent(*current);
}

SessionInfo::SessionInfo() = default;

SessionInfo::SessionInfo(const LevelDesign& levelDesign) {
    // The level is cloned because baking writes colours into the cells and play lowers the move
    // count; the selected design must stay as it was for a restart.
    _design = levelDesign.Clone();
    // The mask comes before the bake, since `ChooseColors` draws its colours from it and `SetMask`
    // does nothing once `baked` is set.
    SetMask();
    Bake(true);
}

SessionInfo::~SessionInfo() { BoardSession::ClearCurrent(*this); }

int SessionInfo::level() const { return _design ? _design->number : 0; }

// Reads the weights all or nothing: one part that is not a number, a trailing separator or fewer
// than six parts gives an empty list. "1;1;0;1;1;1" gives six weights, while "1;1;1" gives none.
std::vector<float> SessionInfo::allowedColors(const LevelDesign& design) {
    const std::string& text = design.szColorProbabilities;
    if (text.empty() || text.find(';') == std::string::npos)
        return {};
    std::vector<float> weights;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ';')) {
        const std::optional<float> weight = engine::ParseFloat(part);
        if (!weight)
            return {};
        weights.push_back(*weight);
    }
    if (!text.empty() && text.back() == ';') // getline drops an empty last part, which is no number
        return {};
    if (weights.size() <= 5)
        return {};
    return weights;
}

void SessionInfo::SetMask() {
    if (baked || !_design)
        return;
    _colorMask.Clear();
    const std::vector<float> weights = allowedColors(*_design);
    // Weights pair with the physical colours by position, and the shorter list ends the loop. A
    // weight is only a switch here: with "1;0;2;1;1;1" the second colour is left out and the third
    // is in, its 2 counting the same as a 1.
    for (std::size_t i = 0; i < ItemColorUtils::physiscalColors.size() && i < weights.size(); ++i)
        if (weights[i] > 0.0f)
            _colorMask.Set(ItemColorUtils::physiscalColors[i], ItemColorUtils::physiscalColors[i]);
    // An empty mask would leave the bake no colour to draw, so every physical colour is allowed
    // instead.
    if (_colorMask.empty()) {
        engine::Log::Warning(std::string(kEmptyMaskWarning) + " (level " + std::to_string(level()) + ", \"" +
                             _design->szColorProbabilities + "\")");
        for (const ItemColor color : ItemColorUtils::physiscalColors)
            _colorMask.Set(color, color);
    }
}

void SessionInfo::Bake(bool colorGeneration) {
    if (!_design)
        throw std::logic_error("SessionInfo: no level to bake");
    const std::string ruleName = _design->type.name;
    LevelRule* emitted = nullptr;
    // The template is checked by name first, so an empty or unregistered name reaches the fallback
    // below instead of being emitted.
    if (!ruleName.empty() && Content::GetTemplate<LevelRule>(ruleName))
        emitted = Content::Emit<LevelRule>(ruleName);
    if (!emitted) {
        engine::Log::Warning("SessionInfo: level " + std::to_string(level()) + " names the rule \"" + ruleName +
                             "\", which is not registered; the first rule template is used");
        emitted = Content::Emit<LevelRule>(static_cast<const LevelRule*>(nullptr));
    }
    if (!emitted)
        throw std::runtime_error("SessionInfo: no rule template is registered");
    // Set before the colours are chosen, because `ChooseColors` asks the rule through this
    // reference.
    rule = emitted;
    // The rule's own keys sit on the level's root element among the attributes the reader
    // keeps for it.
    {
        pugi::xml_document document;
        pugi::xml_node element = document.append_child("level");
        for (const auto& [name, value] : _design->ruleAttributes)
            element.append_attribute(name.c_str()).set_value(value.c_str());
        emitted->Deserialize(element);
    }
    // Starts as the whole level; `PlaceDeepWindow` narrows it for a deep one.
    _activeArea = _design->area();
    if (colorGeneration)
        ChooseColors();
    // The goals must exist before the window is placed, since the first deep goal decides where it
    // starts.
    EmitGoals();
    PlaceDeepWindow();
    _chipPhysic = &IChipPhysic::GetOrDefault(_design->chipPhysic);
    baked = true;
    NimboAnalytics::Event("Level Session Started", SessionEventKeys());
}

// Colours the unknown cells in checkerboard passes, so that a cell is decided against neighbours
// across its edges that are not being chosen in the same pass. Odd cells go first, even cells then
// see them, and odd cells are finally tried again with the even ones known. The results are
// written into the session's own copy of the design.
void SessionInfo::ChooseColors() {
    LevelRule& r = *rule;
    std::vector<ItemColor> available;
    for (const auto& [key, value] : _colorMask)
        available.push_back(key);
    std::unordered_map<int2, std::shared_ptr<SlotSettings>> cells;
    // If two cells share a position, `emplace` keeps the first and neighbour lookups see only that
    // one.
    for (const std::shared_ptr<SlotSettings>& cell : _design->slots)
        cells.emplace(cell->position, cell);

    // Gives a pointer into the cell's own data, so assigning through it recolours the cell. Null
    // means that the current content is missing or takes no colour.
    auto colorOf = [](const SlotSettings& cell) -> LevelParameter* {
        const std::shared_ptr<SlotContent> entry = cell.current();
        if (!entry || !entry->HasParameter("color"))
            return nullptr;
        return &entry->Item("color");
    };
    // Read afresh at each call, so it reflects the colours written so far. Sides with no cell, or
    // with a colour that cannot match, are left out.
    auto nearsOf = [&](const SlotSettings& cell) {
        LevelRule::Nears nears;
        for (const Side side : Utils::allSides) {
            const auto found = cells.find(cell.position + Utils::ToInt2(side));
            if (found == cells.end())
                continue;
            const LevelParameter* parameter = colorOf(*found->second);
            if (parameter && ItemColorUtils::IsMatchableColor(parameter->ItemColor))
                nears.Set(side, parameter->ItemColor);
        }
        return nears;
    };
    auto randomAvailable = [&] { return Utils::GetRandom(available); };
    // The cell at (2, 1) sums to 3 and is odd; its neighbour at (3, 1) sums to 4 and is even.
    auto odd = [](const SlotSettings& cell) { return ((cell.position.x + cell.position.y) & 1) != 0; };

    // Presets in file order.
    std::vector<std::pair<std::shared_ptr<SlotSettings>, std::vector<ItemColor>>> presets;
    for (const std::shared_ptr<SlotSettings>& cell : _design->slots) {
        const LevelParameter* parameter = colorOf(*cell);
        // Cells whose colour the level fixes are not listed, so the passes never change them; they
        // still limit their neighbours.
        if (!parameter || parameter->ItemColor != ItemColor::Unknown)
            continue;
        std::optional<std::vector<ItemColor>> preset =
            r.ColorGeneration(available, nearsOf(*cell), LevelRule::GenerationType::AllUnkonwn);
        // No answer from the rule is stored as an empty list, which makes the pass below draw from
        // all available colours.
        presets.emplace_back(cell, preset.value_or(std::vector<ItemColor>{}));
    }
    auto pass = [&](bool oddCells, LevelRule::GenerationType type) {
        for (auto& [cell, preset] : presets) {
            if (odd(*cell) != oddCells)
                continue;
            // The random colour stands only if the preset is empty or the rule keeps nothing from
            // it; otherwise the first kept colour wins.
            ItemColor chosen = randomAvailable();
            if (!preset.empty()) {
                const std::optional<std::vector<ItemColor>> kept = r.ColorGeneration(preset, nearsOf(*cell), type);
                if (kept && !kept->empty())
                    chosen = kept->front();
            }
            colorOf(*cell)->ItemColor = chosen;
        }
    };
    // The order matters: the even pass reads the colours that this pass has just written into the
    // odd cells.
    pass(true, LevelRule::GenerationType::OddSlots);
    pass(false, LevelRule::GenerationType::EvenSlots);
    for (auto& [cell, preset] : presets) {
        if (!odd(*cell))
            continue;
        // Starts from all available colours again rather than the stored preset, because that was
        // computed before the even cells had colours.
        const std::optional<std::vector<ItemColor>> preset2 =
            r.ColorGeneration(available, nearsOf(*cell), LevelRule::GenerationType::EvenFinal);
        // Here no answer differs from an empty one: no answer keeps the colour from the first odd
        // pass, while an empty list replaces it with a random colour.
        if (!preset2)
            continue;
        ItemColor chosen = randomAvailable();
        if (!preset2->empty()) {
            const std::optional<std::vector<ItemColor>> kept =
                r.ColorGeneration(*preset2, nearsOf(*cell), LevelRule::GenerationType::OddSlots);
            if (kept && !kept->empty())
                chosen = kept->front();
        }
        colorOf(*cell)->ItemColor = chosen;
    }
    // What is still unknown gets a random colour; physical colours go through the mask.
    for (const std::shared_ptr<SlotSettings>& cell : _design->slots) {
        // Covers all content of the cell, not just the current entry that the passes worked on.
        for (const std::shared_ptr<SlotContent>& entry : cell->content)
            if (entry->HasParameter("color") && entry->Item("color").ItemColor == ItemColor::Unknown)
                entry->Item("color").ItemColor = randomAvailable();
        for (const std::shared_ptr<SlotContent>& entry : {cell->chip(), cell->block()}) {
            if (!entry || !entry->HasParameter("color"))
                continue;
            ItemColor& color = entry->Item("color").ItemColor;
            if (ItemColorUtils::IsPhysicalColor(color)) {
                const ItemColor* mapped = _colorMask.Find(color);
                // The mask maps each allowed colour to itself, so those stay as they are. A fixed
                // colour that the mask leaves out, for example one with weight 0, turns into red.
                color = mapped ? *mapped : ItemColor::Red;
            }
        }
    }
}

void SessionInfo::EmitGoals() {
    FieldAssistant* field = FieldAssistant::main.Get();
    for (const std::shared_ptr<LevelGoalInfo>& entry : _design->goals) {
        const std::string& name = entry->type.name;
        ILevelGoal* goal = nullptr;
        if (!name.empty() && Content::GetTemplate<ILevelGoal>(name))
            goal = Content::Emit<ILevelGoal>(name);
        if (!goal) {
            engine::Log::Warning("SessionInfo: level " + std::to_string(level()) + " names the goal \"" + name +
                                 "\", which is not registered; the first goal template is used");
            goal = Content::Emit<ILevelGoal>(static_cast<const ILevelGoal*>(nullptr));
        }
        // Reached only when the fallback gives nothing either; the level then plays without this
        // goal.
        if (!goal)
            continue;
        if (field && field->sceneFolder)
            goal->transform().SetParent(field->sceneFolder.Get(), false);
        goal->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
        goal->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
        goal->SetInfo(*entry, *this);
        goals.emplace_back(*goal);
    }
    // A second loop, so that each goal has its info and is in the list before the first
    // `Initialize` runs.
    for (const engine::Ref<ILevelGoal>& goal : goals)
        if (ILevelGoal* g = goal.Get())
            g->Initialize();
}

void SessionInfo::PlaceDeepWindow() {
    if (!_design->deep)
        return;
    IDeepLevelGoal* deciding = nullptr;
    // Only the first deep goal in level order counts here, unlike during play, where
    // `DecidingDeepGoal` compares them all.
    for (const engine::Ref<ILevelGoal>& goal : goals)
        if (auto* deepGoal = dynamic_cast<IDeepLevelGoal*>(goal.Get())) {
            deciding = deepGoal;
            break;
        }
    // An upward goal starts at row 0. Any other direction, or no deep goal, starts at the highest
    // row: 11 for a deep height of 20 and a visible height of 9.
    deepIndex = deciding && deciding->GetDirection() == DeepLevelDirection::Up ? 0 : DeepLimit(*_design);
    // Narrowed to the visible window also when no goal will ever scroll it.
    _activeArea = _design->activeArea();
    _activeArea.position.y = deepIndex;
    if (Content::GetTemplate(kDeepEdgesTemplate))
        if (DeepLevelEdges* edges = Content::Emit<DeepLevelEdges>(kDeepEdgesTemplate))
            edges->transform().SetLocalScale({5.0f, 1.0f, 1.0f});
}

int SessionInfo::GetMovesCount() const { return _design ? _design->movesCount : 0; }

// False means there was no move to take, so this method never brings the count below zero.
bool SessionInfo::BurnMove() {
    if (!_design || _design->movesCount <= 0)
        return false;
    --_design->movesCount;
    return true;
}

void SessionInfo::AddMove() {
    if (_design)
        ++_design->movesCount;
}

void SessionInfo::AddScorePoint(int count) {
    score += count;
    // Raised on each call, even when `count` is 0. The star event follows only if the star count
    // changed, and once per call: with thresholds 100, 200 and 300, going from 90 to 310 jumps
    // from 0 to 3 stars with a single event.
    Project::onScoreChanged.Raise();
    const int stars = GetStarCount();
    if (stars != starCount) {
        starCount = stars;
        Project::onReachedTheStar.Raise();
    }
}

int SessionInfo::GetStarCount() const {
    if (!_design)
        return 0;
    // Tested from the highest threshold down, so a score that passes several gives the largest
    // count. Reaching a threshold exactly is enough.
    if (score >= _design->thirdStarScore)
        return 3;
    if (score >= _design->secondStarScore)
        return 2;
    if (score >= _design->firstStarScore)
        return 1;
    return 0;
}

std::vector<int> SessionInfo::StarScores() const {
    if (!_design)
        return {};
    return {_design->firstStarScore, _design->secondStarScore, _design->thirdStarScore};
}

void SessionInfo::AddReaction(std::shared_ptr<IReactionProvider> provider) {
    if (provider)
        reactions.push_back(std::move(provider));
}

bool SessionInfo::IsCompleteTarget() {
    // The result latches: once all goals were complete, the target stays complete even if a goal
    // later reports otherwise.
    if (_isCompleteTarget)
        return true;
    // Dead goals are skipped, so a session with no living goal counts as complete.
    for (const engine::Ref<ILevelGoal>& goal : goals)
        if (ILevelGoal* g = goal.Get(); g && !g->IsComplete())
            return false;
    _isCompleteTarget = true;
    return true;
}

bool SessionInfo::IsFaildedTarget() const {
    // One failed goal is enough. Unlike completion, the answer is not remembered.
    for (const engine::Ref<ILevelGoal>& goal : goals)
        if (ILevelGoal* g = goal.Get(); g && g->IsFailed())
            return true;
    return false;
}

bool SessionInfo::isDeep() const { return _design && _design->deep; }

ILevelGoal* SessionInfo::DecidingDeepGoal() const {
    ILevelGoal* best = nullptr;
    int bestChange = 0;
    for (const engine::Ref<ILevelGoal>& goal : goals) {
        ILevelGoal* g = goal.Get();
        // A dead goal gives null here and is skipped before `g` is used.
        auto* deepGoal = dynamic_cast<IDeepLevelGoal*>(g);
        if (!deepGoal || g->IsComplete())
            continue;
        const int change = deepGoal->ChangeDeepIndex();
        // The largest change wins and a tie stays with the earlier goal. The test on `best` lets
        // the first candidate in even when its change is negative: -2 followed by -1 selects -1.
        if (!best || change > bestChange) {
            best = g;
            bestChange = change;
        }
    }
    return best;
}

// Moves the window by what the deciding goal asks and tells whether it was applied. `force`
// reapplies an unchanged row and leaves the camera alone, but still gives false when the level is
// not deep or no unfinished deep goal is left.
bool SessionInfo::DeepIndexUpdate(bool force) {
    if (!isDeep())
        return false;
    ILevelGoal* deciding = DecidingDeepGoal();
    if (!deciding)
        return false;
    const std::int64_t wanted =
        static_cast<std::int64_t>(deepIndex) + dynamic_cast<IDeepLevelGoal*>(deciding)->ChangeDeepIndex();
    // From row 2 a change of -5 gives -3 and is held at 0. The sum is made in 64 bits so that a
    // large change cannot overflow before the clamp.
    const int index = static_cast<int>(std::clamp<std::int64_t>(wanted, 0, DeepLimit(*_design)));
    if (index == deepIndex && !force)
        return false;
    deepIndex = index;
    _activeArea = _design->activeArea();
    _activeArea.position.y = deepIndex;
    // Done after the area has its new row, so that the slots are not worked out from the old
    // window.
    Slot::CalculateActiveSlots();
    if (!force)
        if (GameCamera* camera = GameCamera::main.Get())
            camera->ShowField(3.0f);
    return true;
}

bool SessionInfo::IsDeelLevelGoalsCompletedFromActiveArea() {
    ILevelGoal* deciding = DecidingDeepGoal();
    if (!deciding || !_design)
        return true;
    // The same sum as in `DeepIndexUpdate`, without applying it. True means the window would move;
    // a change that the clamp cancels, such as +2 when already on the highest row, gives false.
    const std::int64_t wanted =
        static_cast<std::int64_t>(deepIndex) + dynamic_cast<IDeepLevelGoal*>(deciding)->ChangeDeepIndex();
    return static_cast<int>(std::clamp<std::int64_t>(wanted, 0, DeepLimit(*_design))) != deepIndex;
}

// Reports the values as they stand at the call, so counters meant to include the current session
// must be raised before it.
std::vector<std::string> SessionInfo::SessionEventKeys() const {
    const User::LevelStatistic statistic = StatisticOf(level());
    const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
    return {
        "Level Number:" + std::to_string(level()),
        "Score:" + std::to_string(score),
        "Best Score:" + std::to_string(statistic.bestScore),
        "Total Session Count:" + std::to_string(user ? user->sessionCount : 0),
        "Session Count:" + std::to_string(statistic.totalCount),
        "Successed Count:" + std::to_string(statistic.successedCount),
        "Failed Count:" + std::to_string(statistic.failedCount),
        "Escaped Count:" + std::to_string(statistic.escapedCount),
    };
}

void SessionInfo::Save(bool /*force*/) {}

void SessionInfo::RemoveSavedSession() {
    engine::Prefs::DeleteKey(kLastSessionKey);
    engine::Prefs::Save();
}

// Falls back to the default physics until the bake has picked the level's own.
IChipPhysic& SessionInfo::chipPhysic() const { return _chipPhysic ? *_chipPhysic : IChipPhysic::defaultPhysic(); }

bool SessionInfo::HasGoal(std::string_view typeName) const {
    // Compares the exact type name, so a goal derived from the named type does not match.
    for (const engine::Ref<ILevelGoal>& goal : goals)
        if (ILevelGoal* g = goal.Get(); g && g->GetType().GetName() == typeName)
            return true;
    return false;
}

// Keeps the goal order and takes only the goals that answer for `shortName`; the list is empty
// when none does.
std::vector<BoardSession::CollectionGoal> SessionInfo::CollectionGoals(std::string_view shortName) {
    std::vector<CollectionGoal> result;
    for (const engine::Ref<ILevelGoal>& goal : goals)
        if (ILevelGoal* g = goal.Get())
            if (std::optional<CollectionGoal> found = g->CollectionFor(shortName))
                result.push_back(std::move(*found));
    return result;
}

std::vector<BoardSession::Goal> SessionInfo::Goals() {
    std::vector<Goal> result;
    result.reserve(goals.size());
    for (const engine::Ref<ILevelGoal>& goal : goals) {
        // Goals already dead are left out, so the views can be fewer than the session's goals.
        if (!goal.IsValid())
            continue;
        // The goal may be killed while the board holds the view: a dead goal reads complete.
        const engine::Ref<ILevelGoal> held = goal;
        result.push_back(Goal{[held] {
                                  ILevelGoal* g = held.Get();
                                  return !g || g->IsComplete();
                              },
                              [held](Slot& slot) {
                                  ILevelGoal* g = held.Get();
                                  return g ? g->GetAssess(slot) : 0;
                              }});
    }
    return result;
}

bool SessionInfo::GummyBearCollectionEffect(ISlotContent& bear, engine::SpriteRenderer& icon) {
    for (const engine::Ref<ILevelGoal>& goal : goals)
        if (auto* bears = dynamic_cast<GummyBearGoal*>(goal.Get())) {
            bears->CollectionEffect(bear, icon);
            return true;
        }
    return false;
}

const ISlotContent* SessionInfo::CollectionTarget(const engine::Component& goal) const {
    // The leading `::` is needed: inside this class the plain name means the board seam's
    // `CollectionGoal` view, not the goal component.
    const auto* collection = dynamic_cast<const ::CollectionGoal*>(&goal);
    return collection ? collection->target.Get() : nullptr;
}

bool SessionInfo::sessionAssistantEnabled() const {
    SessionAssistant* assistant = SessionAssistant::instance.Get();
    return assistant && assistant->enabled();
}

PlayingMode SessionInfo::GetMode() const {
    const LevelRule* r = rule.Get();
    return r ? r->GetMode() : PlayingMode::NA;
}

bool SessionInfo::SetMode(PlayingMode newMode) {
    LevelRule* r = rule.Get();
    // With a rule, the change is accepted only from `Wait`. Without one, the base class decides.
    return r ? r->SetMode(newMode) : BoardSession::SetMode(newMode);
}

// The chain rule's part of the board seam.
std::optional<ItemColor> SessionInfo::stackColor() const {
    // No value means that the rule is of another kind, or that there is no rule.
    const auto* chain = dynamic_cast<const MatchChainRule*>(rule.Get());
    if (!chain)
        return std::nullopt;
    return chain->GetStackColor();
}

int SessionInfo::matchDate() const {
    const LevelRule* r = rule.Get();
    return r ? r->matchDate : 0;
}

bool SessionInfo::isTapRule() const {
    const LevelRule* r = rule.Get();
    return r && r->IsTapRule();
}

const SlotRenderer* SessionInfo::slotRenderer() const {
    const LevelRule* r = rule.Get();
    const engine::GameObject* prototype = r ? r->slotRenderer.Get() : nullptr;
    // This is the component on the rule's template object, not a renderer created for the board.
    return prototype ? prototype->GetComponent<SlotRenderer>() : nullptr;
}

bool SessionInfo::IsCompleteIngredientTarget(IngredientId kind) const {
    if (_isCompleteTarget)
        return true;
    const IngredientGoalCounter::Entry* entry = IngredientGoalCounter::FirstOf(kind);
    // An ingredient without a counter is not wanted, so it reads as complete. A `remaining` of 1
    // is still open, 0 is done.
    return !entry || entry->remaining < 1;
}

int SessionInfo::IngredientCountRequired(IngredientId kind) const {
    if (_isCompleteTarget)
        return 0;
    // Consistent with `IsCompleteIngredientTarget`: no counter, or a target already complete,
    // needs 0 more.
    const IngredientGoalCounter::Entry* entry = IngredientGoalCounter::FirstOf(kind);
    return entry ? entry->remaining : 0;
}

// The chain rule's cells, for the lock block.
std::optional<std::vector<engine::Ref<Slot>>> SessionInfo::chainSlots() const {
    const auto* chain = dynamic_cast<const MatchChainRule*>(rule.Get());
    if (!chain)
        return std::nullopt;
    // Returned as a copy, so the caller's list does not follow later changes of the chain.
    return chain->slot_stack;
}
