#pragma once

#include "engine/runtime/Behaviour.h"

/// Keeps a graphic redrawn while its parent animates it: while the parent's clip animation
/// plays, or the parent panel's clip routine runs, it marks the graphic on this object as
/// needing a rebuild every frame (vertices, layout and material, as switched on).
class UIAnimationIssue : public engine::Behaviour {
    ENGINE_OBJECT(UIAnimationIssue, engine::Behaviour)

public:
    UIAnimationIssue() = default;

    bool vertices = true;
    bool layout = false;
    bool material = false;

    /// Whether the parent animates now.
    bool ParentAnimates() const;

    // After the animation phase, so this frame's pose is what gets rebuilt.
    void LateUpdate() override;
};
