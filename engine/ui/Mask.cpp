/*
 * Turns a UI object's rectangle into an upright clip rectangle in screen pixels and tells whether
 * the object clips at present, working both out afresh on each call from the components beside the
 * mask.
 */
#include "engine/ui/Mask.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER(Mask) { type.Field("showMaskGraphic", &Mask::showMaskGraphic); }

Graphic* Mask::graphic() const { return GetComponent<Graphic>(); }

bool Mask::MaskEnabled() const {
    return isActiveAndEnabled() && graphic() != nullptr && GetComponent<RectTransform>() != nullptr;
}

Rect Mask::ScreenRect(const Camera* camera) const {
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt)
        return Rect();
    const auto corners = rt->GetWorldCorners();
    // Starting from a real corner needs no sentinel values. Projected corners at x 10, 40, 60 and
    // 30 give x 10 and width 50.
    Vector2 lo = RectTransformUtility::WorldToScreenPoint(camera, corners[0]);
    Vector2 hi = lo;
    for (const Vector3& c : corners) {
        const Vector2 s = RectTransformUtility::WorldToScreenPoint(camera, c);
        lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
        hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

} // namespace engine
