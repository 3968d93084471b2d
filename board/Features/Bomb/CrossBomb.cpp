/*
 * Clears lanes of cells outwards from a bomb. Destroying copies the cell's position, builds the
 * full group with LaneGroup for the HitContext, then lets Sweep hit the cells step by step over
 * several frames. LaneGroup and Sweep walk the lanes by the same rules, so a change to the order,
 * width or stopping rule of one must be made in the other too. Both are static and work from their
 * arguments, the active area and the slot registry, not from a bomb object.
 */
#include "board/Features/Bomb/CrossBomb.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/Transform.h"

#include "board/BoardSession.h"
#include "board/Effects/LineExplosionEffect.h"
#include "board/Items/Chips/ChipColors.h"
#include "board/Items/HitContext.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Presentation/ContentSound.h"
#include "board/Items/Slot.h"
#include "board/SlotContent.h"
#include "core/Assistants/GameCore/Utils.h"

#include <algorithm>
#include <utility>

using Tavrik::GameCore::Utils;

ENGINE_REGISTER(CrossBomb) {
    type.Field("offset", &CrossBomb::offset)
        .Field("top", &CrossBomb::top)
        .Field("topRight", &CrossBomb::topRight)
        .Field("right", &CrossBomb::right)
        .Field("bottomRight", &CrossBomb::bottomRight)
        .Field("bottom", &CrossBomb::bottom)
        .Field("bottomLeft", &CrossBomb::bottomLeft)
        .Field("left", &CrossBomb::left)
        .Field("topLeft", &CrossBomb::topLeft)
        .Field("_color", &CrossBomb::_color)
        .Field("animating", &CrossBomb::animating);
}

namespace {

// The lanes in the order they are walked at each step.
std::vector<Tavrik::GameCore::Side> InWalkOrder(const std::vector<Tavrik::GameCore::Side>& sides) {
    std::vector<Tavrik::GameCore::Side> ordered;
    // Filtering the fixed list makes the result independent of the order of `sides` and drops
    // repeats.
    for (const Tavrik::GameCore::Side side : Utils::allSides)
        if (std::find(sides.begin(), sides.end(), side) != sides.end())
            ordered.push_back(side);
    return ordered;
}

} // namespace

std::vector<Tavrik::GameCore::Side> CrossBomb::Sides() const {
    std::vector<Side> sides;
    const std::pair<bool, Side> flags[] = {
        {top, Side::Top},       {topRight, Side::TopRight},     {right, Side::Right}, {bottomRight, Side::BottomRight},
        {bottom, Side::Bottom}, {bottomLeft, Side::BottomLeft}, {left, Side::Left},   {topLeft, Side::TopLeft}};
    for (const auto& [set, side] : flags)
        if (set)
            sides.push_back(side);
    return sides;
}

engine::Routine CrossBomb::PreDestroying() {
    // Driven by hand one step per frame, so the clip is polled here rather than waited on.
    ContentAnimator* clips = animator.Get();
    // Without an animator there is nothing to wait for, and destroying can go on at once.
    if (!clips)
        co_return;
    clips->Play("Destroying");
    // The reference is checked again each frame, so the wait also ends if the animator goes away.
    while (animator && animator->IsPlaying("Destroying"))
        co_yield engine::Yield();
}

engine::Routine CrossBomb::Destroying() {
    // A bomb that is in no slot has no centre to sweep from, so it ends without sound or blast.
    const Slot* cell = slot.Get();
    if (!cell)
        co_return;
    const int2 center = cell->position;
    if (ContentSound* sounds = sound.Get())
        sounds->Play("Destroying");
    const std::vector<Side> sides = Sides();
    // The group is a snapshot taken before the first hit, while Sweep looks cells up again as it
    // reaches them. The two can differ if the board changes during the sweep.
    HitContext blast(LaneGroup(center, sides, offset), HitReason::BombExplosion);
    engine::Routine sweep = Sweep(center, sides, offset, std::move(blast));
    co_yield engine::Yield(std::move(sweep));
}

void CrossBomb::Explode() {
    if (Slot* cell = slot.Get())
        cell->HitAndScore();
}

void CrossBomb::OnCreateDestroyingEffect(IEffect& effect) {
    // Effects of other kinds pass through unchanged.
    if (auto* lines = dynamic_cast<LineExplosionEffect*>(&effect))
        lines->SetSides(Sides());
}

void CrossBomb::OnSetupByContentInfo(Slot& /*slot*/, SlotContent& info) {
    // Stored before the repaint, so `_color` already matches the entry when Repaint runs.
    _color = info.Item("color").ItemColor;
    ISlotContent::Repaint(*this, _color);
}

void CrossBomb::OnSetup(Slot& /*slot*/) { ChipColors::PaintPhysicalOrFromMask(*this, _color); }

void CrossBomb::Serialize(pugi::xml_node& element) const { ChipColors::Write(element, _color); }

void CrossBomb::Deserialize(const pugi::xml_node& element, SlotContent& entry) { ChipColors::Read(element, entry); }

void CrossBomb::Hit(const int2& coord, int shift, Side shiftSide, std::vector<int2>& hitted, const HitContext& hit) {
    const int2 target = shift < 1 ? coord : coord + Utils::ToInt2(shiftSide) * shift;
    // Lanes widened by `offset` overlap: with Top and Right set and a width of 1, the cell
    // diagonal to the centre is a side cell of both, yet is hit once.
    if (std::find(hitted.begin(), hitted.end(), target) != hitted.end())
        return;
    // Recorded before the lookup, so a position without a cell is also tried only once per blast.
    hitted.push_back(target);
    const engine::Ref<Slot>* found = Slot::allActive.Find(target);
    if (Slot* cell = found ? found->Get() : nullptr)
        cell->HitAndScore(&hit);
}

std::vector<engine::Ref<Slot>> CrossBomb::LaneGroup(const int2& center, const std::vector<Side>& sides, int width) {
    const Tavrik::GameCore::area active = BoardSession::Current().activeArea();
    std::vector<engine::Ref<Slot>> group;
    const auto add = [&group](const int2& at) {
        Slot* cell = Slot::HasSlot(at);
        if (!cell)
            return;
        // Compares cells rather than positions; the list keeps the place of the first occurrence.
        const bool seen =
            std::any_of(group.begin(), group.end(), [cell](const engine::Ref<Slot>& listed) { return listed == cell; });
        if (!seen)
            group.emplace_back(*cell);
    };
    // Added outside the loop, so a blast with no directions still has a group of one cell when the
    // centre holds one.
    add(center);
    std::vector<Side> lanes = InWalkOrder(sides);
    for (int step = 1; !lanes.empty(); ++step) {
        for (auto lane = lanes.begin(); lane != lanes.end();) {
            const int2 at = center + Utils::ToInt2(*lane) * step;
            // Only the lane's own cell is tested against the area, and a lane that leaves is
            // dropped for good. A gap inside the area does not stop it. `erase` returns the next
            // lane, hence no increment on this path.
            if (!active.IsItInclude(at)) {
                lane = lanes.erase(lane);
                continue;
            }
            add(at);
            for (int i = 1; i <= width; ++i) {
                // Two places round the eight sides is a quarter turn, so -2 and 2 give the two
                // directions across the lane; for a diagonal lane these are diagonals as well.
                add(at + Utils::ToInt2(Utils::RotateSide(*lane, -2)) * i);
                add(at + Utils::ToInt2(Utils::RotateSide(*lane, 2)) * i);
            }
            ++lane;
        }
    }
    return group;
}

// The arguments are taken by value because the routine lives across many frames and needs its own
// copies, the HitContext included.
engine::Routine CrossBomb::Sweep(int2 center, std::vector<Side> sides, int width, HitContext hit) {
    std::vector<int2> hitted;
    std::vector<Side> lanes = InWalkOrder(sides);
    for (int step = 1; !lanes.empty(); ++step) {
        // Read at every step: a deep level's window may move while the lanes run.
        const Tavrik::GameCore::area active = BoardSession::Current().activeArea();
        for (auto lane = lanes.begin(); lane != lanes.end();) {
            const int2 at = center + Utils::ToInt2(*lane) * step;
            if (!active.IsItInclude(at)) {
                lane = lanes.erase(lane);
                continue;
            }
            // The push comes before the hit and needs an active cell here; the hits below are
            // tried either way, since side cells may exist next to a gap.
            if (const engine::Ref<Slot>* found = Slot::allActive.Find(at))
                if (const Slot* pushed = found->Get())
                    IChip::Explode(pushed->transform().position(), kPushRadius, kPushForce);
            // Shift 0 means the lane cell itself, so the side is ignored.
            Hit(at, 0, Side::Null, hitted, hit);
            for (int i = 1; i <= width; ++i) {
                Hit(at, i, Utils::RotateSide(*lane, -2), hitted, hit);
                Hit(at, i, Utils::RotateSide(*lane, 2), hitted, hit);
            }
            ++lane;
        }
        // The wait also follows the step that drops the last lane. A single lane with 2 cells left
        // in the area hits on steps 1 and 2, is dropped on step 3 and ends after three waits,
        // about 0.18 s.
        co_yield engine::WaitForSeconds(kStepDelay);
    }
}
