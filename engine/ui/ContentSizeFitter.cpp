/*
 * Resizes an object's own rectangle to its minimum or preferred layout size, one axis at a time,
 * with both layout callbacks sharing FitAlongAxis.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/data/FieldCodec.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER(ContentSizeFitter) {
    type.Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
}

void ContentSizeFitter::SetLayoutHorizontal() { FitAlongAxis(0); }

void ContentSizeFitter::SetLayoutVertical() { FitAlongAxis(1); }

void ContentSizeFitter::FitAlongAxis(int axis) {
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    RectTransform* rt = GetComponent<RectTransform>();
    if (mode == FitMode::Unconstrained || !rt)
        return;
    const float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
    const auto a = axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
    // A rectangle that already has the size is left untouched, so repeated layout passes with
    // unchanged content do not set it again.
    if (rt->rect().size()[axis] != size)
        rt->SetSizeWithCurrentAnchors(a, size);
}

} // namespace engine
