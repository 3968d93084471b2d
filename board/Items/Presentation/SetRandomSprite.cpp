/*
 * Puts a randomly drawn sprite name on the object's renderer or image when the component starts,
 * and draws again on each further call of Set.
 */
#include "board/Items/Presentation/SetRandomSprite.h"

#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

ENGINE_REGISTER(SetRandomSprite) {
    type.Field("target", &SetRandomSprite::target).Field("sprites", &SetRandomSprite::sprites);
}

void SetRandomSprite::Start() { Set(); }

void SetRandomSprite::Set() {
    // Has to precede the draw: an empty list would leave no valid index.
    if (sprites.empty())
        return;
    const std::string& chosen =
        sprites[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(sprites.size())))];
    if (target == Target::Sprite) {
        if (engine::SpriteRenderer* renderer = GetComponent<engine::SpriteRenderer>())
            renderer->sprite = chosen;
    } else if (engine::Image* image = GetComponent<engine::Image>()) {
        image->SetSprite(chosen);
    }
}
