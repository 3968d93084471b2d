#pragma once

#include "engine/runtime/Routine.h"

#include "core/Assistants/GameCore/SingletonAssistant.h"
#include "core/Assistants/ILocalized.h"

#include <cstdint>
#include <string>
#include <vector>

/// The rate-the-game dialogue, the link to the game's store page and the quit action of the
/// match-three scene.
///
/// The dialogue asks through the scene's question dialog; its answer is stored in the
/// preferences "rateit.rated" (1 once the player chose to rate) or "rateit.next_show" (the local
/// time, in ticks as decimal text, after which it may be offered again) and reported to
/// analytics as "Rate It". Nothing here reads those preferences: the player offers it to
/// himself with the "Rate us" control.
class ServiceAssistant : public SingletonAssistant<ServiceAssistant>, public ILocalized {
    ENGINE_OBJECT(ServiceAssistant, engine::Behaviour)

public:
    static constexpr const char* kRatedPref = "rateit.rated";
    static constexpr const char* kNextShowPref = "rateit.next_show";
    static constexpr const char* kTitleKey = "rateit/title";
    static constexpr const char* kDescriptionKey = "rateit/description";
    static constexpr const char* kYesKey = "rateit/yes";
    static constexpr const char* kLaterKey = "rateit/later";
    static constexpr const char* kNoKey = "rateit/no";

    ServiceAssistant() = default;

    /// On the desktop (the stand-in for the editor) the game keeps running in the background.
    void Awake() override;

    /// Starts `RateItRoutine` (the "Rate us" control).
    void RateIt();
    /// Asks the question, waits for the answer and stores and reports it. Without a question
    /// dialog it logs a warning and ends; an answer outside 0..2 changes nothing.
    engine::Routine RateItRoutine();
    /// Stores and reports answer 0 (Yes), 1 (Later) or 2 (No) given at the local time `nowTicks`.
    /// False, with nothing changed, for any other answer.
    bool Answer(int result, std::int64_t nowTicks);
    /// Opens the store page of the running platform (`Project::internalAppLink`) through the
    /// application's link opener; nothing when the link is "" or there is no Project.
    void OpenAppStore();
    void Quit();

    std::vector<std::string> RequriedLocalizationKeys() const override;
};
