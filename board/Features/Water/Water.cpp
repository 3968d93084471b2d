/*
 * Keeps one mesh for the water cells of a board and adds cells to it as water appears. Both setup
 * hooks go through EnsureRenderer, which reuses the live mesh or builds one from the level design;
 * OnSetup then adds its own cell if the mesh lacks it. The static weak `renderer` is what the
 * waters share, so whichever is set up first makes the mesh for the rest.
 */
#include "board/Features/Water/Water.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "board/BoardSession.h"
#include "board/Effects/IEffect.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "board/SlotSettings.h"
#include "board/SpecialRenderers/SlotRenderer.h"
#include "core/Assistants/GameCore/Content.h"

#include <algorithm>
#include <memory>

ENGINE_REGISTER(Water) { type.Field("slotRenderer", &Water::slotRenderer).Field("waveEffect", &Water::waveEffect); }

engine::Ref<SlotRenderer> Water::renderer;

SlotRenderer* Water::LiveRenderer() {
    SlotRenderer* mesh = renderer.Get();
    // A board removed in this frame has killed its mesh, which is destroyed only at the frame's
    // end: the next board must not draw into it.
    if (!mesh || mesh->IsKilled() || mesh->gameObject().IsDestroying())
        return nullptr;
    return mesh;
}

SlotRenderer* Water::EnsureRenderer() {
    if (SlotRenderer* mesh = LiveRenderer())
        return mesh;
    const SlotRenderer* source = slotRenderer.Get();
    SlotRenderer* mesh = source ? Content::Emit<SlotRenderer>(source) : nullptr;
    if (!mesh)
        return nullptr;
    if (const FieldAssistant* field = FieldAssistant::main.Get())
        if (engine::Transform* folder = field->sceneFolder.Get())
            mesh->transform().SetParent(folder, false);
    // Reset after the parent is set, so that the mesh lies at the folder's origin instead of
    // keeping the template's offset.
    mesh->transform().ResetLocal();
    renderer = engine::Ref<SlotRenderer>(*mesh);
    std::vector<Tavrik::GameCore::int2> cells;
    const engine::GameObject* prototype = original();
    // The cells come from the level design and not from the water already set up, so the first
    // call covers water whose own setup comes later. Without a design or a prototype the list
    // stays empty.
    if (const std::shared_ptr<LevelDesign> design = BoardSession::Current().design(); design && prototype)
        for (const std::shared_ptr<SlotSettings>& settings : design->slots)
            if (settings && settings->HasContent(prototype->GetName()))
                cells.push_back(settings->position);
    mesh->Rebuild(std::move(cells));
    return mesh;
}

void Water::OnSetupByContentInfo(Slot& /*slot*/, SlotContent& /*info*/) { EnsureRenderer(); }

void Water::OnSetup(Slot& cell) {
    SlotRenderer* mesh = EnsureRenderer();
    if (!mesh)
        return;
    if (std::find(mesh->slots.begin(), mesh->slots.end(), cell.position) == mesh->slots.end()) {
        // Rebuild takes the complete list, so the new cell is added to a copy: cells (1,1) and
        // (2,1) plus water at (3,1) rebuild as three cells.
        std::vector<Tavrik::GameCore::int2> cells = mesh->slots;
        cells.push_back(cell.position);
        mesh->Rebuild(std::move(cells));
    }
}

std::vector<std::string> Water::GetAnimationNames() const { return {kDropClip}; }

std::vector<std::string> Water::GetSoundNames() const { return {kDropClip}; }
