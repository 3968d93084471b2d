/*
 * Turns a star's score into a place on the score circle. `OnEnable` looks up the score in the
 * session's level and `Position` does the geometry, so the mark moves only on enable and does not
 * follow a later resize of the parent.
 */
#include "match/UI/ScoreBarNotch.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/RectTransform.h"

#include "board/LevelDesign.h"

#include <cmath>
#include <memory>
#include <numbers>

ENGINE_REGISTER(ScoreBarNotch) { type.Field("rect", &ScoreBarNotch::rect).Field("star", &ScoreBarNotch::star); }

void ScoreBarNotch::Awake() {
    if (!rect)
        rect = gameObject().GetComponent<engine::RectTransform>();
}

void ScoreBarNotch::OnEnable() {
    engine::RectTransform* r = rect.Get();
    const std::shared_ptr<SessionInfo> session = SessionInfo::current;
    const std::shared_ptr<LevelDesign> level = session ? session->design() : nullptr;
    if (!r || !level)
        return;
    int score = 0;
    switch (star) {
    case StarType::First:
        score = level->firstStarScore;
        break;
    case StarType::Second:
        score = level->secondStarScore;
        break;
    case StarType::Third:
        score = level->thirdStarScore;
        break;
    // The score stays 0, which puts the mark at the top.
    case StarType::None:
        break;
    }
    r->SetAnchoredPosition(Position(score, level->thirdStarScore, r->parentRect().width));
}

// For score 1500 of 6000 and width 200, the turn is 0.25 and the angle -pi / 2, so x is 100 and y
// 0, giving (95, 0) on the right. A full turn ends at the top again.
engine::Vector2 ScoreBarNotch::Position(int score, int thirdStarScore, float width) {
    const double turn = thirdStarScore > 0 ? static_cast<double>(score) / thirdStarScore : 0.0;
    const double radians = turn * -2.0 * std::numbers::pi;
    const double radius = width / 2.0;
    const double x = -radius * std::sin(radians);
    const double y = radius * std::cos(radians);
    return {static_cast<float>(x * 0.95), static_cast<float>(y * 0.95)};
}
