/*
 * Copies three authored numbers into the sprite's material once, at Awake, and then drops the
 * component.
 */
#include "board/Items/Presentation/HSVSprite.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Runtime.h"

ENGINE_REGISTER(HSVSprite) {
    type.Field("hue", &HSVSprite::hue).Field("saturation", &HSVSprite::saturation).Field("value", &HSVSprite::value);
}

void HSVSprite::Awake() {
    if (engine::SpriteRenderer* renderer = GetComponent<engine::SpriteRenderer>()) {
        renderer->material.SetFloat("_Hue", hue);
        renderer->material.SetFloat("_Saturation", saturation);
        renderer->material.SetFloat("_Value", value);
    }
    // Destroys this component, not its game object, and does so even when no sprite renderer was
    // found.
    engine::Destroy(*this);
}
