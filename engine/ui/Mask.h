#pragma once

#include "engine/base/Rect.h"
#include "engine/runtime/Behaviour.h"

namespace engine {

class Camera;
class Graphic;

/// Clips everything below its object to its rectangle: graphics draw only inside it (a
/// rectangular stencil: the draw items carry the clip rectangle, the intersection when masks
/// nest), and pointer events outside it miss them. A graphic whose stencil comparison is
/// NotEqual (a cutout) is the opposite: it draws, and is hit, only outside the mask.
/// The mask needs a Graphic on its object, as in the original engine; `showMaskGraphic` false
/// keeps that graphic itself from drawing.
class Mask : public Behaviour {
    ENGINE_OBJECT(Mask, Behaviour)

public:
    Mask() = default;

    bool showMaskGraphic = true;

    /// The graphic on the same object; null when none.
    Graphic* graphic() const;
    /// Active, enabled and with a graphic: it clips.
    bool MaskEnabled() const;
    /// The screen rectangle it clips to (pixels, bottom-left origin): the bounding box of its
    /// rectangle's corners as `camera` sees them (null: overlay, world units are pixels).
    Rect ScreenRect(const Camera* camera) const;
};

} // namespace engine
