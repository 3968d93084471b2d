/*
 * Runs a displayed number toward the session's score. Enabling starts it at the score already
 * reached, so nothing counts up from zero on show; after that each Update reads the score again as
 * the goal, moves the value by one frame's step and writes it rounded. The unrounded float carries
 * over between frames, so steps below one point still add up.
 */
#include "match/UI/ScoreCounter.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Text.h"

#include "board/LevelDesign.h"
#include "match/SessionInfo.h"

#include <cmath>
#include <memory>

ENGINE_REGISTER(ScoreCounter) {
    type.Field("label", &ScoreCounter::label)
        .Field("target", &ScoreCounter::target)
        .Field("current", &ScoreCounter::current);
}

void ScoreCounter::Awake() {
    if (!label)
        label = gameObject().GetComponent<engine::Text>();
}

void ScoreCounter::OnEnable() {
    if (SessionInfo::current)
        current = static_cast<float>(SessionInfo::current->GetScore());
}

void ScoreCounter::Update() {
    const std::shared_ptr<SessionInfo> session = SessionInfo::current;
    const std::shared_ptr<LevelDesign> level = session ? session->design() : nullptr;
    engine::Text* text = label.Get();
    if (!level) {
        if (text)
            text->SetText("");
        return;
    }
    target = static_cast<float>(session->GetScore());
    // With a third-star score of 10000 and a frame of 0.02 s the step is 0.02 x 10000 x 0.3 = 60
    // points.
    const float step = engine::Time::unscaledDeltaTime() * static_cast<float>(level->thirdStarScore) * kSpeed;
    current = Step(current, target, step);
    if (text)
        text->SetText(Shown(current));
}

float ScoreCounter::Step(float current, float target, float step) {
    const float distance = target - current;
    // Prevents overshooting and swinging around the goal: from 980 toward 1000 with step 60 this
    // gives 1000, not 1040.
    if (std::fabs(distance) < step)
        return target;
    return current + std::copysign(step, distance);
}

std::string ScoreCounter::Shown(float value) {
    // The default rounding mode rounds halves to even.
    return std::to_string(static_cast<long long>(std::nearbyint(value)));
}
