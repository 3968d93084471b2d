/*
 * Shows one star of the score bar by two routes: `OnEnable` reads the session for stars already
 * reached, and the `ScoreBar::onStarGet` event reveals a star with its clip during play.
 */
#include "match/UI/ScoreBarStar.h"

#include "engine/anim/Animation.h"
#include "engine/base/Math.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Image.h"

#include "match/UI/ScoreBar.h"

#include <memory>

ENGINE_REGISTER(ScoreBarStar) {
    type.Field("filled", &ScoreBarStar::filled)
        .Field("starType", &ScoreBarStar::starType)
        .Field("anim", &ScoreBarStar::anim)
        .Field("image", &ScoreBarStar::image)
        .Field("state", &ScoreBarStar::state);
}

void ScoreBarStar::Awake() {
    if (!anim)
        anim = gameObject().GetComponent<engine::Animation>();
    if (!image)
        image = gameObject().GetComponent<engine::Image>();
    // A clip name set in scene data takes precedence over the animation's own.
    if (const engine::Animation* a = anim.Get(); a && state.empty())
        state = a->clip;
    ScoreBar::onStarGet.Add(engine::Ref<engine::Object>(this), [this](StarType star) { OnStarGet(star); });
}

void ScoreBarStar::OnEnable() {
    const std::shared_ptr<SessionInfo> session = SessionInfo::current;
    // Relies on the `StarType` values rising with the stars: a session at the second star fills
    // the first and second but not the third.
    filled = session && static_cast<int>(session->GetStar()) >= static_cast<int>(starType);
    if (engine::Image* img = image.Get())
        img->SetEnabled(filled);
    engine::Transform& t = transform();
    // Clears any offset, turn or scale left by an earlier clip.
    t.SetLocalPosition({0.0f, 0.0f, 0.0f});
    t.SetLocalRotation(engine::RotationZ(0.0f));
    t.SetLocalScale({1.0f, 1.0f, 1.0f});
}

void ScoreBarStar::OnStarGet(StarType star) {
    // An inactive star ignores the event; its next `OnEnable` picks the star up from the session.
    if (star != starType || !gameObject().activeInHierarchy())
        return;
    if (engine::Image* img = image.Get())
        img->SetEnabled(true);
    if (engine::Animation* a = anim.Get()) {
        a->SetEnabled(true);
        a->Play(state);
    }
}
