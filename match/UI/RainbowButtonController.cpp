/*
 * Recolours an image on a real-time step, with the hue worked out from a running index.
 * `LateUpdate` does the timing and `HueColor` the colour; the index keeps growing past the last
 * colour, and the clamp in `HueColor` holds the final hue.
 */
#include "match/UI/RainbowButtonController.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Image.h"

#include "core/Assistants/GameCore/HSBColor.h"

#include <algorithm>

ENGINE_REGISTER(RainbowButtonController) {
    type.Field("numColors", &RainbowButtonController::numColors)
        .Field("rainbowColors", &RainbowButtonController::rainbowColors)
        .Field("indexTemp", &RainbowButtonController::indexTemp)
        .Field("image", &RainbowButtonController::image);
}

void RainbowButtonController::Awake() {
    if (!image)
        image = gameObject().GetComponent<engine::Image>();
}

void RainbowButtonController::LateUpdate() {
    const float now = engine::Time::realtimeSinceStartup();
    if (now - oldTime <= kStepSeconds)
        return;
    if (engine::Image* img = image.Get())
        img->SetColor(HueColor(indexTemp, numColors));
    ++indexTemp;
    // Set to the present time and not advanced by one step, so a long stall yields a single step
    // with no catching up.
    oldTime = now;
}

// With 100 colours, index 1 gives hue 1 / 99, about 0.01, and index 99 gives 1.
engine::Color RainbowButtonController::HueColor(int index, int count) {
    // One colour or none: every index is the last hue.
    const float hue = count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 1.0f;
    return Tavrik::GameCore::HSBColor(std::clamp(hue, 0.0f, 1.0f), 1.0f, 1.0f).ToColor();
}
