/*
 * Sends explosion lanes outward from the cell where two chips were combined. The direction flags
 * and the offset come from template data, while Prepare stores the centre and the colour before
 * the routine or the effect needs them. Destroying advances all lanes together, one cell per step,
 * and passes each target to the line bomb's hit code. One list of hit cells and one context serve
 * the whole run, which keeps crossing or widened lanes from hitting a cell twice.
 */
#include "board/Items/Mixes/CrossExplosionMix.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/Transform.h"

#include "board/BoardSession.h"
#include "board/Effects/LineExplosionEffect.h"
#include "board/Features/Bomb/CrossBomb.h"
#include "board/Items/HitContext.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/Utils.h"

#include <algorithm>

using Tavrik::GameCore::Utils;

ENGINE_REGISTER(CrossExplosionMix) {
    type.Field("offset", &CrossExplosionMix::offset)
        .Field("top", &CrossExplosionMix::top)
        .Field("topRight", &CrossExplosionMix::topRight)
        .Field("right", &CrossExplosionMix::right)
        .Field("bottomRight", &CrossExplosionMix::bottomRight)
        .Field("bottom", &CrossExplosionMix::bottom)
        .Field("bottomLeft", &CrossExplosionMix::bottomLeft)
        .Field("left", &CrossExplosionMix::left)
        .Field("topLeft", &CrossExplosionMix::topLeft);
}

namespace {

// Writes `out` only on success, so Prepare can try the first chip, then the second, and keep
// Unknown when neither has a physical colour.
bool IsRealColor(const IChip& chip, ItemColor& out) {
    const IColored* colored = chip.colored();
    if (!colored || !ItemColorUtils::IsPhysicalColor(colored->color()))
        return false;
    out = colored->color();
    return true;
}

} // namespace

std::vector<Tavrik::GameCore::Side> CrossExplosionMix::Sides() const {
    std::vector<Side> sides;
    const std::pair<bool, Side> flags[] = {
        {top, Side::Top},       {topRight, Side::TopRight},     {right, Side::Right}, {bottomRight, Side::BottomRight},
        {bottom, Side::Bottom}, {bottomLeft, Side::BottomLeft}, {left, Side::Left},   {topLeft, Side::TopLeft}};
    for (const auto& [set, side] : flags)
        if (set)
            sides.push_back(side);
    return sides;
}

// Rearranges the lanes into the order of Utils::allSides and drops repeats. The order matters
// where lanes meet, as the first one to reach a cell is the one that hits it.
std::vector<Tavrik::GameCore::Side> CrossExplosionMix::InWalkOrder(const std::vector<Side>& lanes) {
    std::vector<Side> ordered;
    for (const Side side : Utils::allSides)
        if (std::find(lanes.begin(), lanes.end(), side) != lanes.end())
            ordered.push_back(side);
    return ordered;
}

void CrossExplosionMix::Prepare(IChip& firstChip, IChip& secondChip) {
    if (const Slot* cell = secondChip.slot.Get())
        position = cell->position;
    if (!IsRealColor(firstChip, color))
        IsRealColor(secondChip, color);
}

std::vector<engine::Ref<Slot>> CrossExplosionMix::ContextGroup() const {
    // The line bomb's lane walk, without the bomb's own cell: the mix's cell is the pair's, and
    // the pair announces itself.
    std::vector<engine::Ref<Slot>> group = CrossBomb::LaneGroup(position, Sides(), offset);
    // Only the front entry can be the mix's own cell here; the emptiness test must come before
    // front() is read.
    if (const Slot* centre = Slot::HasSlot(position); centre && !group.empty() && group.front() == centre)
        group.erase(group.begin());
    return group;
}

void CrossExplosionMix::Hit(const int2& coord, int shift, Side shiftSide, std::vector<int2>& hitted,
                            const HitContext& context) {
    // The line bomb's lane hit, shared so that a mix and a bomb skip and record targets alike.
    CrossBomb::Hit(coord, shift, shiftSide, hitted, context);
}

engine::Routine CrossExplosionMix::Destroying() {
    // Built before the first hit, so the group shows the lanes as they were before any cell was
    // changed.
    const HitContext context(ContextGroup(), HitReason::BombExplosion);
    // Lives across all steps and lanes. At step 0 every lane starts on the mix cell, and this list
    // reduces those hits to one.
    std::vector<int2> hitted;
    std::vector<Side> lanes = InWalkOrder(Sides());
    for (int step = 0; !lanes.empty(); ++step) {
        // Read again at each step, so a change of the active area during the delay takes effect on
        // the lanes still running.
        const Tavrik::GameCore::area active = BoardSession::Current().activeArea();
        for (auto lane = lanes.begin(); lane != lanes.end();) {
            const int2 cell = position + Utils::ToInt2(*lane) * step;
            if (!active.IsItInclude(cell)) {
                // erase returns the next lane, so the iterator must not be advanced as well. A
                // lane that has left the area never comes back, whereas a mere gap inside the area
                // does not end it.
                lane = lanes.erase(lane);
                continue;
            }
            // Only the lane's own cell sends out a push, and only when it is active; the side
            // cells are just hit.
            if (const engine::Ref<Slot>* found = Slot::allActive.Find(cell))
                if (const Slot* pushed = found->Get())
                    IChip::Explode(pushed->transform().position(), 4.0f, 20.0f);
            Hit(cell, 0, *lane, hitted, context);
            // Two turns of the eight directions either way give the lane's two flanks. With offset
            // 1 a step covers three cells per lane, and with offset 0 only the lane cell.
            for (int k = 1; k <= offset; ++k) {
                Hit(cell, k, Utils::RotateSide(*lane, -2), hitted, context);
                Hit(cell, k, Utils::RotateSide(*lane, 2), hitted, context);
            }
            ++lane;
        }
        // Also runs after the step that removed the last lane, so the routine ends one delay after
        // that step.
        co_yield engine::WaitForSeconds(kStepDelay);
    }
}

// Process calls this before Play, and Prepare has run by then, so the effect starts with the final
// lanes and colour.
void CrossExplosionMix::OnCreateDestroyingEffect(IEffect& effect) {
    auto* lines = dynamic_cast<LineExplosionEffect*>(&effect);
    if (!lines)
        return;
    lines->SetSides(Sides());
    lines->Repaint(color);
}
