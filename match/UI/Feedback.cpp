/*
 * Finds a praise by name in the current rule's table and runs it as a coroutine on the scene's
 * `Feedback`. `Play` makes the lookups and stops at the first one that fails; `Playing` adds the
 * points before it decides whether to show anything, so a praise that arrives while the clip is
 * running still scores.
 */
#include "match/UI/Feedback.h"

#include "engine/anim/Animation.h"
#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Text.h"

#include "core/Assistants/AudioAssistant.h"
#include "core/Assistants/GameCore/Utils.h"
#include "match/Rules/LevelRule.h"
#include "match/Rules/ScoreBonus.h"
#include "match/SessionInfo.h"

#include <algorithm>
#include <functional>
#include <utility>

ENGINE_REGISTER(Feedback) { type.Field("text", &Feedback::text); }

void Feedback::Awake() { animation = GetComponent<engine::Animation>(); }

void Feedback::Play(std::string_view name) {
    SessionInfo* session = SessionInfo::current.get();
    if (!session) {
        engine::Log::Warning(kNoSession);
        return;
    }
    const LevelRule* rule = session->rule.Get();
    if (!rule)
        return;
    const auto found = std::find_if(rule->scoreBonus.begin(), rule->scoreBonus.end(),
                                    [name](const ScoreBonus& bonus) { return bonus.name == name; });
    if (found == rule->scoreBonus.end())
        return;
    Feedback* feedback = main.Get();
    if (!feedback) {
        engine::Log::Warning("Feedback: no praise object in the scene for \"" + std::string(name) + "\"");
        return;
    }
    feedback->StartCoroutine(feedback->Playing(*found));
}

std::string Feedback::Caption(const ScoreBonus& bonus) {
    return Tavrik::GameCore::Utils::FormatText(kCaptionFormat, bonus.text, bonus.score);
}

// Takes the praise by value, so the coroutine owns a copy and does not depend on the rule's table
// while suspended.
engine::Routine Feedback::Playing(ScoreBonus bonus) {
    if (SessionInfo* session = SessionInfo::current.get())
        session->AddScorePoint(bonus.score);
    engine::Animation* clip = animation.Get();
    if (clip && clip->isPlaying())
        co_return;
    if (engine::Text* caption = text.Get())
        caption->SetText(Caption(bonus));
    AudioAssistant::Shot(bonus.clip);
    // Without a clip player the caption and sound have already been given; just the animation and
    // the wait are skipped.
    if (!clip)
        co_return;
    clip->Play();
    // The wait looks the player up through this reference at each check, so it also ends when the
    // player is destroyed.
    const engine::Ref<engine::Animation> playing(clip);
    std::function<bool()> stillPlaying = [playing] {
        const engine::Animation* player = playing.Get();
        return player && player->isPlaying();
    };
    engine::Yield wait{engine::WaitWhile(std::move(stillPlaying))};
    co_yield wait;
}
