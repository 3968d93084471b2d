#include "board/DLC/Dirt/Dirt.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/IEffect.h"
#include "board/Items/HitContext.h"
#include "board/Items/LevelPlace.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Slot.h"
#include "board/SlotContent.h"
#include "board/SpecialRenderers/SlotRenderer.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/Project.h"

#include <pugixml.hpp>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

ENGINE_REGISTER(Dirt) { type.Field("slotRenderer", &Dirt::slotRenderer); }

std::optional<std::array<engine::Ref<SlotRenderer>, Dirt::kLayerCount>> Dirt::renderers;

// Whether all the group's cells lie in dirt, the thinnest dirt among them, and the listener of
// the group's dirt that is called last (listeners are called in the order they were added, and
// tokens grow). Judged once per announcement: no dirt changes either during one (a cleaned dirt
// never gets thinner than the thinnest, and a destroyed one stays in its cell until its sequence
// ends), so the first dirt's judgement holds for all.
struct Dirt::GroupJudgement {
    std::uint64_t announcement = 0;
    bool allDirty = false;
    int thinnest = 0;
    engine::EventToken lastListener = engine::kNoEventToken;
};

const Dirt::GroupJudgement& Dirt::Judge(const HitContext& context) {
    static GroupJudgement judged;
    if (context.announcement != 0 && judged.announcement == context.announcement)
        return judged;
    judged = GroupJudgement{context.announcement, true, std::numeric_limits<int>::max(), engine::kNoEventToken};
    for (const engine::Ref<Slot>& entry : context.group) {
        const Slot* cell = entry.Get();
        bool dirty = false;
        if (cell)
            for (const engine::Ref<ISlotModifier>& modifier : cell->modifiers) {
                const auto* dirt = dynamic_cast<const Dirt*>(modifier.Get());
                if (!dirt)
                    continue;
                if (!dirty)
                    judged.thinnest = std::min(judged.thinnest, dirt->layer());
                dirty = true;
                judged.lastListener = std::max(judged.lastListener, dirt->hitListener);
            }
        if (!dirty)
            judged.allDirty = false;
    }
    return judged;
}

void Dirt::Initialize() {
    ISlotModifier::Initialize();
    if (hitListener == engine::kNoEventToken)
        hitListener = Project::onHitSolution.Add(engine::Ref<engine::Object>(this),
                                                 [this](HitContext& announced) { OnHitSolution(announced); });
}

void Dirt::OnKill() {
    Project::onHitSolution.Remove(hitListener);
    hitListener = engine::kNoEventToken;
    ISlotModifier::OnKill();
}

void Dirt::OnHitSolution(HitContext& announced) {
    const Slot* own = slot.Get();
    if (!own)
        return;
    const bool inGroup = std::any_of(announced.group.begin(), announced.group.end(),
                                     [own](const engine::Ref<Slot>& cell) { return cell == own; });
    if (!inGroup)
        return;
    const GroupJudgement& group = Judge(announced);
    // Read before the hit: a dirt that goes stops listening.
    const bool lastOfGroup = hitListener == group.lastListener;
    if (!group.allDirty || group.thinnest < _layer) {
        clean += 1;
        Hit(nullptr);
    }
    // The group's dirt has taken its layers: the meshes are rebuilt once for all of it.
    if (lastOfGroup)
        RebuildIfRequested();
}

int Dirt::Hit(const HitContext* hitContext) {
    int score = 0;
    while (clean > 0) {
        clean -= 1;
        score += ISlotModifier::Hit(hitContext);
    }
    return score;
}

void Dirt::OnChangeLayer(int /*newLayer*/) {
    PlayClipAndSound("LayerDown");
    ShowDestroyingEffect();
    RequestRebuild();
}

engine::Routine Dirt::Destroying() {
    RequestRebuild();
    engine::Routine presentation = PlayDestroying();
    co_yield engine::Yield(std::move(presentation));
}

void Dirt::OnSetupByContentInfo(Slot& /*slot*/, SlotContent& info) {
    const int wanted = info.Item("layer").Int();
    _layer = std::clamp(wanted, 1, kLayerCount);
    if (_layer != wanted)
        engine::Log::Warning(LevelPlace::Of(*this) + ": layer " + std::to_string(wanted) + " reads as " +
                             std::to_string(_layer) + " (dirt is 1 to " + std::to_string(kLayerCount) +
                             " layers thick)");
    StartCoroutine(Creating(true));
}

void Dirt::OnSetup(Slot& /*slot*/) { StartCoroutine(Creating(false)); }

engine::Routine Dirt::Creating(bool fromLevel) {
    co_yield engine::Yield();
    while (animator.IsValid() && animator->IsPlaying())
        co_yield engine::Yield();
    if (fromLevel)
        EmitRenderer();
    else
        Rebuild();
}

std::vector<Tavrik::GameCore::int2> Dirt::CellsOf(int thickness) {
    std::vector<Tavrik::GameCore::int2> cells;
    for (const Dirt* dirt : ILiveContent::GetAll<Dirt>())
        if (!dirt->destroying() && dirt->_layer >= thickness)
            if (const Slot* cell = dirt->slot.Get())
                cells.push_back(cell->position);
    return cells;
}

bool Dirt::MeshDied(const engine::Ref<SlotRenderer>& mesh) {
    if (mesh.GetHandle().IsNull())
        return false; // never made: no dirt was that thick
    const SlotRenderer* alive = mesh.Get();
    return !alive || alive->IsKilled();
}

void Dirt::EmitRenderer() {
    if (renderers && std::none_of(renderers->begin(), renderers->end(), MeshDied))
        return;
    if (renderers)
        for (engine::Ref<SlotRenderer>& mesh : *renderers)
            if (SlotRenderer* alive = mesh.Get())
                alive->Kill();
    renderers.emplace();
    const SlotRenderer* reference = slotRenderer.Get();
    for (int thickness = 1; thickness <= kLayerCount; ++thickness) {
        std::vector<Tavrik::GameCore::int2> cells = CellsOf(thickness);
        if (cells.empty() || !reference)
            continue;
        SlotRenderer* mesh = nullptr;
        try {
            mesh = Content::Emit<SlotRenderer>(reference);
        } catch (const std::invalid_argument& error) {
            // A mesh that is no template: the dirt shows without it rather than failing the hit.
            engine::Log::Error(gameObject().GetName() + ": slotRenderer: " + error.what());
            return;
        }
        if (!mesh)
            continue;
        mesh->gameObject().SetName(kMeshName + std::to_string(thickness));
        IEffect::PutUnderBoard(mesh->transform());
        mesh->transform().ResetLocal();
        mesh->transform().SetLocalPosition({0.0f, kMeshLift * static_cast<float>(thickness), 0.0f});
        mesh->sorting.order += thickness;
        mesh->Rebuild(std::move(cells));
        (*renderers)[static_cast<std::size_t>(thickness - 1)] = engine::Ref<SlotRenderer>(*mesh);
    }
}

void Dirt::LateUpdate() {
    if (!rebuildRequested)
        return;
    // Only the meshes this board made are brought up to date here. A request left over from a
    // board that is gone must not make the next board's meshes before its dirt has settled.
    if (renderers && std::none_of(renderers->begin(), renderers->end(), MeshDied))
        Rebuild();
    else
        rebuildRequested = false;
}

void Dirt::RequestRebuild() { rebuildRequested = true; }

void Dirt::RebuildIfRequested() {
    if (rebuildRequested)
        Rebuild();
}

void Dirt::Rebuild() {
    rebuildRequested = false;
    rebuilds += 1;
    EmitRenderer();
    for (int thickness = 1; thickness <= kLayerCount; ++thickness)
        if (SlotRenderer* mesh = (*renderers)[static_cast<std::size_t>(thickness - 1)].Get())
            mesh->Rebuild(CellsOf(thickness));
}

void Dirt::Serialize(pugi::xml_node& element) const { element.append_attribute("layer").set_value(_layer); }

void Dirt::Deserialize(const pugi::xml_node& element, SlotContent& entry) {
    if (const pugi::xml_attribute value = element.attribute("layer"))
        entry.Item("layer").SetInt(value.as_int());
}
