/*
 * Shows a level's saved stars as a sprite on up to two targets. Enabling runs Resresh, which turns
 * the count from HowManyStars into a sprite name and gives that same name to both targets. Nothing
 * here watches the level field or the profile, so Resresh has to be called again after either
 * changes while the component is shown.
 */
#include "match/UI/ScoreStarFromMemory.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

#include "profile/Profile/CurrentUser.h"

#include <memory>

ENGINE_REGISTER(ScoreStarFromMemory) {
    type.Field("image", &ScoreStarFromMemory::image)
        .Field("srenderer", &ScoreStarFromMemory::srenderer)
        .Field("oneStar", &ScoreStarFromMemory::oneStar)
        .Field("twoStar", &ScoreStarFromMemory::twoStar)
        .Field("threeStar", &ScoreStarFromMemory::threeStar)
        .Field("level", &ScoreStarFromMemory::level);
}

void ScoreStarFromMemory::OnEnable() { Resresh(); }

void ScoreStarFromMemory::Resresh() {
    std::string sprite;
    switch (HowManyStars(level)) {
    case 3:
        sprite = threeStar;
        break;
    case 2:
        sprite = twoStar;
        break;
    case 1:
        sprite = oneStar;
        break;
    // The name stays empty, which disables both targets below.
    default:
        break;
    }
    if (engine::Image* img = image.Get()) {
        img->SetSprite(sprite);
        // Written in both directions, so a target hidden by an earlier call comes back once there
        // is a sprite.
        img->SetEnabled(!sprite.empty());
    }
    if (engine::SpriteRenderer* renderer = srenderer.Get()) {
        renderer->sprite = sprite;
        renderer->SetEnabled(!sprite.empty());
    }
}

int ScoreStarFromMemory::HowManyStars(int level) {
    const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
    return user && user->GetScore(level) > 0 ? 3 : 0;
}
