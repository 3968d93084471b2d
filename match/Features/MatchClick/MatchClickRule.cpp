/*
 * Turns a tap on the board into a cleared group, a hit bomb or a bomb mix, and shows beforehand
 * which groups would leave a bomb. `Control` finds the tapped cell and starts `Match`, which goes
 * on only in the `Wait` mode and hands over to `BombTap` or `GroupTap`. Both move the session to
 * `Matching`, where `SessionModes` holds it while `matching` is set or gravity is locked. Chips
 * moved by hand go through `placements`, which `LateUpdate` applies again each frame until the tap
 * routine clears them. Taps and helper pictures share the group search of `GroupWalk` and the
 * table lookup of `FindCombination`.
 */
#include "match/Features/MatchClick/MatchClickRule.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/ScoreEffect.h"
#include "board/Items/Chips/SlotGenerator.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/HitContext.h"
#include "board/Items/IBomb.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Mixes/IChipMix.h"
#include "board/Items/Presentation/SpriteHelper.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/EasingFunctions.h"
#include "core/Assistants/GameCore/Utils.h"
#include "match/Features/MatchClick/GroupColors.h"
#include "match/Features/MatchClick/GroupWalk.h"
#include "match/SessionInfo.h"
#include "match/UI/Feedback.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <typeinfo>
#include <unordered_set>

using Tavrik::GameCore::int2;
using Tavrik::GameCore::Side;
using Tavrik::GameCore::Utils;

using ClickCombination = MatchClickRule::Combination;
ENGINE_STRUCT_REGISTER(ClickCombination) {
    type.Field("bomb", &ClickCombination::bomb)
        .Field("minCount", &ClickCombination::minCount)
        .Field("minVCount", &ClickCombination::minVCount)
        .Field("minHCount", &ClickCombination::minHCount)
        .Field("helper", &ClickCombination::helper)
        .Field("vert", &ClickCombination::vert);
}

ENGINE_REGISTER(MatchClickRule) {
    type.Field("combinations", &MatchClickRule::combinations).Field("bombMixes", &MatchClickRule::bombMixes);
}

namespace {

// Null content and content without a colour part both give nullopt, so callers need a single test.
std::optional<ItemColor> ColorOf(const ISlotContent* content) {
    const IColored* colored = content ? content->colored() : nullptr;
    if (!colored)
        return std::nullopt;
    return colored->color();
}

// Templates are compared by name, not by address. Content without a template, or a board without a
// main chip, gives false.
bool IsMainChip(const ISlotContent* content) {
    const IChip* main = SlotGenerator::MainChip();
    const engine::GameObject* original = content ? content->original() : nullptr;
    return main && original && original->GetName() == main->gameObject().GetName();
}

void Praise(std::string_view name) {
    LevelRule::RecordPraise(name);
    Feedback::Play(name);
}

} // namespace

// --- Combination ---

bool MatchClickRule::Combination::IsSuitable(std::size_t count, const std::vector<int2>& cells) const {
    // A negative `minCount` is raised to 0 before the cast; -1 would otherwise become a huge
    // unsigned number that no group reaches. Empty `cells` must leave here because `front()` needs
    // an element.
    if (count < static_cast<std::size_t>(std::max(0, minCount)) || cells.empty())
        return false;
    // The box is the cells' own: fixed start values would give a wrong box on boards wider
    // or taller than those values.
    int2 low = cells.front();
    int2 high = cells.front();
    for (const int2& at : cells) {
        low = {std::min(low.x, at.x), std::min(low.y, at.y)};
        high = {std::max(high.x, at.x), std::max(high.y, at.y)};
    }
    // Spans are one less than the columns or rows covered: x from 2 to 5 gives width 3. With both
    // minima at 1, a straight row of five has height 0 and does not fit, however many pieces it
    // has.
    const int width = high.x - low.x;
    const int height = high.y - low.y;
    if (height < minVCount || width < minHCount)
        return false;
    // Equal minima state no direction, so `vert` is ignored. Otherwise it decides between tall and
    // wide, and a square box counts as tall: height 2 and width 2 fit only an entry with `vert`
    // set.
    if (minVCount == minHCount)
        return true;
    return vert == (height >= width);
}

// --- Set-up ---

void MatchClickRule::Initialize() {
    LevelRule::Initialize();
    for (const BombMix& entry : bombMixes)
        if (!entry.mix || !entry.firstBomb || !entry.secondBomb)
            engine::Log::Warning("MatchClickRule: a bomb pair of \"" + gameObject().GetName() +
                                 "\" lacks its mix or one of its bombs; that pair never mixes");
}

void MatchClickRule::Place(IChip& chip, const engine::Vector3& position) {
    chip.transform().SetPosition(position);
    // A chip keeps one placement at most. A later call overwrites the position, so `LateUpdate`
    // cannot put the chip back at an older one.
    for (Placement& placement : placements)
        if (placement.chip.Get() == &chip) {
            placement.position = position;
            return;
        }
    placements.push_back({engine::Ref<IChip>(chip), position});
}

void MatchClickRule::LateUpdate() {
    for (const Placement& placement : placements)
        if (IChip* chip = placement.chip.Get())
            chip->transform().SetPosition(placement.position);
}

// --- Input ---

void MatchClickRule::Control(bool isBegan, bool /*isPress*/, bool IsOverUI, engine::Vector2 point) {
    if (!isBegan || IsOverUI)
        return;
    // The direction is zero, so this tests the tapped point itself and not a line across the
    // board.
    const engine::RaycastHit2D hit = engine::Physics2D::Raycast(point, {0.0f, 0.0f});
    engine::Collider2D* collider = hit.collider.Get();
    if (!collider)
        return;
    if (Slot* slot = collider->gameObject().GetComponent<Slot>())
        StartCoroutine(Match(engine::Ref<Slot>(*slot)));
}

engine::Routine MatchClickRule::Match(engine::Ref<Slot> slot) {
    Slot* cell = slot.Get();
    // The state is tested when the routine runs, not when the tap came in: the cell may be gone,
    // or an earlier tap may have taken the session out of `Wait`.
    if (!cell || GetMode() != PlayingMode::Wait || !Slot::IsInteractive(*cell))
        co_return;
    if (dynamic_cast<IBomb*>(cell->GetCurrentContent())) {
        engine::Routine tap = BombTap(slot);
        co_yield engine::Yield(std::move(tap));
    } else {
        engine::Routine tap = GroupTap(slot);
        co_yield engine::Yield(std::move(tap));
    }
}

MatchClickRule::MixChoice MatchClickRule::FindMix(const Slot& bombCell) const {
    const ISlotContent* bomb = bombCell.GetCurrentContent();
    const engine::GameObject* bombTemplate = bomb ? bomb->original() : nullptr;
    if (!bombTemplate)
        return {};
    // The table is the outer loop, so the order of entries outranks the order of neighbours. If
    // A+B is listed before A+C, a tapped A with C as its first neighbour and B as its second still
    // picks B.
    for (const BombMix& entry : bombMixes) {
        if (!entry.mix)
            continue;
        for (const auto& [side, neighbourRef] : bombCell.nearSlot) {
            if (!Utils::IsStraight(side))
                continue;
            const Slot* neighbour = neighbourRef.Get();
            auto* chip = neighbour ? dynamic_cast<IChip*>(neighbour->GetCurrentContent()) : nullptr;
            if (chip && entry.IsPair(bombTemplate, chip->original()))
                return {&entry, chip};
        }
    }
    return {};
}

engine::Routine MatchClickRule::BombTap(engine::Ref<Slot> slot) {
    SessionInfo* session = Session();
    const MixChoice choice = FindMix(*slot);
    auto* bomb = dynamic_cast<IChip*>(slot->GetCurrentContent());
    if (choice.entry && bomb) {
        matching = true;
        // The destructor runs on each way out of the routine, early returns included. If
        // `matching` stayed true, `SessionModes` would never see a quiet frame and the session
        // would hang in `Matching`.
        struct Done {
            MatchClickRule& rule;
            ~Done() {
                rule.matching = false;
                rule.placements.clear();
            }
        } done{*this};
        SetMode(PlayingMode::Matching);
        if (session)
            session->BurnMove();
        // The slide and the mix last many frames, in which either chip may be destroyed. The
        // references turn null then, where plain pointers would dangle.
        engine::Ref<IChip> partner(*choice.partner);
        engine::Ref<IChip> tapped(*bomb);
        const engine::GameObject* mixObject = choice.entry->mix.Get();
        IChipMix* mixComponent = mixObject ? mixObject->GetComponent<IChipMix>() : nullptr;
        engine::Ref<IChipMix> reference = mixComponent ? engine::Ref<IChipMix>(*mixComponent) : engine::Ref<IChipMix>();
        const engine::Vector3 from =
            partner->slot ? partner->slot->transform().position() : partner->transform().position();
        const engine::Vector3 to = slot->transform().position();
        // Time is added before the chip is placed and the ratio is clamped, so the last step lands
        // exactly on the tapped cell: with frames of 0.06 s the ratios are 0.3, 0.6, 0.9 and 1.2,
        // the last taken as 1.
        for (float progress = 0.0f; progress < kSlideDuration;) {
            progress += engine::Time::deltaTime();
            if (!partner)
                break;
            const float e =
                Tavrik::GameCore::EasingFunctions::easeInOutQuad(engine::Mathf::Clamp01(progress / kSlideDuration));
            Place(*partner, from + (to - from) * e);
            co_yield engine::Yield();
        }
        // From here `LateUpdate` must not hold the partner in place any more. `matching` stays
        // set, so the session keeps waiting.
        placements.clear();
        if (!partner || !tapped || !reference)
            co_return;
        engine::Ref<IChipMix> mix;
        if (IChipMix* made = IChipMix::Mix(*reference, *partner, *tapped))
            mix = engine::Ref<IChipMix>(*made);
        matchDate += 1;
        // Both chips are tested again, since creating the mix and hiding the first of them run in
        // between.
        if (partner)
            partner->Hide();
        if (tapped)
            tapped->Hide();
        // Remembered for the `Gravity` step, which gives the praise and resets the flag.
        mixTrick = true;
        // The routine stays alive, and `matching` with it, until the mix is killed or destroyed.
        // When no mix was made the loop ends at once.
        while (mix && !mix->IsKilled())
            co_yield engine::Yield();
        co_return;
    }
    // No pair was found, so the bomb is simply hit. `matching` is not set on this path, so the
    // `Matching` step can go straight to `Reaction` unless gravity is locked.
    if (session)
        session->BurnMove();
    // The hit comes after the counter, as every tap numbers its hit group before its hits.
    matchDate += 1;
    const HitContext context(HitReason::Matching);
    slot->HitAndScore(&context);
    SetMode(PlayingMode::Matching);
}

engine::Routine MatchClickRule::GroupTap(engine::Ref<Slot> slot) {
    const std::vector<Slot*> group = Matcher({}, slot.Get());
    // A lone piece, or a cell without a colour, costs no move and leaves the mode as it was.
    if (group.size() < 2)
        co_return;
    matching = true;
    struct Done {
        MatchClickRule& rule;
        ~Done() {
            rule.matching = false;
            rule.placements.clear();
        }
    } done{*this};
    SetMode(PlayingMode::Matching);
    // The group is kept as references because the routine outlives this frame and cells may vanish
    // before it resumes.
    std::vector<engine::Ref<Slot>> cells;
    for (Slot* cell : group)
        cells.emplace_back(*cell);
    const HitContext context(cells, HitReason::Matching);
    matchDate += 1;

    const engine::Vector3 tappedAt = slot->transform().position();
    // The hits are added up so that the whole group shows one score at the tapped cell.
    int score = 0;
    for (const engine::Ref<Slot>& cell : cells)
        if (Slot* hit = cell.Get())
            score += hit->Hit(&context);
    ScoreEffect::ShowScore(tappedAt, score, slot->color(), 1.0f);

    // Gathered after the hits, so it holds the main chips still standing in the group's cells.
    // Only these are drawn together, and without them no bomb is made.
    std::vector<engine::Ref<IChip>> plain;
    for (const engine::Ref<Slot>& cell : cells)
        if (Slot* at = cell.Get())
            if (ISlotContent* content = at->GetCurrentContent(); IsMainChip(content))
                if (auto* chip = dynamic_cast<IChip*>(content))
                    plain.emplace_back(*chip);
    // The chips gather at the tapped cell if it holds a main chip, otherwise at the cell of a
    // random plain one. The tapped cell is the fallback when that chip has no cell.
    engine::Ref<Slot> target = slot;
    if (!plain.empty() && !IsMainChip(slot->GetCurrentContent()))
        target = Utils::GetRandom(plain)->slot;
    if (!target)
        target = slot;
    // Read before the first yield, while the chip is known to be there; the bomb created after the
    // collapse takes this colour.
    const std::optional<ItemColor> bombColor = plain.empty() ? std::nullopt : ColorOf(plain.front().Get());
    const engine::Vector3 targetAt = target->transform().position();
    // The force grows with the number of plain chips: five of them give -100, none gives 0.
    IChip::Explode(targetAt, kExplodeRadius, kExplodeForcePerChip * static_cast<float>(plain.size()));

    auto placeAll = [this, &plain, &targetAt](float t) {
        for (const engine::Ref<IChip>& ref : plain)
            if (IChip* chip = ref.Get(); chip && chip->slot) {
                // The path starts from the chip's cell, not from where the chip stands now, so the
                // position depends on `t` alone and does not build up error from frame to frame.
                const engine::Vector3 own = chip->slot->transform().position();
                Place(*chip, own + (targetAt - own) * engine::Mathf::Clamp01(t));
            }
    };
    // The collapse takes about a seventh of a second. The last placement may fall short of the
    // target: frames of 0.02 s step `t` by 0.14, so it ends at 0.98 and the loop stops at 1.12.
    for (float t = 0.0f; t <= 1.0f; t += engine::Time::deltaTime() * kCollapseSpeed) {
        placeAll(t);
        co_yield engine::Yield();
    }

    if (!plain.empty() && target) {
        // Contents are read again after the collapse, so the bomb is chosen by what the cells hold
        // now and not by the size of the tapped group.
        std::vector<ISlotContent*> contents;
        for (const engine::Ref<Slot>& cell : cells)
            if (Slot* at = cell.Get())
                if (ISlotContent* content = at->GetCurrentContent())
                    contents.push_back(content);
        if (const Combination* combination = FindCombination(contents))
            if (const engine::GameObject* bomb = combination->bomb.Get())
                FieldAssistant::Add(bomb->GetComponent<ISlotContent>(), target.Get(),
                                    bombColor.value_or(ItemColor::Unknown));
    }
    // Closes the gap the loop may have left, putting the remaining chips exactly on the target.
    for (const engine::Ref<IChip>& ref : plain)
        if (IChip* chip = ref.Get())
            chip->transform().SetPosition(targetAt);
    placements.clear();
    if (SessionInfo* session = Session())
        session->BurnMove();
}

// --- Groups ---

std::vector<Slot*> MatchClickRule::Matcher(std::vector<Slot*> list, Slot* slot) {
    GroupWalk walk;
    return walk.Group(std::move(list), slot);
}

std::vector<std::vector<Slot*>> MatchClickRule::FindMoves() {
    std::vector<std::vector<Slot*>> groups;
    // One walk serves the whole scan, so what it has read and which cells are taken carry over
    // from group to group.
    GroupWalk walk;
    for (const auto& [position, ref] : Slot::allActive) {
        Slot* cell = ref.Get();
        if (!cell || !walk.Open(cell))
            continue;
        std::vector<Slot*> group = walk.Group({}, cell);
        // Single cells are marked too, though they are not reported.
        walk.Take(group);
        if (group.size() > 1)
            groups.push_back(std::move(group));
    }
    return groups;
}

bool MatchClickRule::IsThereAnyMoves() {
    // Two matching neighbours already make a group, so looking at pairs is enough and no group has
    // to be walked. The scan stops at the first pair.
    for (const auto& [position, ref] : Slot::allActive) {
        const Slot* cell = ref.Get();
        const std::optional<ItemColor> own = cell ? ColorOf(ContentOf(cell)) : std::nullopt;
        if (!own || !ItemColorUtils::IsMatchableColor(*own))
            continue;
        for (const Side side : Utils::straightSides) {
            const Slot* neighbour = cell->Item(side);
            if (!neighbour || !neighbour->isActiveSlot)
                continue;
            const std::optional<ItemColor> near = ColorOf(ContentOf(neighbour));
            if (near && ItemColorUtils::IsMatchWith(*own, *near))
                return true;
        }
    }
    // Without a matching pair, a bomb on the board can still count as a move.
    return isBombAvailabe();
}

const MatchClickRule::Combination* MatchClickRule::FindCombination(const std::vector<ISlotContent*>& contents) const {
    // The group's cells once for every combination tried.
    std::vector<int2> cells;
    for (const ISlotContent* content : contents)
        if (content && content->slot)
            cells.push_back(content->slot->position);
    // The first fit wins, so the order of the table matters: an entry for 4 pieces placed before
    // one for 7 also takes a group of 8 if its box fits.
    for (const Combination& combination : combinations)
        if (combination.IsSuitable(contents.size(), cells))
            return &combination;
    return nullptr;
}

// --- Helpers ---

void MatchClickRule::ShowHelper(ISlotContent& content, const std::string& texture) {
    // The helpers in the tree's pre-order, inactive ones too. Each component's registered type is
    // asked first: a cast through the type hierarchy for every component of every piece is most of
    // the cost of showing the helpers.
    const engine::TypeInfo& helperType = SpriteHelper::StaticType();
    bool any = false;
    content.gameObject().ForEachInTree(
        [&](engine::GameObject& object) {
            for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
                engine::Component& component = object.GetComponentAt(i);
                if (component.IsDestroyed() || !component.GetType().IsA(helperType))
                    continue;
                if (auto* helper = dynamic_cast<SpriteHelper*>(&component)) {
                    helper->SetTeture(texture);
                    any = true;
                }
            }
        },
        true);
    // Clearing a picture passes an empty name and must not warn, as there is nothing to show.
    if (!any && !texture.empty()) {
        // Once per kind of piece: its template lacks the helper, so it never shows a picture.
        static std::unordered_set<std::string> warned;
        // The template's name is preferred so that all pieces made from one template share a
        // single warning.
        const engine::GameObject* original = content.original();
        const std::string kind = original ? original->GetName() : content.gameObject().GetName();
        if (warned.insert(kind).second)
            engine::Log::Warning("MatchClickRule: \"" + kind + "\" has no SpriteHelper; it shows no helper picture");
    }
}

void MatchClickRule::ShowHelpers() {
    for (const std::vector<Slot*>& group : FindMoves()) {
        std::vector<ISlotContent*> contents;
        for (const Slot* cell : group)
            if (ISlotContent* content = cell->GetCurrentContent())
                contents.push_back(content);
        const Combination* combination = FindCombination(contents);
        // A group that makes no bomb, or whose entry names no picture, keeps its pieces as they
        // are.
        if (!combination || combination->helper.empty())
            continue;
        for (ISlotContent* content : contents)
            ShowHelper(*content, combination->helper);
    }
}

void MatchClickRule::HideHelpers() {
    // Goes over all live pieces that have a cell instead of searching the groups again, because a
    // tap may have changed the groups since the pictures were set.
    for (ISlotContent* content : ILiveContent::GetAll<ISlotContent>())
        if (content && content->slot)
            ShowHelper(*content, "");
}

std::vector<MatchClickRule::HelperShown> MatchClickRule::Helpers() const {
    std::vector<HelperShown> shown;
    for (const auto& [position, ref] : Slot::all) {
        const Slot* cell = ref.Get();
        const ISlotContent* content = cell ? cell->GetCurrentContent() : nullptr;
        if (!content)
            continue;
        // Inactive helpers are looked at as well. The first one with a texture stands for the
        // piece, so a cell is listed once at most.
        for (const SpriteHelper* helper : content->gameObject().GetComponentsInChildren<SpriteHelper>(true))
            if (const engine::SpriteRenderer* sprite = helper->renderer.Get()) {
                const std::string texture = sprite->material.GetTexture("_Tex");
                if (!texture.empty()) {
                    shown.push_back({position, texture});
                    break;
                }
            }
    }
    return shown;
}

// --- Modes ---

engine::Routine MatchClickRule::SessionModes(PlayingMode stepMode) {
    switch (stepMode) {
    case PlayingMode::Wait:
        ShowHelpers();
        break;
    case PlayingMode::Matching: {
        HideHelpers();
        // Nothing is being resolved and nothing holds gravity, so there is no settling to wait
        // for.
        if (!matching && !ISlotContent::IsGravityLocked()) {
            co_yield engine::Yield(PlayingMode::Reaction);
            co_return;
        }
        // Counts unbroken calm: one busy frame sets it back to 0. With frames of 0.03 s it takes
        // four calm ones in a row, as 0.09 is still within the limit and 0.12 is past it.
        float quiet = 0.0f;
        while (quiet <= kSettleTime) {
            co_yield engine::Yield();
            if (matching || ISlotContent::IsGravityLocked())
                quiet = 0.0f;
            else
                quiet += engine::Time::deltaTime();
        }
        co_yield engine::Yield(PlayingMode::Gravity);
        break;
    }
    case PlayingMode::Gravity:
        co_yield engine::Yield();
        // The flag is cleared after the praise, so several mixes before one `Gravity` step earn a
        // single praise.
        if (mixTrick)
            Praise("Mix");
        mixTrick = false;
        break;
    default:
        break;
    }
}

std::optional<std::vector<ItemColor>> MatchClickRule::ColorGeneration(const std::vector<ItemColor>& colors,
                                                                      const Nears& nears, GenerationType type) {
    // The choice rests on the arguments alone; no state of the rule goes into it.
    return GroupColors::Choose(colors, nears, type);
}
