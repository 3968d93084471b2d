/*
 * Asks the player to rate the game and acts on the answer. RateIt starts a coroutine that opens
 * the shared question dialog, waits until it is done and passes the index of the answer to Answer.
 * Answer takes the current time as an argument, stores the outcome in the preferences, saves them
 * and reports the result. The same object also opens the store page and quits the application on
 * request.
 */
#include "services/ServiceAssistant.h"

#include "engine/base/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/base/Ticks.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Prefs.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Time.h"

#include "core/Assistants/LocalizationAssistant.h"
#include "core/Assistants/Project.h"
#include "core/UI/Question.h"
#include "services/Features/Analytics/NimboAnalytics.h"

#include <string>

ENGINE_REGISTER(ServiceAssistant) {
    type.Method("RateIt", &ServiceAssistant::RateIt);
    type.Method("OpenAppStore", &ServiceAssistant::OpenAppStore);
    type.Method("Quit", &ServiceAssistant::Quit);
}

namespace {

bool StillAsking() {
    // A dialog that is gone counts as finished, so the coroutine does not wait forever.
    const Question* dialog = Question::main.Get();
    return dialog && dialog->Wait();
}

// The moment the given number of days after nowTicks, as decimal text for a string preference.
std::string Ahead(std::int64_t nowTicks, int days) { return std::to_string(nowTicks + days * engine::kTicksPerDay); }

} // namespace

void ServiceAssistant::Awake() {
    if (engine::Application::isEditor())
        engine::Application::SetRunInBackground(true);
}

void ServiceAssistant::RateIt() { StartCoroutine(RateItRoutine()); }

engine::Routine ServiceAssistant::RateItRoutine() {
    Question* dialog = Question::main.Get();
    if (!dialog) {
        engine::Log::Warning("ServiceAssistant: no question dialog in the scene; the rate prompt is not shown");
        co_return;
    }
    // The order of the options carries their meaning: Answer reads 0 as yes, 1 as later and 2 as
    // no, so the list and its cases must change together.
    dialog->Ask(LocalizationAssistant::GetPhrase(kTitleKey), LocalizationAssistant::GetPhrase(kDescriptionKey),
                {LocalizationAssistant::GetPhrase(kYesKey), LocalizationAssistant::GetPhrase(kLaterKey),
                 LocalizationAssistant::GetPhrase(kNoKey)});
    co_yield engine::Yield(engine::WaitWhile(&StillAsking));
    // A dialog destroyed while asking leaves no answer.
    const Question* answered = Question::main.Get();
    Answer(answered ? answered->GetResult() : -1, engine::Time::LocalNowTicks());
}

bool ServiceAssistant::Answer(int result, std::int64_t nowTicks) {
    const char* answer = nullptr;
    switch (result) {
    case 0:
        OpenAppStore();
        engine::Prefs::SetInt(kRatedPref, 1);
        answer = "Yes";
        break;
    case 1:
        // Later moves the next showing one day ahead, while No below moves it three days.
        engine::Prefs::SetString(kNextShowPref, Ahead(nowTicks, 1));
        answer = "Later";
        break;
    case 2:
        engine::Prefs::SetString(kNextShowPref, Ahead(nowTicks, 3));
        answer = "No";
        break;
    default:
        // Leaves before the save and the event, so the -1 of a vanished dialog stores and reports
        // nothing.
        return false;
    }
    try {
        engine::Prefs::Save();
    } catch (const engine::IoError& e) {
        // Kept in memory; the next save of the preferences writes it.
        engine::Log::Error(std::string("ServiceAssistant: cannot save the preferences: ") + e.what());
    }
    NimboAnalytics::Event("Rate It", std::string("Result:") + answer);
    return true;
}

void ServiceAssistant::OpenAppStore() {
    const Project* project = Project::main.Get();
    if (!project) {
        engine::Log::Warning("ServiceAssistant: no Project in the scene; there is no store link to open");
        return;
    }
    const std::string link = project->internalAppLink();
    // A project with an empty link opens nothing.
    if (!link.empty())
        engine::Application::OpenURL(link);
}

void ServiceAssistant::Quit() { engine::Application::Quit(); }

std::vector<std::string> ServiceAssistant::RequriedLocalizationKeys() const {
    // The five phrases RateItRoutine looks up; one added there has to be listed here too.
    return {kTitleKey, kDescriptionKey, kYesKey, kLaterKey, kNoKey};
}
