#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/Items/IDestroyable.h"
#include "board/Items/ILayered.h"
#include "board/Items/INeedToBeSetup.h"
#include "board/Items/ISlotModifier.h"
#include "core/Assistants/GameCore/int2.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class HitContext;
class SlotRenderer;

/// Dirt over a cell, one to three layers thick. It is cleaned only through announced hit groups:
/// a group that holds its cell takes one layer, unless every cell of the group lies in dirt and
/// none of it is thinner than this one. Hits of its cell by themselves take nothing. The dirt of
/// the board is drawn by shared meshes, one per thickness ("Dirt1" .. "Dirt3"), each covering the
/// cells whose dirt is at least that thick.
class Dirt : public ISlotModifier, public ILayered, public IDestroyable, public INeedToBeSetup {
    ENGINE_OBJECT(Dirt, ISlotModifier)

public:
    static constexpr int kLayerCount = 3;
    static constexpr float kMeshLift = 0.02f;        // each thicker mesh sits this much higher per layer
    static constexpr const char* kMeshName = "Dirt"; // + the thickness

    Dirt() = default;

    // --- Settings (template data) ---
    engine::Ref<SlotRenderer> slotRenderer; // the mesh template of the shared meshes

    // --- Shared state ---
    /// The shared mesh per thickness (index thickness - 1); none before the first board made them.
    /// Weak: the meshes die with their board, and the next board makes new ones.
    static std::optional<std::array<engine::Ref<SlotRenderer>, kLayerCount>> renderers;
    /// `Rebuild`s so far over the run: each rebuilds every shared mesh.
    inline static std::uint64_t rebuilds = 0;

    // --- State ---
    int clean = 0;  // layers to take at the next hit; 0 outside an announcement
    int _layer = 1; // current thickness

    void Initialize() override;
    void OnKill() override;

    int GetLayerCount() const override { return kLayerCount; }
    int layer() const override { return _layer; }
    void SetLayer(int value) override { _layer = value; }
    /// Plays "LayerDown", shows the destroying effect when there is one, and asks for the meshes
    /// to be rebuilt (`RequestRebuild`).
    void OnChangeLayer(int newLayer) override;
    int destroyLayerReward() const override { return 0; }
    int destroyReward() const override { return 3; }
    engine::Routine Destroying() override;

    /// Takes the `clean` layers owed, one base hit each; takes nothing when none is owed.
    int Hit(const HitContext* hitContext) override;
    /// One announced hit group: owes a layer when the group holds this dirt's cell and either
    /// some cell of the group lies outside dirt or some dirt of the group is thinner; then hits.
    void OnHitSolution(HitContext& announced);

    /// "layer", brought into 1 to 3 with a warning naming the level; the meshes are made once
    /// the dirt has settled.
    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    /// The meshes are rebuilt once the dirt has settled.
    void OnSetup(Slot& slot) override;

    /// Rebuilds the live meshes when a change asked for it and the end of its hit group did not
    /// already: dirt destroyed in this frame's routines is taken off before the frame is drawn.
    void LateUpdate() override;

    /// Makes the shared meshes when they are missing or one of them died (a new board).
    void EmitRenderer();
    /// `EmitRenderer`, then every shared mesh shows the cells of its thickness. Counted in
    /// `rebuilds`.
    void Rebuild();
    /// The cells of the live dirt, not destroying, at least `thickness` thick, in creation order.
    static std::vector<Tavrik::GameCore::int2> CellsOf(int thickness);

    /// Writes "layer".
    void Serialize(pugi::xml_node& element) const override;
    /// Reads "layer" back into the entry's parameter.
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;

private:
    /// A mesh that was made and has died since (killed with its board); an entry never made is not.
    static bool MeshDied(const engine::Ref<SlotRenderer>& mesh);
    /// Waits a frame and while the dirt's clips play, then makes (`fromLevel`) or rebuilds the meshes.
    engine::Routine Creating(bool fromLevel);
    /// Marks the meshes out of date. They are rebuilt once for all the dirt of a hit group, after
    /// the group's last dirt has taken its layers, and otherwise before the frame is drawn.
    static void RequestRebuild();
    /// `Rebuild` when `RequestRebuild` asked for it since the last one.
    void RebuildIfRequested();

    /// What one announced group says to every dirt, judged once per announcement.
    struct GroupJudgement;
    static const GroupJudgement& Judge(const HitContext& context);

    inline static bool rebuildRequested = false; // cleared by every `Rebuild`

    engine::EventToken hitListener = engine::kNoEventToken;
};
