/*
 * Chooses the match screen's background once, on `Awake`, and publishes a handler through the
 * static `Instance`.
 */
#include "match/UI/MatchGameUIHandler.h"

#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/SpriteRenderer.h"

#include "services/AdsScripts/Rewarded.h"

ENGINE_REGISTER(MatchGameUIHandler) {
    type.Field("bg", &MatchGameUIHandler::bg)
        .Field("BackGroundImage", &MatchGameUIHandler::BackGroundImage)
        .Field("_rewardedPanel", &MatchGameUIHandler::_rewardedPanel);
}

void MatchGameUIHandler::Awake() {
    // Three sprites give Range(0, 3), hence index 0, 1 or 2; the empty check keeps the indexing
    // valid.
    if (engine::SpriteRenderer* renderer = BackGroundImage.Get(); renderer && !bg.empty())
        renderer->sprite = bg[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(bg.size())))];
    if (!Instance)
        Instance = this;
}
