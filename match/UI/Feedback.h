#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "core/Assistants/GameCore/SingletonAssistant.h"

#include <string>
#include <string_view>

namespace engine {
class Animation;
class Text;
} // namespace engine
struct ScoreBonus;

/// Praises a big turn: adds the praise's points to the session score, and, unless a praise is
/// already showing, shows its caption, plays its sound and its clip. The rules ask for a praise
/// by name from their rule's table (`LevelRule::scoreBonus`).
class Feedback : public SingletonAssistant<Feedback> {
    ENGINE_OBJECT(Feedback, engine::Behaviour)

public:
    static constexpr const char* kCaptionFormat = "{0}\n<size=60%>+{1}</size>";
    static constexpr const char* kNoSession = "Feedback: no current session to praise";

    Feedback() = default;

    engine::Ref<engine::Text> text;           // the caption label (scene data); may be null
    engine::Ref<engine::Animation> animation; // the clip player on the same object; found by Awake

    void Awake() override;

    /// Plays the first praise named exactly `name` in the current session's rule table on the
    /// scene's `Feedback`. A name the table lacks does nothing; so does a call without a current
    /// session or without a `Feedback` (both logged).
    static void Play(std::string_view name);
    /// The caption of a praise: its text, then "+points" at 60 % size on a second line.
    static std::string Caption(const ScoreBonus& bonus);

    /// Adds the points; then, unless the clip already plays, shows the caption, plays the sound
    /// and the clip and waits while the clip plays.
    engine::Routine Playing(ScoreBonus bonus);
};
