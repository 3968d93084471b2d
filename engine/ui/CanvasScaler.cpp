/*
 * Computes a canvas scale factor from the screen size and the scaler's settings, and has the
 * canvas on the same object update its root when the scaler is switched on or off.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/data/FieldCodec.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(CanvasScaler) {
    type.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("scaleFactor", &CanvasScaler::scaleFactor);
}

float CanvasScaler::ComputeScaleFactor(Vector2 screenSize) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    // Rules out division by zero and the logarithm of a ratio that is not positive; 1 is the
    // neutral scale.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenSize.x <= 0.0f || screenSize.y <= 0.0f)
        return 1.0f;
    const float rw = screenSize.x / referenceResolution.x;
    const float rh = screenSize.y / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
        return std::min(rw, rh);
    case ScreenMatchMode::Shrink:
        return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    const float match = Mathf::Clamp01(matchWidthOrHeight);
    // Blending logarithms treats doubling and halving as equal steps: ratios 2 and 0.5 at match
    // 0.5 give logs 1 and -1, a blend of 0 and a scale of 1, where a plain average would give
    // 1.25.
    const float logScale = Mathf::LerpUnclamped(std::log2(rw), std::log2(rh), match);
    return std::exp2(logScale);
}

void CanvasScaler::OnEnable() {
    if (Canvas* canvas = GetComponent<Canvas>())
        canvas->UpdateRoot();
}

void CanvasScaler::OnDisable() {
    if (Canvas* canvas = GetComponent<Canvas>())
        canvas->UpdateRoot();
}

} // namespace engine
