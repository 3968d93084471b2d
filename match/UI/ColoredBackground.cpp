/*
 * Fades an image's tint from one colour to another. `SetTargetColor` stores the start colour, the
 * end colour and the start time, and `Update` works out the shown colour from them each frame, so
 * no progress is accumulated. Unscaled time keeps the fade running while game time is stopped.
 */
#include "match/UI/ColoredBackground.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Image.h"

#include <algorithm>

ENGINE_REGISTER(ColoredBackground) {
    type.Field("image", &ColoredBackground::image)
        .Field("emptyColor", &ColoredBackground::emptyColor)
        .Field("delay", &ColoredBackground::delay);
}

namespace {

engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

void ColoredBackground::Awake() {
    if (!image)
        image = gameObject().GetComponent<engine::Image>();
    if (const engine::Image* img = image.Get())
        currentColor = targetColor = img->color();
    main = this;
}

void ColoredBackground::Update() {
    if (engine::Image* img = image.Get())
        img->SetColor(ColorAt(currentColor, targetColor, engine::Time::unscaledTime() - actionTime, delay));
}

void ColoredBackground::SetTargetColor(engine::Color color, float power) {
    // Starts from the colour now on the image, so a change made mid-fade continues without a jump.
    if (const engine::Image* img = image.Get())
        currentColor = img->color();
    targetColor = Mix(emptyColor, color, std::clamp(power, 0.0f, 1.0f));
    actionTime = engine::Time::unscaledTime();
}

void ColoredBackground::SetEmpty() { SetTargetColor(emptyColor, 1.0f); }

engine::Color ColoredBackground::ColorAt(engine::Color from, engine::Color to, float elapsed, float delay) {
    // The division below needs a positive delay; with a delay of 0.3, an elapsed 0.15 gives the
    // halfway colour.
    if (delay <= 0.0f)
        return to;
    return Mix(from, to, std::clamp(elapsed / delay, 0.0f, 1.0f));
}
