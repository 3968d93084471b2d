/*
 * Turns the screen's safe area into anchor fractions on one rectangle. Awake settles which
 * rectangle to use and then calls Refresh, which passes the area on only if it differs from the
 * last one recorded. Awake is the one caller here, so a later change of the area needs another
 * Refresh call.
 */
#include "core/UI/PinToSafeArea.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER(PinToSafeArea) {
    type.Field("Panel", &PinToSafeArea::Panel)
        .Field("ConformX", &PinToSafeArea::ConformX)
        .Field("ConformY", &PinToSafeArea::ConformY)
        .Field("Logging", &PinToSafeArea::Logging)
        .Field("Sim", &PinToSafeArea::Sim);
}

void PinToSafeArea::Awake() {
    if (!Panel)
        Panel = GetComponent<engine::RectTransform>();
    Refresh();
}

// `lastSafeArea` starts as an all-zero rectangle, so the first call applies whatever non-zero area
// the screen reports.
void PinToSafeArea::Refresh() {
    const engine::Rect area = engine::Screen::safeArea();
    if (area != lastSafeArea)
        ApplySafeArea(area);
}

void PinToSafeArea::ApplySafeArea(engine::Rect area) {
    lastSafeArea = area;
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    // An axis that is not conformed is widened to the full screen, which the division below turns
    // into anchors 0 and 1.
    if (!ConformX) {
        area.x = 0.0f;
        area.width = static_cast<float>(width);
    }
    if (!ConformY) {
        area.y = 0.0f;
        area.height = static_cast<float>(height);
    }
    engine::RectTransform* rect = Panel.Get();
    // A zero-sized screen (no display yet) has no fractions to give.
    if (!rect || width <= 0 || height <= 0)
        return;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // On a 1000 x 2000 screen with a safe area of y=100 and height=1800, the vertical anchors
    // become 0.05 and 0.95.
    rect->SetAnchors({area.x / w, area.y / h}, {(area.x + area.width) / w, (area.y + area.height) / h});
    if (Logging)
        engine::Log::Info(engine::Format("New safe area applied to {0}: x={1}, y={2}, w={3}, h={4} on full extents "
                                         "w={5}, h={6}",
                                         gameObject().GetName(), area.x, area.y, area.width, area.height, width,
                                         height));
}
