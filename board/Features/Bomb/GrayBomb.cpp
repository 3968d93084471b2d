/*
 * Runs the "Destroying" clip in both stages of its end: PreDestroying plays it through without
 * touching the board, and Destroying starts it again with sound, pushes the surroundings, waits
 * briefly and then hits the neighbouring cells. Explode does not blast by itself; it hits the
 * bomb's own cell.
 */
#include "board/Features/Bomb/GrayBomb.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/Transform.h"

#include "board/BoardSession.h"
#include "board/Features/Bomb/AreaBlast.h"
#include "board/Features/Bomb/SimpleBomb.h"
#include "board/Items/HitContext.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Slot.h"

ENGINE_REGISTER(GrayBomb) {}

engine::Routine GrayBomb::PreDestroying() {
    // Driven by hand one step per frame, so the clip is polled here rather than waited on.
    ContentAnimator* clips = animator.Get();
    if (!clips)
        co_return;
    clips->Play("Destroying");
    while (animator && animator->IsPlaying("Destroying")) {
        engine::Log::Info(kPreDestroyingLine);
        co_yield engine::Yield();
    }
}

engine::Routine GrayBomb::Destroying() {
    const Slot* cell = slot.Get();
    if (!cell)
        co_return;
    const Tavrik::GameCore::int2 center = cell->position;
    // The IChip:: prefix is needed, because the bomb's own Explode() hides the three-argument push
    // of the base.
    IChip::Explode(transform().position(), SimpleBomb::kPushRadius, SimpleBomb::kPushForce);
    PlayClipAndSound("Destroying");
    co_yield engine::WaitForSeconds(kBlastDelay);
    // The neighbours are looked up after the delay, around the centre saved before it, so the
    // group reflects the board at the moment of the hit.
    std::vector<engine::Ref<Slot>> group = AreaBlast::Neighbours(center, false);
    const HitContext blast(group, HitReason::BombExplosion);
    AreaBlast::HitAll(group, blast);
    while (animator && animator->IsPlaying("Destroying"))
        co_yield engine::Yield();
}

void GrayBomb::Explode() {
    if (Slot* cell = slot.Get())
        cell->HitAndScore();
}

bool GrayBomb::IsCompatibleWith(const BoardSession& session) const { return session.isTapRule(); }

void GrayBomb::Serialize(pugi::xml_node& /*element*/) const {}

void GrayBomb::Deserialize(const pugi::xml_node& /*element*/, SlotContent& /*entry*/) {}
