/*
 * Awake caches the sprite renderer that SetTeture writes to, so a call before Awake does nothing.
 */
#include "board/Items/Presentation/SpriteHelper.h"

#include "engine/render/SpriteRenderer.h"

ENGINE_REGISTER(SpriteHelper) {}

void SpriteHelper::Awake() { renderer = engine::Ref<engine::SpriteRenderer>(GetComponent<engine::SpriteRenderer>()); }

void SpriteHelper::SetTeture(const std::string& texture) {
    engine::SpriteRenderer* sprite = renderer.Get();
    if (!sprite)
        return;
    sprite->material.SetTexture("_Tex", texture);
    // Measured at this moment only; if the sprite's size changes later, "_Size" stays as it was
    // until the next call.
    const engine::Vector3 size = sprite->bounds().size();
    sprite->material.SetVector("_Size", engine::Vector4(size.x, size.y, size.z, 0.0f));
}
