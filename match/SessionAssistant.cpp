/*
 * Runs the life of a match session from the scene side: it makes a session current, starts its
 * rule, and tears both down on quit or restart. Replaying and moving on share one path: a
 * coroutine opens the level list, waits for the page animation and selects a level design by
 * number. Teardown keeps an order: the closing events are raised while their listeners are still
 * attached, the field is removed, and only then are the game events cleared. Ads, the grid lock
 * and the banner are reached through optional hooks, so the flow also works with none installed.
 */
#include "match/SessionAssistant.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"

#include "board/Items/FieldAssistant.h"
#include "board/Items/IBlock.h"
#include "board/Items/IBomb.h"
#include "board/Items/IChip.h"
#include "board/Items/ILevelRuleExclusive.h"
#include "board/Items/ISlotModifier.h"
#include "board/LevelDesign.h"
#include "core/Assistants/AudioAssistant.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/Utils.h"
#include "core/Assistants/Project.h"
#include "core/DebugPanel/DebugPanel.h"
#include "core/UI/CPanel.h"
#include "match/LevelAssistant.h"
#include "match/Rules/LevelRule.h"
#include "match/SessionInfo.h"
#include "profile/Profile/CurrentUser.h"
#include "profile/Profile/LifeSystemTask.h"
#include "profile/Profile/UserUtils.h"
#include "services/Features/Analytics/NimboAnalytics.h"

#include <exception>
#include <string>
#include <utility>

ENGINE_REGISTER(SessionAssistant) {
    type.Field("LoaderObj", &SessionAssistant::LoaderObj);
    type.Method("Quit", &SessionAssistant::Quit);
    type.Method("RestartLevel", &SessionAssistant::RestartLevel);
    type.Method("PlayNextLevel", &SessionAssistant::PlayNextLevel);
    type.Method("Continue", &SessionAssistant::Continue);
    type.Method("MainMenu", &SessionAssistant::MainMenu);
}

namespace {

// Collects the objects that carry the templates rather than the components, so lists for different
// component types share one element type.
template <class T>
std::vector<engine::Ref<engine::GameObject>> TemplatesWith() {
    std::vector<engine::Ref<engine::GameObject>> list;
    for (T* component : Content::GetTemplateList<T>())
        list.emplace_back(component->gameObject());
    return list;
}

void ShowPage(const char* name) {
    if (UIAssistant* pages = UIAssistant::main.Get())
        pages->ShowPage(name);
}

} // namespace

SessionAssistant::Hooks& SessionAssistant::hooks_() {
    // Built on first use, so hooks can be installed at any time, even before an assistant exists.
    static Hooks hooks;
    return hooks;
}

void SessionAssistant::Awake() {
    // A second assistant does not replace a living one, but it still subscribes to page changes
    // and fills its own template lists.
    if (!instance)
        instance = this;
    pageToken = UIAssistant::onShowPage.Add(engine::Ref<engine::Object>(this),
                                            [this](const UIAssistant::Page& page) { OnShowPage(page); });
    chipTemplates = TemplatesWith<IChip>();
    blockTemplates = TemplatesWith<IBlock>();
    modifierTemplates = TemplatesWith<ISlotModifier>();
    rules = TemplatesWith<LevelRule>();
}

void SessionAssistant::Start() { RegisterCommands(); }

void SessionAssistant::OnDestroy() {
    UIAssistant::onShowPage.Remove(pageToken);
    ILiveContent::KillEverything();
}

void SessionAssistant::RegisterCommands() {
    const engine::Ref<engine::Object> self(this);
    DebugPanel::AddDelegate("Complete the level", self, [] {
        SessionInfo* session = SessionInfo::current.get();
        LevelRule* rule = session ? session->rule.Get() : nullptr;
        if (!session || !session->isPlaying() || !rule || rule->GetMode() != PlayingMode::Wait)
            return;
        // The score is written directly, so neither the score event nor the star event is raised.
        // The `Wait` check above comes first because `Complete` does nothing in other modes, and
        // the score would then change without a win.
        session->score = session->design()->thirdStarScore;
        rule->Complete();
    });
    DebugPanel::AddDelegate("Fail the level", self, [] {
        SessionInfo* session = SessionInfo::current.get();
        LevelRule* rule = session ? session->rule.Get() : nullptr;
        if (!session || !session->isPlaying() || !rule || rule->GetMode() != PlayingMode::Wait)
            return;
        rule->Fail();
    });
    DebugPanel::AddDelegate("Add a bomb", self, [this] {
        SessionInfo* session = SessionInfo::current.get();
        if (!session || !session->isPlaying())
            return;
        std::vector<const ISlotContent*> bombs;
        // The bombs are picked from the chip templates: an object qualifies when its chip
        // component is also an `IBomb`.
        for (const engine::Ref<engine::GameObject>& prototype : chipTemplates)
            if (engine::GameObject* object = prototype.Get())
                if (auto* chip = object->GetComponent<IChip>(); chip && dynamic_cast<IBomb*>(chip)) {
                    // Bombs of another rule (the tap rule's gray bombs) are not offered.
                    if (const auto* exclusive = dynamic_cast<const ILevelRuleExclusive*>(chip);
                        exclusive && !exclusive->IsCompatibleWith(*session))
                        continue;
                    bombs.push_back(chip);
                }
        if (bombs.empty())
            return;
        FieldAssistant::Add(Tavrik::GameCore::Utils::GetRandom(bombs), static_cast<Slot*>(nullptr), ItemColor::Unknown);
    });
}

void SessionAssistant::StartSession(const LevelDesign& design) { StartSession(std::make_shared<SessionInfo>(design)); }

void SessionAssistant::StartSession(std::shared_ptr<SessionInfo> session) {
    // Routines still running on this assistant stop even when no session can be started below.
    StopAllCoroutines();
    if (!session) {
        if (!LevelDesign::selected) {
            engine::Log::Error(kNoLevel);
            return;
        }
        session = std::make_shared<SessionInfo>(*LevelDesign::selected);
    }
    // The session must be current before the rule runs, because the rule finds the session it
    // plays through the current one.
    SessionInfo::SetCurrent(session);
    if (LevelRule* rule = session->rule.Get())
        rule->Run();
}

void SessionAssistant::ShowInterstitial(std::function<void()> then, float delay) {
    // The continuation may run later when a hook is installed. Without a hook it runs before this
    // call returns and `delay` is ignored; an empty continuation is accepted there.
    if (hooks_().interstitial)
        hooks_().interstitial(std::move(then), delay);
    else if (then)
        then();
}

bool SessionAssistant::CountInterstitial() {
    adshowdown += 1;
    // The first three calls give false, the fourth true, the fifth false and the sixth true. The
    // counter is static, so replacing the assistant does not restart the sequence.
    return adshowdown >= 3 && adshowdown % 2 == 0;
}

void SessionAssistant::Quit() {
    SessionInfo* session = SessionInfo::current.get();
    if (!session) {
        engine::Log::Error(kNoSession);
        return;
    }
    StopAllCoroutines();
    // Both events go out before `ClearDelegates`, or their listeners would never hear that the
    // level closed.
    Project::onLevelClose.Raise();
    Project::onLevelEnd.Raise();
    if (FieldAssistant* field = FieldAssistant::main.Get())
        field->RemoveField();
    Project::ClearDelegates();
    SessionInfo::RemoveSavedSession();
    const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
    if (user) {
        // Leaving costs a life only while the level is still being played. The flag is therefore
        // read here and lowered at the end of the method.
        if (session->isPlaying() && user->lifeSystem)
            user->lifeSystem->BurnLife();
        user->sessionCount += 1;
        user->UpdateLevelStatistic(session->level(), [](User::LevelStatistic& s) {
            s.totalCount += 1;
            s.escapedCount += 1;
        });
    }
    // Sent after the counters are raised, so the event already includes this escape.
    NimboAnalytics::Event("Level Session Escaped", session->SessionEventKeys());
    if (user) {
        // A failed write is only logged: the session must still be marked as ended and the level
        // list shown.
        try {
            UserUtils::WriteProfileOnDevice(*user);
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("SessionAssistant: the profile could not be written: ") + error.what());
        }
    }
    session->playing = false;
    ShowPage("LevelList");
}

void SessionAssistant::RestartLevel() {
    SessionInfo* session = SessionInfo::current.get();
    if (!session) {
        engine::Log::Error(kNoSession);
        return;
    }
    if (CPanel::uiAnimation > 0)
        return;
    session->playing = false;
    if (FieldAssistant* field = FieldAssistant::main.Get())
        field->RemoveField();
    // Every other end of a level clears the game events; so does a restart, so no listener of
    // the killed session is ever called.
    Project::ClearDelegates();
    // The level number is passed by value, so the routine does not depend on the old session
    // staying alive while it waits.
    StartCoroutine(PlayLevelRoutine(session->level()));
}

void SessionAssistant::PlayNextLevel() {
    // Each request counts, also when no interstitial is installed or a running page animation
    // later stops the level change.
    const bool ask = CountInterstitial();
    // The assistant is looked up when the continuation runs, not captured, since the ad may end
    // after this object is gone.
    auto next = [] {
        if (SessionAssistant* assistant = instance.Get())
            assistant->PlayNextLevelFunct();
    };
    if (ask && hooks_().interstitial)
        hooks_().interstitial(next, 0.01f);
    else
        next();
    if (hooks_().lockLevelGrid)
        hooks_().lockLevelGrid(true);
    engine::Log::Info("true");
}

void SessionAssistant::PlayNextLevelFunct() {
    if (CPanel::uiAnimation > 0)
        return;
    if (!LevelDesign::selected) {
        engine::Log::Error(kNoLevel);
        return;
    }
    // With level 7 selected, this asks for level 8.
    StartCoroutine(PlayLevelRoutine(LevelDesign::selected->number + 1));
    if (hooks_().lockLevelGrid)
        hooks_().lockLevelGrid(true);
    if (hooks_().showBannerOnDemand)
        hooks_().showBannerOnDemand();
}

engine::Routine SessionAssistant::PlayLevelRoutine(int level) {
    if (engine::GameObject* loader = LoaderObj.Get())
        loader->SetActive(false);
    ShowPage("LevelList");
    // Selecting the design is held back until the page has finished moving; each pass of the loop
    // waits one step.
    while (CPanel::uiAnimation > 0)
        co_yield engine::Yield();
    LevelAssistant::SelectDesign(level);
}

void SessionAssistant::Continue() { engine::SceneManager::LoadScene("Game 1"); }

void SessionAssistant::MainMenu() {
    ILiveContent::KillEverything();
    if (hooks_().showBannerOnDemand)
        hooks_().showBannerOnDemand();
}

void SessionAssistant::OnShowPage(const UIAssistant::Page& page) {
    if (page.name == "Pause")
        engine::Time::SetTimeScale(0.0f);
    if (!page.HasTag("SOUNDTRACK") || !SessionInfo::current)
        return;
    // The music belongs to the rule, so a tagged page shown while no session or no rule exists
    // leaves the current music alone.
    if (LevelRule* rule = SessionInfo::current->rule.Get())
        if (AudioAssistant* audio = AudioAssistant::main.Get())
            audio->PlayMusic(rule->soundTrack);
}

void SessionAssistant::OnApplicationPause(bool /*paused*/) {
    // The argument is ignored, so the page is requested on every call made during play.
    if (SessionInfo::current && SessionInfo::current->isPlaying())
        ShowPage("Pause");
}
