/*
 * Shows one heart of the lives display through its opacity. `Awake` sets the tint at full alpha,
 * then `Update` rewrites just the alpha each frame from the current user's lives. Without a user
 * the last alpha stays.
 */
#include "match/UI/Heart.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Image.h"

#include "profile/Profile/CurrentUser.h"
#include "profile/Profile/LifeSystemTask.h"

#include <memory>

ENGINE_REGISTER(Heart) {
    type.Field("number", &Heart::number).Field("image", &Heart::image).Field("color", &Heart::color);
}

void Heart::Awake() {
    if (!image)
        image = gameObject().GetComponent<engine::Image>();
    if (engine::Image* img = image.Get()) {
        engine::Color opaque = color;
        opaque.a = 1.0f;
        img->SetColor(opaque);
    }
}

void Heart::Update() {
    engine::Image* img = image.Get();
    const std::optional<float> opacity = Opacity(number);
    if (!img || !opacity)
        return;
    engine::Color c = img->color();
    c.a = *opacity;
    img->SetColor(c);
}

std::optional<float> Heart::Opacity(int number) {
    const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
    if (!user)
        return std::nullopt;
    if (user->lifeSystem->IsFull())
        return 1.0f;
    // Hearts count from 0: with 2 lives and the system not full, hearts 0 and 1 are opaque, heart
    // 2 takes the life progression as its alpha and heart 3 is invisible.
    const int lives = user->Item(ItemID::life);
    if (number < lives)
        return 1.0f;
    if (number == lives)
        return static_cast<float>(user->lifeSystem->GetLifeProgression());
    return 0.0f;
}
