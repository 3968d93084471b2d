#include "board/Features/Ice/Ice.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/TypeInfo.h"

#include "board/BoardSession.h"
#include "board/Items/Chips/StoneChip.h"
#include "board/Items/IChip.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "board/SpecialRenderers/SlotRenderer.h"
#include "core/Assistants/Project.h"

#include <memory>
#include <string>
#include <utility>

using Tavrik::GameCore::int2;

ENGINE_REGISTER(Ice) { type.Field("slotRenderer", &Ice::slotRenderer); }

SharedMesh Ice::renderer{"Ice"};
bool Ice::crushed = false;

namespace {

// Lava chips are no chips that break ice either. Their family is not this one, so they are
// known by their registered type name; with no such type nothing is left out.
bool IsLava(const ISlotContent& content) {
    const engine::TypeInfo* lava = engine::TypeInfo::Find("LavaChip");
    return lava && content.GetType().IsA(*lava);
}

} // namespace

void Ice::Initialize() {
    IBlock::Initialize();
    listener = Project::onSlotContentPrepareToDestroy.Add(engine::Ref<engine::Object>(*this),
                                                          [this](ISlotContent& content) { OnChipDestroyed(content); });
}

void Ice::OnKill() {
    Project::onSlotContentPrepareToDestroy.Remove(listener);
    listener = engine::kNoEventToken;
    IBlock::OnKill();
}

void Ice::OnChipDestroyed(ISlotContent& content) {
    if (destroying() || &content == this)
        return;
    if (!content.context || content.context->reason != HitReason::Matching)
        return;
    if (dynamic_cast<const StoneChip*>(&content) || IsLava(content) || !dynamic_cast<const IChip*>(&content))
        return;
    Slot* mine = slot.Get();
    const Slot* theirs = content.slot.Get();
    if (!mine || !theirs)
        return;
    if (mine->position.FourSideDistanceTo(theirs->position) <= 1)
        mine->HitAndScore();
}

engine::Routine Ice::Destroying() {
    crushed = true;
    Rebuild();
    engine::Routine body = PlayDestroying();
    co_yield engine::Yield(std::move(body));
}

void Ice::OnSetupByContentInfo(Slot& /*slot*/, SlotContent& /*info*/) { EmitRenderer(); }

void Ice::OnSetup(Slot& /*slot*/) { StartCoroutine(RebuildWhenStill()); }

engine::Routine Ice::RebuildWhenStill() {
    // The routine belongs to this ice: it stops when the ice is destroyed.
    while (const ContentAnimator* clips = animator.Get()) {
        if (!clips->IsPlaying())
            break;
        co_yield engine::Yield();
    }
    Rebuild();
}

void Ice::EmitRenderer() {
    const std::string templateName = gameObject().GetName();
    renderer.Emit(slotRenderer.Get(), false, [&templateName] {
        std::vector<int2> cells;
        if (const std::shared_ptr<LevelDesign> design = BoardSession::Current().design())
            for (const std::shared_ptr<SlotSettings>& settings : design->slots)
                if (settings && settings->HasContent(templateName))
                    cells.push_back(settings->position);
        return cells;
    });
}

void Ice::Rebuild() {
    EmitRenderer();
    renderer.Rebuild(LiveCells());
}

std::vector<int2> Ice::LiveCells() {
    // Every live ice sits in its cell as the block: the cells are walked, not the live list,
    // which holds every piece and effect of the board.
    std::vector<int2> cells;
    for (const auto& [at, ref] : Slot::all)
        if (const Slot* cell = ref.Get())
            if (const auto* ice = dynamic_cast<const Ice*>(cell->block()); ice && !ice->destroying())
                cells.push_back(at);
    return cells;
}

void Ice::Serialize(pugi::xml_node& /*element*/) const {}

void Ice::Deserialize(const pugi::xml_node& /*element*/, SlotContent& /*entry*/) {}
