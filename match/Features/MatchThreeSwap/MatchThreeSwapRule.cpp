/*
 * Turns drags and taps into chip swaps and bomb detonations, finds runs and squares of matching
 * colour, hits the matched pieces and places the bombs they earn. A drag goes from `Control` to a
 * swap coroutine, which exchanges two neighbouring chips, analyses both cells and either puts the
 * chips back or accepts the swap and moves the session to `Matching`. `SessionModes` then collects
 * the matches and hands them to `MatchSolutions`. The search for possible moves runs the same
 * analysis on a temporary grid, so the lookups read that grid while it is filled and the live
 * board otherwise. `swaping` admits one swap at a time, and `lastSwaped` carries the swapped cells
 * over to the choice of the bomb cell.
 */
#include "match/Features/MatchThreeSwap/MatchThreeSwapRule.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/ScoreEffect.h"
#include "board/Items/Chips/SlotGenerator.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/HitContext.h"
#include "board/Items/IBlock.h"
#include "board/Items/IBomb.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Mixes/IChipMix.h"
#include "board/Items/Presentation/ContentSound.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/EasingFunctions.h"
#include "core/Assistants/GameCore/Utils.h"
#include "core/Assistants/Project.h"
#include "match/SessionInfo.h"
#include "match/UI/Feedback.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <unordered_set>

using Tavrik::GameCore::int2;
using Tavrik::GameCore::Side;
using Tavrik::GameCore::Utils;

using SwapCombination = MatchThreeSwapRule::Combination;
ENGINE_STRUCT_REGISTER(SwapCombination) {
    type.Field("bomb", &SwapCombination::bomb)
        .Field("type", &SwapCombination::type)
        .Field("minCount", &SwapCombination::minCount);
}

ENGINE_REGISTER(MatchThreeSwapRule) {
    type.Field("combinations", &MatchThreeSwapRule::combinations)
        .Field("bombMixes", &MatchThreeSwapRule::bombMixes)
        .Field("squares", &MatchThreeSwapRule::squares)
        .Field("swap_duration", &MatchThreeSwapRule::swap_duration)
        .Field("hint_delay", &MatchThreeSwapRule::hint_delay);
}

namespace {

// Empty both for a null content and for a content without colour, so the content of an empty cell
// can be passed without a check.
std::optional<ItemColor> ColorOf(const ISlotContent* content) {
    const IColored* colored = content ? content->colored() : nullptr;
    if (!colored)
        return std::nullopt;
    return colored->color();
}

} // namespace

// Returns the piece that can extend a match of `color` at this cell. Null covers a missing or
// inactive cell, an empty one, a piece under destruction and a wrong colour alike, so callers can
// walk in one direction until null.
ISlotContent* MatchThreeSwapRule::MatchingAt(const int2& at, ItemColor color) {
    ISlotContent* content = nullptr;
    std::optional<ItemColor> own;
    // A filled grid replaces the board as the source. `FindMoves` depends on this: it exchanges
    // two grid entries, and the analysis has to see that exchange although no chip has moved.
    if (!grid.empty()) {
        const GridEntry* entry = GridAt(at);
        if (!entry || !entry->slot || !entry->slot->isActiveSlot)
            return nullptr;
        content = entry->content;
        own = entry->color;
    } else {
        Slot* cell = Slot::HasSlot(at);
        if (!cell || !cell->isActiveSlot)
            return nullptr;
        content = ContentOf(cell);
        own = ColorOf(content);
    }
    if (!content || content->destroying())
        return nullptr; // a piece already being destroyed takes part in no other match
    return own && ItemColorUtils::IsMatchWith(*own, color) ? content : nullptr;
}

namespace {

float Ease(float t) { return Tavrik::GameCore::EasingFunctions::easeInOutQuad(t); }

// Compares object identity with the main chip's game object, not names or colours; false when
// there is no main chip.
bool IsMainChip(const ISlotContent& content) {
    const IChip* main = SlotGenerator::MainChip();
    return main && content.original() == &main->gameObject();
}

// A praise of the rule's table: shown by the scene's caption and recorded for the session.
void Praise(std::string_view name) {
    LevelRule::RecordPraise(name);
    Feedback::Play(name);
}

void PlayRuleSound(const engine::Ref<ContentSound>& sound, const char* name) {
    if (ContentSound* player = sound.Get())
        player->Play(name);
}

} // namespace

// --- Solution ---

Slot* MatchThreeSwapRule::Solution::GetCenteredSlot(const std::function<bool(ISlotContent&)>& condition) const {
    // An empty condition accepts every non-null piece, which is what the second attempt in
    // `MatchSolutions` uses.
    auto meets = [&condition](ISlotContent* content) { return content && (!condition || condition(*content)); };
    std::vector<ISlotContent*> live;
    for (const engine::Ref<ISlotContent>& ref : contents)
        if (ISlotContent* content = ref.Get())
            live.push_back(content);
    // A piece lying in a cell of the last swap comes first, so the bomb appears where the swap was
    // made rather than at a computed centre.
    for (ISlotContent* content : live)
        if (meets(content) && content->slot)
            for (const engine::Ref<Slot>& swapped : lastSwaped)
                if (swapped && swapped.Get() == content->slot.Get())
                    return content->slot.Get();
    auto randomMeeting = [&]() -> Slot* {
        std::vector<ISlotContent*> meeting;
        for (ISlotContent* content : live)
            if (meets(content))
                meeting.push_back(content);
        if (meeting.empty())
            return nullptr;
        return Utils::GetRandom(meeting)->slot.Get();
    };
    // For a square, `x` and `y` name the cell the analysis started from. It is taken if it is
    // empty or its piece meets the condition, then a random piece that does, and at last any live
    // piece even if it fails the condition.
    if (square) {
        Slot* analysed = Slot::HasSlot(x, y);
        ISlotContent* own = analysed ? analysed->GetCurrentContent() : nullptr;
        if (analysed && (!own || meets(own)))
            return analysed;
        if (Slot* found = randomMeeting())
            return found;
        return live.empty() ? nullptr : Utils::GetRandom(live)->slot.Get();
    }
    // With both directions matched, the wanted cell is the crossing: the one that shares a row or
    // column with every other piece. For pieces at (1,2), (2,2), (3,2), (3,3) and (3,4) that is
    // (3,2), since (1,2) shares nothing with (3,3). Squares attached to the lines can leave no
    // such cell, and then the choice falls through to the steps below.
    if (horizontal && vertical) {
        const bool all = std::all_of(live.begin(), live.end(), meets);
        if (all)
            for (ISlotContent* candidate : live) {
                Slot* cell = candidate->slot.Get();
                if (!cell)
                    continue;
                const bool shares = std::all_of(live.begin(), live.end(), [cell](ISlotContent* other) {
                    const Slot* at = other->slot.Get();
                    return at && (at->x() == cell->x() || at->y() == cell->y());
                });
                if (shares)
                    return cell;
            }
    }
    // An index into `contents`, rounded down: 3 pieces give index 1, 4 and 5 give index 2. The
    // size check is needed because `count` is stored separately from the list.
    const std::size_t middle = static_cast<std::size_t>(count * 0.5);
    if (middle < contents.size())
        if (ISlotContent* content = contents[middle].Get(); meets(content))
            return content->slot.Get();
    return randomMeeting();
}

// --- Input ---

void MatchThreeSwapRule::Control(bool isBegan, bool isPress, bool IsOverUI, engine::Vector2 point) {
    const float now = engine::Time::realtimeSinceStartup();
    if (isBegan) {
        if (IsOverUI)
            return;
        tapBeginTime = now;
        // `pressedSlot` survives a press without a drag and is cleared after one, so a press
        // following a plain tap counts as 2 while a press following a drag starts again at 1.
        tapCount = pressedSlot ? tapCount + 1 : 1;
        startPoint = point;
        const engine::RaycastHit2D hit = engine::Physics2D::Raycast(point, {0.0f, 0.0f});
        engine::Collider2D* collider = hit.collider.Get();
        if (!collider)
            return;
        pressedSlot = collider->gameObject().GetComponent<Slot>();
    } else if (Slot* pressed = pressedSlot.Get()) {
        // One second after the press the count falls to 0, so the press after a long hold counts
        // as 1 and cannot complete a double tap.
        if (tapBeginTime && now - *tapBeginTime >= 1.0f) {
            tapBeginTime.reset();
            tapCount = 0;
        } else if (tapCount > 1) {
            if (pressed->block())
                engine::Log::Error(kTapOnLock);
            // Reset before acting, because this branch is entered again on later calls that do not
            // begin a press; otherwise one double tap would detonate repeatedly.
            tapCount = 0;
            SessionInfo* session = Session();
            IChip* chip = pressed->chip();
            // Detonation only while the player may move and only on cells the player may touch.
            if (session && session->GetMovesCount() > 0 && GetMode() == PlayingMode::Wait &&
                Slot::IsInteractive(*pressed) && chip && dynamic_cast<IBomb*>(chip) && !pressed->block()) {
                chip->birthDate -= 1;
                const HitContext context(HitReason::Reaction);
                chip->Hit(&context);
                session->BurnMove();
            }
        }
    } else {
        tapBeginTime.reset();
        tapCount = 0;
    }

    Slot* pressed = pressedSlot.Get();
    // Everything below handles the drag and needs a held press that started on a slot.
    if (!isPress || !pressed || IsOverUI)
        return;
    const float spacing = Project::main ? Project::main->slot_offset : Project::kDefaultSlotOffset;
    const engine::Vector2 drag = point - startPoint;
    const float length = glm::length(drag);
    // The drag has to be longer than half the slot spacing: with a spacing of 1, more than 0.5.
    // The test also keeps a zero length away from the division below.
    if (!(length > spacing * 0.5f))
        return;
    for (const Side side : Utils::straightSides) {
        const engine::Vector2 direction{static_cast<float>(Utils::X(side)), static_cast<float>(Utils::Y(side))};
        // Rounding can push the quotient slightly beyond 1, where `acos` would return NaN, hence
        // the clamp.
        const float cosine = std::clamp(glm::dot(drag, direction) / length, -1.0f, 1.0f);
        const double degrees = std::acos(static_cast<double>(cosine)) * 180.0 / 3.14159265358979323846;
        // Each side accepts a sector of 45 degrees to either hand. A drag of (0.6, 0.2) lies about
        // 18 degrees from Right and 72 from Top, so it swaps to the right. The small tolerance
        // keeps exact diagonals from falling between two sides.
        if (degrees <= 45.0 + 1e-4 && pressed->chip())
            SwapByPlayer(*pressed, side);
    }
    // Forgetting the slot limits a drag to one attempt; the next one needs a new press, even if
    // the swap was refused.
    pressedSlot = nullptr;
}

// Starts a swap only in `Wait` mode and only towards an existing neighbour, so a drag over the
// edge of the board does nothing.
void MatchThreeSwapRule::SwapByPlayer(Slot& slot, Side side) {
    if (GetMode() != PlayingMode::Wait)
        return;
    Slot* neighbour = slot.Item(side);
    if (!neighbour)
        return;
    // The routine runs across several frames, so it receives references that can be checked again
    // later instead of raw pointers.
    StartCoroutine(SwapByPlayerRoutine(engine::Ref<Slot>(slot), engine::Ref<Slot>(*neighbour)));
}

// Stores the two positions as well as applying them, because `LateUpdate` sets them again in each
// frame of the swap. The first position belongs to `swapChipA`, the second to `swapChipB`,
// whichever slots hold the chips at the moment.
void MatchThreeSwapRule::PlaceSwapped(const engine::Vector3& posA, const engine::Vector3& posB) {
    swapPosA = posA;
    swapPosB = posB;
    if (IChip* chip = swapChipA.Get())
        chip->transform().SetPosition(posA);
    if (IChip* chip = swapChipB.Get())
        chip->transform().SetPosition(posB);
}

void MatchThreeSwapRule::Initialize() {
    LevelRule::Initialize();
    BombMix::CheckTemplates(bombMixes, "MatchThreeSwapRule");
}

// Repeats the positions chosen by the swap routine, so that whatever else moved the two chips
// during the frame does not show.
void MatchThreeSwapRule::LateUpdate() {
    if (!swaping)
        return;
    if (IChip* chip = swapChipA.Get(); chip && swapPosA)
        chip->transform().SetPosition(*swapPosA);
    if (IChip* chip = swapChipB.Get(); chip && swapPosB)
        chip->transform().SetPosition(*swapPosB);
}

// With the bonus flag set, a swap needs no moves left, costs none and leaves the playing mode
// alone.
engine::Routine MatchThreeSwapRule::SwapByBonusRoutine(engine::Ref<Slot> a, engine::Ref<Slot> b) {
    return SwapRoutine(std::move(a), std::move(b), true);
}

// Animates two chips past each other, exchanges them on the board and analyses both cells. With a
// match the swap is accepted; without one the animation runs backwards and the chips return, at no
// cost in moves. A pair that has a mix goes to `MixSwap` instead and needs no colour match.
engine::Routine MatchThreeSwapRule::SwapRoutine(engine::Ref<Slot> a, engine::Ref<Slot> b, bool byBonus) {
    SessionInfo* session = Session();
    if (!session || !session->isPlaying() || (!byBonus && session->GetMovesCount() <= 0) || swaping)
        co_return;
    Slot* cellA = a.Get();
    Slot* cellB = b.Get();
    if (!cellA || !cellB || cellA == cellB || !cellA->isActiveSlot || !cellB->isActiveSlot)
        co_return;
    auto* chipA = dynamic_cast<IChip*>(cellA->GetCurrentContent());
    auto* chipB = dynamic_cast<IChip*>(cellB->GetCurrentContent());
    if (!chipA || !chipB || !Slot::IsInteractive(*cellA) || !Slot::IsInteractive(*cellB))
        co_return;

    // Set only after all the checks above: a refused call must not reach `Done`, whose destructor
    // would clear the flag of the swap still running.
    swaping = true;
    // The destructor covers each way out of the coroutine, including its destruction while
    // suspended. If the flag stayed set, no further swap could start and `LateUpdate` would go on
    // pinning the chips.
    struct Done {
        MatchThreeSwapRule& rule;
        ~Done() {
            rule.swaping = false;
            rule.swapPosA.reset();
            rule.swapPosB.reset();
        }
    } done{*this};
    swapChipA = chipA;
    swapChipB = chipB;
    const engine::Vector3 posA = cellA->transform().position();
    const engine::Vector3 posB = cellB->transform().position();
    PlayRuleSound(sound, "SwapBegin");
    if (const BombMix* pair = FindMix(*chipA, *chipB)) {
        engine::Routine mixing = MixSwap(a, b, pair->mix, byBonus);
        // Waiting here keeps `done` alive, so `swaping` stays set for the whole mix. `MixSwap`
        // accepts the swap itself, which is why nothing follows.
        co_yield engine::Yield(std::move(mixing));
        co_return;
    }

    // Points across the direction of the swap: sideways for two cells in one column, upwards
    // otherwise. The chips bulge apart along it and do not pass through each other.
    const engine::Vector3 offset =
        cellA->x() == cellB->x() ? engine::Vector3{1.0f, 0.0f, 0.0f} : engine::Vector3{0.0f, 1.0f, 0.0f};
    // A zero or negative setting becomes a tiny positive one, since `duration` is a divisor below.
    const float duration = swap_duration > 0.0f ? swap_duration : 0.0001f;
    float progress = 0.0f;
    while (progress < duration) {
        progress += engine::Time::deltaTime();
        const float e = Ease(progress / duration);
        const float l = engine::Mathf::Clamp01(e);
        const float s = std::sin(e * 3.14f);
        // `s` is about 0 at both ends and 1 in the middle. At half the time `e` is 0.5, so each
        // chip is halfway along and 0.2 off the straight line, the two on opposite sides.
        PlaceSwapped(posA + (posB - posA) * l + offset * s * 0.2f, posB + (posA - posB) * l - offset * s * 0.2f);
        co_yield engine::Yield();
    }
    // The last frame usually overshoots the duration, so the exact end positions are set here.
    PlaceSwapped(posB, posA);
    // Slots and chips may have been destroyed while the routine was suspended, so the raw pointers
    // from before the animation are no longer used after this point.
    if (!a || !b || !swapChipA || !swapChipB)
        co_return;
    // The exchange has to be made on the board before the analysis, which reads the live cells
    // here.
    a->SetChip(swapChipB.Get());
    b->SetChip(swapChipA.Get());
    swapChipA->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    swapChipB->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});

    const std::optional<Solution> atA = MatchAnaliz(a.Get());
    const std::optional<Solution> atB = MatchAnaliz(b.Get());
    // One matching cell is enough: 3 pieces at one and none at the other give 3, and the swap
    // stands.
    const int matched = (atA ? atA->count : 0) + (atB ? atB->count : 0);
    if (matched < 1) {
        PlayRuleSound(sound, "SwapFailed");
        // Runs `progress` back down from where it stopped, so `l` falls from 1 to 0 and each chip
        // returns to its start. The sign of the offset is reversed, which sends the chips round
        // the other side.
        while (progress > 0.0f) {
            progress -= engine::Time::deltaTime();
            const float e = Ease(progress / duration);
            const float l = engine::Mathf::Clamp01(e);
            const float s = std::sin(e * 3.14f);
            PlaceSwapped(posA + (posB - posA) * l - offset * s * 0.2f, posB + (posA - posB) * l + offset * s * 0.2f);
            co_yield engine::Yield();
        }
        // The two chips are restored separately, so the loss of one during the animation does not
        // keep the other from returning to its slot.
        if (a && swapChipA)
            a->SetChip(swapChipA.Get());
        if (b && swapChipB)
            b->SetChip(swapChipB.Get());
        PlaceSwapped(posA, posB);
        if (swapChipA)
            swapChipA->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
        if (swapChipB)
            swapChipB->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
        co_return;
    }
    AcceptSwap(a, b, byBonus);
}

void MatchThreeSwapRule::AcceptSwap(const engine::Ref<Slot>& a, const engine::Ref<Slot>& b, bool byBonus) {
    Project::onSwapSuccess.Raise();
    if (SessionInfo* s = Session()) {
        if (!byBonus)
            s->BurnMove();
        // Counts bonus swaps too, unlike the moves.
        s->swapEvent += 1;
    }
    // `GetCenteredSlot` reads these cells, so they must be stored before the mode changes to
    // `Matching`.
    lastSwaped = {a, b};
    // A mix's hits may have set `Gravity` through the generators meanwhile. A bonus's swap
    // leaves the mode to the bonus.
    if (!byBonus && GetMode() == PlayingMode::Wait)
        SetMode(PlayingMode::Matching);
}

// Slides the first chip onto the second, replaces both with a mix object and waits until that
// object is gone. The swap is accepted only then; if no mix can be made, the chips go back and no
// move is spent.
engine::Routine MatchThreeSwapRule::MixSwap(engine::Ref<Slot> a, engine::Ref<Slot> b,
                                            engine::Ref<engine::GameObject> mixTemplate, bool byBonus) {
    // Runs inside the swap routine, which owns `swaping` and the swapped-chip positions.
    const engine::Vector3 posA = a->transform().position();
    const engine::Vector3 posB = b->transform().position();
    const float duration = swap_duration > 0.0f ? swap_duration : 0.0001f;
    for (float progress = 0.0f; progress < duration;) {
        progress += engine::Time::deltaTime();
        const float l = engine::Mathf::Clamp01(Ease(progress / duration));
        // The second chip is held at its own place while the first one travels.
        PlaceSwapped(posA + (posB - posA) * l, posB);
        co_yield engine::Yield();
    }
    IChip* first = swapChipA.Get();
    IChip* second = swapChipB.Get();
    const engine::GameObject* made = mixTemplate.Get();
    const IChipMix* reference = made ? made->GetComponent<IChipMix>() : nullptr;
    // Chips, slots and template are all checked after the animation, since each may have vanished
    // meanwhile. Anything missing gives a null mix and leads to the branch that restores the
    // chips.
    IChipMix* mix = first && second && reference && a && b ? IChipMix::Mix(*reference, *first, *second) : nullptr;
    if (!mix) {
        PlaceSwapped(posA, posB);
        if (IChip* chip = swapChipA.Get())
            chip->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
        if (IChip* chip = swapChipB.Get())
            chip->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
        co_return;
    }
    lastSwaped = {a, b};
    matchDate += 1;
    // Releases the chips from `LateUpdate`, which would otherwise keep setting their positions
    // while the mix runs. The local pointers are still needed for hiding them.
    swapChipA = nullptr;
    swapChipB = nullptr;
    first->Hide();
    second->Hide();
    // Read and cleared by the `Gravity` step in `SessionModes`, which gives the praise for the
    // mix.
    mixTrick = true;
    matchTrick += 1;
    const engine::Ref<IChipMix> running(*mix);
    while (running.IsValid())
        co_yield engine::Yield();
    AcceptSwap(a, b, byBonus);
}

// --- Analysis ---

std::optional<MatchThreeSwapRule::Solution> MatchThreeSwapRule::MatchAnaliz(Slot* slot) {
    // Finds the match around a cell from the colour of its own piece. A universal piece has no
    // colour to search for, so each different physical colour among its four neighbours is tried
    // and the match with the highest potential is kept.
    ISlotContent* content = Current(slot);
    const std::optional<ItemColor> color = CurrentColor(slot);
    if (!content || !color || content->destroying())
        return std::nullopt;
    if (*color != ItemColor::Universal)
        return MatchAnaliz(slot, *color);
    std::optional<Solution> best;
    std::vector<ItemColor> tried;
    for (const Side side : Utils::straightSides) {
        const std::optional<ItemColor> near = CurrentColor(Slot::HasSlot(slot->position + Utils::ToInt2(side)));
        // Neighbours of red, red and blue cause two analyses, not three. Neighbours that are
        // universal themselves offer no colour to try.
        if (!near || !ItemColorUtils::IsPhysicalColor(*near) ||
            std::find(tried.begin(), tried.end(), *near) != tried.end())
            continue;
        tried.push_back(*near);
        std::optional<Solution> found = MatchAnaliz(slot, *near);
        // The strict comparison keeps the earlier find on a tie, so the order of the sides
        // decides.
        if (found && (!best || found->potential > best->potential))
            best = std::move(found);
    }
    return best;
}

// Collects the match around `slot` in a given colour: runs along the row and the column and, if
// enabled, squares that have the cell as a corner. The cell's own piece is not compared with
// `color`, which lets a universal piece be analysed as any colour. A null slot gives no match.
std::optional<MatchThreeSwapRule::Solution> MatchThreeSwapRule::MatchAnaliz(Slot* slot, ItemColor color) {
    ISlotContent* content = Current(slot);
    if (!content || !CurrentColor(slot))
        return std::nullopt;
    // Most cells the move search analyses match nothing: count first, collect only for a match.
    if (!MayMatch(slot->position, color))
        return std::nullopt;
    // Per straight side, in the order Right, Top, Left, Bottom.
    std::array<std::vector<ISlotContent*>, 4> lines;
    for (std::size_t index = 0; index < Utils::straightSides.size(); ++index) {
        const Side side = Utils::straightSides[index];
        std::vector<ISlotContent*>& line = lines[index];
        const int2 step = Utils::ToInt2(side);
        int2 at = slot->position + step;
        while (ISlotContent* found = MatchingAt(at, color)) {
            line.push_back(found);
            at = at + step;
        }
    }
    // Each side is turned by 0, 1 and 2 steps to name three neighbours, and they count only if all
    // three match. Neighbouring squares overlap, so this list may hold duplicates, which `append`
    // removes.
    std::vector<ISlotContent*> squareContents;
    if (squares)
        for (const Side side : Utils::straightSides) {
            std::vector<ISlotContent*> three;
            for (int k = 0; k < 3; ++k)
                if (ISlotContent* found = MatchingAt(slot->position + Utils::ToInt2(Utils::RotateSide(side, k)), color))
                    three.push_back(found);
            if (three.size() == 3)
                squareContents.insert(squareContents.end(), three.begin(), three.end());
        }
    // The cell itself is not counted, so a value above 1 means a run of at least three. Two
    // matching pieces to the right and one to the left give `h` = 3, a run of four. A single
    // matching neighbour makes no run and is left out of the solution.
    const std::size_t h = lines[0].size() + lines[2].size();
    const std::size_t v = lines[1].size() + lines[3].size();
    if (h <= 1 && v <= 1 && squareContents.empty())
        return std::nullopt;
    Solution solution;
    solution.horizontal = h > 1;
    solution.vertical = v > 1;
    solution.square = !squareContents.empty();
    std::vector<ISlotContent*> listed{content};
    // Keeps each piece once, so that `count` is the real number of pieces. A row of three whose
    // right neighbour also belongs to a square lists 1 + 2 pieces from the row and 2 new ones from
    // the square, 5 in all.
    auto append = [&listed](const std::vector<ISlotContent*>& more) {
        for (ISlotContent* piece : more)
            if (std::find(listed.begin(), listed.end(), piece) == listed.end())
                listed.push_back(piece);
    };
    if (solution.horizontal) {
        append(lines[0]);
        append(lines[2]);
    }
    if (solution.vertical) {
        append(lines[1]);
        append(lines[3]);
    }
    append(squareContents);
    // A line of universal pieces alone has no colour of its own: it is no match. Without this,
    // the universal chips generators drop once the goals are met would keep matching each
    // other beside any coloured piece, and the board would never settle.
    const bool coloured = std::any_of(listed.begin(), listed.end(), [](const ISlotContent* piece) {
        const std::optional<ItemColor> own = ColorOf(piece);
        return own && *own != ItemColor::Universal;
    });
    if (!coloured)
        return std::nullopt;
    for (ISlotContent* piece : listed)
        solution.contents.emplace_back(*piece);
    solution.count = solution.potential = static_cast<int>(listed.size());
    solution.x = slot->x();
    solution.y = slot->y();
    solution.color = color;
    return solution;
}

// Repeats the tests of `MatchAnaliz` without building lists. The two must change together: a false
// answer here makes the analysis give up before collecting, so a stricter test would lose matches.
bool MatchThreeSwapRule::MayMatch(const int2& position, ItemColor color) {
    std::array<int, 4> counts{};
    for (std::size_t index = 0; index < Utils::straightSides.size(); ++index) {
        const int2 step = Utils::ToInt2(Utils::straightSides[index]);
        for (int2 at = position + step; MatchingAt(at, color); at = at + step)
            ++counts[index];
    }
    // Indices 0 and 2 are Right and Left, 1 and 3 are Top and Bottom, so each sum covers one full
    // line through the cell.
    if (counts[0] + counts[2] > 1 || counts[1] + counts[3] > 1)
        return true;
    if (!squares)
        return false;
    for (const Side side : Utils::straightSides) {
        bool three = true;
        for (int k = 0; k < 3 && three; ++k)
            three = MatchingAt(position + Utils::ToInt2(Utils::RotateSide(side, k)), color) != nullptr;
        if (three)
            return true;
    }
    return false;
}

// Analyses each active cell on its own, so a plain row of three yields three solutions with the
// same pieces. `MatchSolutions` sorts out such overlaps.
std::vector<MatchThreeSwapRule::Solution> MatchThreeSwapRule::FindSolutions() {
    std::vector<Solution> solutions;
    for (const auto& [position, ref] : Slot::allActive)
        if (Slot* cell = ref.Get())
            if (std::optional<Solution> found = MatchAnaliz(cell))
                solutions.push_back(std::move(*found));
    return solutions;
}

// Exchanges the two chips on the board itself and runs no analysis. Both chips are read before the
// first `SetChip`, because that call changes what `from` holds.
void MatchThreeSwapRule::AnalizSwap(const Move& move) {
    Slot* from = Slot::HasSlot(move.from);
    Slot* to = Slot::HasSlot(move.to);
    IChip* a = from ? from->chip() : nullptr;
    IChip* b = to ? to->chip() : nullptr;
    if (!a || !b) {
        engine::Log::Error("MatchThreeSwapRule: no chips to exchange at " + move.from.ToString() + " and " +
                           move.to.ToString());
        return;
    }
    from->SetChip(b);
    to->SetChip(a);
}

// Stops at the first match, which makes it cheaper than testing whether `FindSolutions` returns
// anything.
bool MatchThreeSwapRule::IsThereAnySolutions() {
    for (const auto& [position, ref] : Slot::allActive)
        if (Slot* cell = ref.Get(); cell && MatchAnaliz(cell))
            return true;
    return false;
}

// Copies the board into a flat array over the bounding box of all live slots, inactive ones
// included. Gaps in the box keep a null slot and count as missing cells.
void MatchThreeSwapRule::BuildGrid() {
    grid.clear();
    bool first = true;
    int2 low;
    int2 high;
    for (const auto& [position, ref] : Slot::all) {
        if (!ref)
            continue;
        if (first) {
            low = high = position;
            first = false;
        }
        low = {std::min(low.x, position.x), std::min(low.y, position.y)};
        high = {std::max(high.x, position.x), std::max(high.y, position.y)};
    }
    // With no live slot the grid stays empty, and the lookups fall back to the board.
    if (first)
        return;
    gridOrigin = low;
    // Both ends belong to the box: from (-1,0) to (3,4) it is 5 wide and 5 high. Rows follow one
    // another, so (2,3) has index 3 * 5 + 3 = 18.
    gridWidth = high.x - low.x + 1;
    gridHeight = high.y - low.y + 1;
    // Filled as a local and moved into `grid` at the end, because a non-empty `grid` already
    // switches the lookups over and must not be seen half built.
    std::vector<GridEntry> built(static_cast<std::size_t>(gridWidth) * static_cast<std::size_t>(gridHeight));
    for (const auto& [position, ref] : Slot::all)
        if (Slot* cell = ref.Get()) {
            GridEntry& entry =
                built[static_cast<std::size_t>(position.y - low.y) * static_cast<std::size_t>(gridWidth) +
                      static_cast<std::size_t>(position.x - low.x)];
            entry.slot = cell;
            entry.content = ContentOf(cell);
            entry.color = ColorOf(entry.content);
            entry.chip = dynamic_cast<IChip*>(entry.content);
        }
    grid = std::move(built);
}

// Null for any position outside the box. The check also protects runs that walk past the edge,
// where the index could otherwise wrap into a neighbouring row.
MatchThreeSwapRule::GridEntry* MatchThreeSwapRule::GridAt(const int2& at) {
    const int x = at.x - gridOrigin.x;
    const int y = at.y - gridOrigin.y;
    if (grid.empty() || x < 0 || y < 0 || x >= gridWidth || y >= gridHeight)
        return nullptr;
    return &grid[static_cast<std::size_t>(y) * static_cast<std::size_t>(gridWidth) + static_cast<std::size_t>(x)];
}

std::optional<ItemColor> MatchThreeSwapRule::CurrentColor(const Slot* cell) {
    // The entry is used only if it belongs to this very cell; otherwise the colour comes from the
    // live board.
    if (cell && !grid.empty())
        if (const GridEntry* entry = GridAt(cell->position); entry && entry->slot == cell)
            return entry->color;
    return ColorOf(Current(cell));
}

// The counterpart of `CurrentColor` for the piece. Both must choose their source in the same way,
// or piece and colour could come from different states during the move search.
ISlotContent* MatchThreeSwapRule::Current(const Slot* cell) {
    if (!cell)
        return nullptr;
    if (!grid.empty())
        if (const GridEntry* entry = GridAt(cell->position); entry && entry->slot == cell)
            return entry->content;
    return ContentOf(cell);
}

// Tries the exchange of each pair of neighbouring chips on the grid and lists those that form a
// mix or a match. With `firstOnly` it returns after the first hit, which answers whether any move
// exists.
std::vector<MatchThreeSwapRule::Move> MatchThreeSwapRule::FindMoves(bool firstOnly) {
    BuildGrid();
    // Empties the grid on each return path. Left filled, it would make later analyses read an
    // outdated board.
    struct Clear {
        std::vector<GridEntry>& list;
        ~Clear() { list.clear(); }
    } clear{grid};
    std::vector<Move> moves;
    // Looking only right and up meets each pair once; Left and Bottom would list the same pairs
    // again from the other cell.
    for (const Side side : {Side::Right, Side::Top}) {
        for (const auto& [position, ref] : Slot::allActive) {
            Slot* cell = ref.Get();
            if (!cell)
                continue;
            Slot* neighbour = cell->Item(side);
            if (!neighbour || !neighbour->isActiveSlot)
                continue;
            GridEntry* entryA = GridAt(cell->position);
            GridEntry* entryB = GridAt(neighbour->position);
            if (!entryA || !entryB || !entryA->chip || !entryB->chip)
                continue;
            // A mix needs no colour match, so such a pair gets a fixed potential and skips the
            // analysis.
            if (FindMix(*entryA->chip, *entryB->chip)) {
                Solution pair;
                pair.contents = {engine::Ref<ISlotContent>(*entryA->chip), engine::Ref<ISlotContent>(*entryB->chip)};
                pair.count = pair.potential = 2;
                pair.x = cell->x();
                pair.y = cell->y();
                moves.push_back(Move{cell->position, neighbour->position, std::move(pair), kMixPotencial});
                if (firstOnly)
                    return moves;
                continue;
            }
            const std::optional<ItemColor> colorA = entryA->color;
            const std::optional<ItemColor> colorB = entryB->color;
            // Exchanging two pieces of one colour leaves the pattern of colours unchanged.
            if (colorA && colorB && *colorA == *colorB)
                continue;
            Move move{cell->position, neighbour->position, std::nullopt, 0};
            // The move is tried on the search grid: the two entries exchanged, no chip moved.
            std::swap(entryA->content, entryB->content);
            std::swap(entryA->color, entryB->color);
            std::optional<Solution> atFrom = MatchAnaliz(cell);
            std::optional<Solution> atTo = MatchAnaliz(neighbour);
            // Undone at once, because the same grid serves all the remaining pairs. The `chip`
            // fields never took part in the exchange, since the analysis reads only slot, content
            // and colour.
            std::swap(entryA->content, entryB->content);
            std::swap(entryA->color, entryB->color);
            // Both ends add up, while only the larger solution is kept: 3 at one cell and 4 at the
            // other give a potential of 7 and the solution with 4 pieces. On a tie the one at the
            // second cell stays.
            move.potencial = (atFrom ? atFrom->potential : 0) + (atTo ? atTo->potential : 0);
            if (atFrom && atTo)
                move.solution = atFrom->potential > atTo->potential ? std::move(atFrom) : std::move(atTo);
            else
                move.solution = atFrom ? std::move(atFrom) : std::move(atTo);
            if (move.potencial > 0) {
                moves.push_back(std::move(move));
                if (firstOnly)
                    return moves;
            }
        }
    }
    return moves;
}

// The first entry that fits wins, so the order of `combinations` matters. An `Any` entry with
// `minCount` 4 placed before one with 5 would take the matches of five as well.
engine::GameObject* MatchThreeSwapRule::FindCombination(const Solution& solution) const {
    for (const Combination& combination : combinations) {
        if (solution.count < combination.minCount)
            continue;
        bool fits = false;
        switch (combination.type) {
        case Combination::Type::Any:
        case Combination::Type::Lined:
            fits = true;
            break;
        case Combination::Type::Square:
            fits = squares && solution.square;
            break;
        default:
            // Both directions must agree exactly: an entry for a horizontal run does not accept a
            // match that also runs vertically.
            fits = combination.horizontal() == solution.horizontal && combination.vertical() == solution.vertical;
            break;
        }
        if (fits)
            return combination.bomb.Get();
    }
    return nullptr;
}

// --- Matching ---

engine::Routine MatchThreeSwapRule::MatchSolutions(std::vector<Solution> solutions) {
    // Carries out one pass: picks matches that do not overlap, fixes their bomb cells, hits the
    // pieces, adds the bombs and draws the pieces together. Bomb cells are chosen before the hits,
    // while the pieces still lie in their slots, and bombs are added after them, so the hits dealt
    // here do not strike the new bombs.
    SessionInfo* session = Session();
    if (!session || !session->isPlaying())
        co_return;
    // Larger matches claim their cells first. If a match of five and one of three share a cell,
    // the five is kept and the three is dropped; equal ones keep their order because the sort is
    // stable.
    std::stable_sort(solutions.begin(), solutions.end(),
                     [](const Solution& x, const Solution& y) { return x.potential > y.potential; });
    // Holds the cells not yet claimed. Each kept solution removes its own, so a piece is hit for
    // one match only.
    std::unordered_set<int2> marked;
    for (const auto& [position, ref] : Slot::allActive)
        if (Slot* cell = ref.Get(); cell && ColorOf(cell->GetCurrentContent()))
            marked.insert(position);
    std::vector<Solution> kept;
    for (Solution& solution : solutions) {
        const bool free = std::all_of(solution.contents.begin(), solution.contents.end(),
                                      [&marked](const engine::Ref<ISlotContent>& content) {
                                          return content && content->slot && marked.count(content->slot->position) != 0;
                                      });
        if (!free)
            continue;
        for (const engine::Ref<ISlotContent>& content : solution.contents)
            marked.erase(content->slot->position);
        kept.push_back(std::move(solution));
    }
    // The counter counts matches: with nothing kept there is none, and `Matching` must not take
    // an unchanged board for a fresh match (it would go round Gravity and Matching for ever).
    if (kept.empty())
        co_return;
    matchDate += 1;
    // One date for the whole pass; every bomb made below receives it as `birthDate`.
    const int date = matchDate;
    // Once every goal is complete the generators drop Universal chips to clear the board. A
    // match then leaves no bomb: a coloured bomb among Universal chips would be matched and made
    // anew in every pass, and the board would never settle.
    const bool makesBombs = !session->IsCompleteTarget();

    for (Solution& solution : kept) {
        // A cell holding the main chip is preferred, and any piece will do if that finds nothing.
        Slot* bombCell = solution.GetCenteredSlot([](ISlotContent& content) { return IsMainChip(content); });
        if (!bombCell)
            bombCell = solution.GetCenteredSlot({});
        solution.bombSlot = bombCell;
        if (engine::GameObject* bomb = makesBombs ? FindCombination(solution) : nullptr) {
            // A swapped cell that has received its bomb is struck off, so it no longer attracts
            // the bomb of another match.
            std::erase_if(lastSwaped, [bombCell](const engine::Ref<Slot>& cell) { return cell.Get() == bombCell; });
            solution.bomb = bomb;
        }
    }
    for (Solution& solution : kept) {
        // The list of cells is complete before the first hit, because hits can take pieces out of
        // their slots while the context describes the whole match.
        std::vector<engine::Ref<Slot>> cells;
        for (const engine::Ref<ISlotContent>& content : solution.contents)
            if (content && content->slot)
                cells.push_back(content->slot);
        const HitContext context(cells, HitReason::Matching);
        int score = 0;
        for (const engine::Ref<ISlotContent>& ref : solution.contents) {
            ISlotContent* content = ref.Get();
            // Checked for each piece, since an earlier hit of the same pass may already have
            // removed it.
            if (!content || !content->slot)
                continue;
            content->birthDate = -1;
            score += content->slot->HitAndScore(&context);
        }
        // Adds one for each match kept. The sum grows over successive passes until the `Wait` step
        // turns it into praise and resets it.
        matchTrick += 1;
        if (Slot* cell = solution.bombSlot.Get())
            ScoreEffect::ShowScore(cell->transform().position(), score, solution.color, 1.0f);
    }
    for (Solution& solution : kept) {
        engine::GameObject* bomb = solution.bomb.Get();
        Slot* cell = solution.bombSlot.Get();
        if (!bomb || !cell)
            continue;
        // A bomb template the registry lacks is refused by `Add`: the match stands without its
        // bomb, so the pass still ends and the board goes on.
        try {
            if (ISlotContent* made = FieldAssistant::Add(bomb->GetComponent<ISlotContent>(), cell, solution.color))
                made->birthDate = date;
        } catch (const std::invalid_argument& error) {
            engine::Log::Error("MatchThreeSwapRule: combinations: " + std::string(error.what()));
        }
    }

    const IChip* main = SlotGenerator::MainChip();
    const std::string mainName = main ? main->gameObject().GetName() : std::string();
    // `t` grows by 7 a second, so the pieces gather at the chosen cell in about a seventh of a
    // second, whether or not a bomb was made there.
    for (float t = 0.0f; t <= 1.0f; t += engine::Time::deltaTime() * 7.0f) {
        for (const Solution& solution : kept) {
            Slot* target = solution.bombSlot.Get();
            if (!target)
                continue;
            for (const engine::Ref<ISlotContent>& ref : solution.contents) {
                ISlotContent* content = ref.Get();
                // A content destroyed meanwhile is skipped.
                if (!content || !content->slot || !content->original() || content->original()->GetName() != mainName)
                    continue;
                // Measured afresh from the piece's own slot in each frame, so the steps do not add
                // up and the path stays a straight line.
                const engine::Vector3 own = content->slot->transform().position();
                content->transform().SetPosition(own +
                                                 (target->transform().position() - own) * engine::Mathf::Clamp01(t));
            }
        }
        co_yield engine::Yield();
    }
}

engine::Routine MatchThreeSwapRule::SessionModes(PlayingMode stepMode) {
    // Does the work that belongs to one mode of the session. Matching is waited for, so that step
    // lasts until the pieces have been hit and drawn together, while the hint runs on beside the
    // `Wait` step.
    switch (stepMode) {
    case PlayingMode::Wait:
        // Ten or more matches since the last `Wait` step earn the first praise, six to nine the
        // second, fewer none. The higher threshold has to be tested first.
        if (matchTrick > 9)
            Praise("Megamatch");
        else if (matchTrick > 5)
            Praise("Multimatch");
        matchTrick = 0;
        // A delay of zero or less switches hints off.
        if (hint_delay > 0.0f)
            StartCoroutine(HintRoutine());
        break;
    case PlayingMode::Matching: {
        std::vector<Solution> solutions = FindSolutions();
        if (!solutions.empty()) {
            engine::Routine matching = MatchSolutions(std::move(solutions));
            co_yield engine::Yield(std::move(matching));
        }
        break;
    }
    case PlayingMode::Gravity:
        co_yield engine::Yield();
        if (mixTrick)
            Praise("Mix");
        // Cleared here so that one mix is praised once, however many `Gravity` steps follow it.
        mixTrick = false;
        break;
    default:
        break;
    }
}

engine::Routine MatchThreeSwapRule::HintRoutine() {
    // Flashes the pieces of a random possible move once the board has stayed in `Wait` for
    // `hint_delay` seconds. Leaving that mode ends the routine, and the next `Wait` step starts a
    // new one with the full delay.
    SessionInfo* session = Session();
    if (Slot::interactive || !session || !session->settings.showHints)
        co_return;
    float waited = 0.0f;
    while (waited < hint_delay) {
        if (GetMode() != PlayingMode::Wait)
            co_return;
        waited += engine::Time::deltaTime();
        co_yield engine::Yield();
    }
    // The mode may have changed during the last yield of the loop, after its own check, so it is
    // tested again before the board is searched.
    if (GetMode() != PlayingMode::Wait)
        co_return;
    const std::vector<Move> moves = FindMoves();
    if (moves.empty())
        co_return;
    // Relies on `Range` leaving out its upper bound: with 4 moves the index must stay within 0 to
    // 3. The empty list has been ruled out above.
    const Move& move = moves[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(moves.size())))];
    if (!move.solution)
        co_return;
    // The solution was found with the two pieces exchanged, so the chip that has to be moved
    // flashes along with those it would join.
    for (const engine::Ref<ISlotContent>& content : move.solution->contents)
        if (auto* chip = dynamic_cast<IChip*>(content.Get()))
            chip->Flashing();
}

// --- Colours ---

std::optional<std::vector<ItemColor>> MatchThreeSwapRule::ColorGeneration(const std::vector<ItemColor>& colors,
                                                                          const Nears& nears, GenerationType type) {
    // Narrows the colours a new piece may take, given its neighbours. The first group of types
    // returns all the colours left over, the second picks a single one, and any other type gives
    // no answer.
    switch (type) {
    case GenerationType::AllUnkonwn:
    case GenerationType::EvenFinal: {
        std::vector<ItemColor> kept;
        for (const ItemColor c : colors) {
            // One neighbour of matching colour is enough to rule a colour out, so the returned
            // list can be empty.
            bool near = false;
            for (const Side side : Utils::straightSides)
                if (const ItemColor* n = nears.Find(side); n && ItemColorUtils::IsMatchWith(*n, c))
                    near = true;
            if (!near)
                kept.push_back(c);
        }
        return kept;
    }
    case GenerationType::EvenSlots:
    case GenerationType::OddSlots: {
        std::vector<ItemColor> kept;
        for (const ItemColor c : colors) {
            // Only a colour that would lie between two matching opposite neighbours is ruled out.
            // Red on the left and right excludes red; red on the left and above does not.
            bool line = false;
            for (const Side side : Utils::straightSides) {
                const ItemColor* n = nears.Find(side);
                const ItemColor* opposite = nears.Find(Utils::MirrorSide(side));
                if (n && opposite && ItemColorUtils::IsMatchWith(*n, c) && ItemColorUtils::IsMatchWith(*opposite, c))
                    line = true;
            }
            if (!line)
                kept.push_back(c);
        }
        // If every colour would complete a line, one is drawn from the full list, so a colour is
        // still produced. This needs `colors` to hold at least one entry.
        if (kept.empty())
            return std::vector<ItemColor>{Utils::GetRandom(colors)};
        return std::vector<ItemColor>{Utils::GetRandom(kept)};
    }
    }
    return std::nullopt;
}
