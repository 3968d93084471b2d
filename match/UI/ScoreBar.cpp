/*
 * Turns the session's score into a fill amount each frame and raises a static event when the star
 * count passes the last one announced. `OnEnable` takes that count from the session, so stars
 * reached earlier are not announced again.
 */
#include "match/UI/ScoreBar.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Image.h"

#include "board/LevelDesign.h"
#include "match/SessionAssistant.h"

#include <memory>

ENGINE_REGISTER(ScoreBar) { type.Field("current", &ScoreBar::current).Field("image", &ScoreBar::image); }

void ScoreBar::Awake() {
    if (!image)
        image = gameObject().GetComponent<engine::Image>();
}

void ScoreBar::OnEnable() {
    if (SessionAssistant::instance && SessionInfo::current)
        current = static_cast<float>(SessionInfo::current->GetStarCount());
}

void ScoreBar::Update() {
    // The local shared pointers keep the session and its level alive while listeners run.
    const std::shared_ptr<SessionInfo> session = SessionInfo::current;
    const std::shared_ptr<LevelDesign> level = session ? session->design() : nullptr;
    if (engine::Image* img = image.Get())
        img->SetFillAmount(level ? Fill(session->GetScore(), level->thirdStarScore) : 0.0f);
    if (!level)
        return;
    const int stars = session->GetStarCount();
    if (static_cast<float>(stars) > current) {
        // Stored before the raise, so the same star is not announced again on the next frame.
        current = static_cast<float>(stars);
        onStarGet.Raise(session->GetStar());
    }
}

// A score of 1500 against 6000 gives 0.25.
float ScoreBar::Fill(int score, int thirdStarScore) {
    if (thirdStarScore <= 0)
        return 1.0f;
    return static_cast<float>(score) / static_cast<float>(thirdStarScore);
}
