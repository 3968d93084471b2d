#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/GameCore/int2.h"

#include <vector>

class ContentAnimator;
class SlotRenderer;

/// The tutorials' cell highlight: one framed mesh over a set of cells, faded in with "Show"
/// and out with "Hide". Cells the board lacks are left out. With `autohide` it hides after the
/// player's next move.
class SlotHighlight : public ILiveContent {
    ENGINE_OBJECT(SlotHighlight, ILiveContent)

public:
    SlotHighlight() = default;

    engine::Ref<SlotRenderer> renderer;    // the cell mesh; null without one
    engine::Ref<ContentAnimator> animator; // null without one
    bool autohide = true;
    bool hidden = true;
    float alpha = 1.0f; // the mesh's opacity, driven by the clips ("SlotHighlight.alpha")

    /// Takes the renderer and animator when the template names none; starts with an empty mesh.
    void Initialize() override;
    /// Stops the autohide of an earlier show, rebuilds the mesh over the cells the board has
    /// and plays "Show" (awaited); then starts the autohide when set.
    engine::Routine Show(std::vector<Tavrik::GameCore::int2> slots);
    /// When shown: "Hide" played and awaited, the mesh emptied, hidden. Then, with `kill`,
    /// the highlight is killed. A hide while another runs plays nothing and waits for that one.
    engine::Routine Hide(bool kill);
    /// Starts `Hide(true)` on the highlight.
    void HideAndKill();
    bool IsShown() const { return !hidden; }
    engine::Routine Autohide();

    /// Writes `alpha` into the mesh's colour.
    void SetAlpha(float value);
    /// The cells the mesh covers.
    std::vector<Tavrik::GameCore::int2> cells() const;

private:
    engine::RoutineHandle autohideRoutine;
    bool hiding = false;
};
