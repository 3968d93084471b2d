/*
 * Sends a blast outward from the bomb's cell along whichever of the eight directions its template
 * switches on. Explode merely hits the bomb's own cell; the blast belongs to Destroying, which
 * waits for the charge, builds one hit context for the chosen lanes and hands it to the sweep
 * shared with CrossBomb. Sides() feeds both that sweep and the line effect, so the picture and the
 * hits follow the same directions.
 */
#include "board/Features/Bomb/CrossGrayBomb.h"

#include "engine/anim/AnimationClip.h"
#include "engine/data/FieldCodec.h"

#include "board/BoardSession.h"
#include "board/Effects/LineExplosionEffect.h"
#include "board/Features/Bomb/CrossBomb.h"
#include "board/Items/HitContext.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Slot.h"

#include <utility>

ENGINE_REGISTER(CrossGrayBomb) {
    type.Field("offset", &CrossGrayBomb::offset)
        .Field("top", &CrossGrayBomb::top)
        .Field("topRight", &CrossGrayBomb::topRight)
        .Field("right", &CrossGrayBomb::right)
        .Field("bottomRight", &CrossGrayBomb::bottomRight)
        .Field("bottom", &CrossGrayBomb::bottom)
        .Field("bottomLeft", &CrossGrayBomb::bottomLeft)
        .Field("left", &CrossGrayBomb::left)
        .Field("topLeft", &CrossGrayBomb::topLeft)
        .Field("animating", &CrossGrayBomb::animating);
    // Clip events reach the method under this name. Without the registration `animating` would
    // keep its template value, and the sweep would no longer follow the clip's charge point.
    engine::AnimationEvents::Method(type, "SetAnimating", &CrossGrayBomb::SetAnimating);
}

std::vector<Tavrik::GameCore::Side> CrossGrayBomb::Sides() const {
    std::vector<Side> sides;
    // The table fixes the order of the result: with `left` and `top` set it is {Top, Left}, and
    // with no flag set it is empty.
    const std::pair<bool, Side> flags[] = {
        {top, Side::Top},       {topRight, Side::TopRight},     {right, Side::Right}, {bottomRight, Side::BottomRight},
        {bottom, Side::Bottom}, {bottomLeft, Side::BottomLeft}, {left, Side::Left},   {topLeft, Side::TopLeft}};
    for (const auto& [set, side] : flags)
        if (set)
            sides.push_back(side);
    return sides;
}

engine::Routine CrossGrayBomb::PreDestroying() { co_yield engine::Yield(); }

engine::Routine CrossGrayBomb::Destroying() {
    const Slot* cell = slot.Get();
    if (!cell)
        co_return;
    // Copied before the first wait, so the sweep keeps its centre even if the bomb loses its slot
    // while the clip charges.
    const Tavrik::GameCore::int2 center = cell->position;
    PlayClipAndSound("Destroying");
    // The clip clears `animating` at its charge point; a clip cut short (or none) cannot hold
    // the blast, and with it the board's gravity, for ever.
    while (animating && animator && animator->IsPlaying("Destroying"))
        co_yield engine::Yield();
    const std::vector<Side> sides = Sides();
    // LaneGroup must get the same centre, sides and offset as Sweep, or the announced group would
    // differ from the cells the sweep goes through.
    HitContext blast(CrossBomb::LaneGroup(center, sides, offset), HitReason::BombExplosion);
    engine::Routine sweep = CrossBomb::Sweep(center, sides, offset, std::move(blast));
    co_yield engine::Yield(std::move(sweep));
    while (animator && animator->IsPlaying("Destroying"))
        co_yield engine::Yield();
}

void CrossGrayBomb::Explode() {
    if (Slot* cell = slot.Get())
        cell->HitAndScore();
}

void CrossGrayBomb::OnCreateDestroyingEffect(IEffect& effect) {
    // An effect of another kind has no lanes to choose and passes through unchanged.
    if (auto* lines = dynamic_cast<LineExplosionEffect*>(&effect))
        lines->SetSides(Sides());
}

bool CrossGrayBomb::IsCompatibleWith(const BoardSession& session) const { return session.isTapRule(); }

void CrossGrayBomb::Serialize(pugi::xml_node& /*element*/) const {}

void CrossGrayBomb::Deserialize(const pugi::xml_node& /*element*/, SlotContent& /*entry*/) {}
