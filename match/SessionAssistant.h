#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "core/UI/UIAssistant.h"

#include <functional>
#include <memory>
#include <vector>

class LevelDesign;
class SessionInfo;

/// The match-three scene's session control: starts a session from the selected level, quits,
/// restarts, chains to the next level, reloads the scene for a replay, shows "Pause" when the
/// application pauses during play, plays the level's music on tagged pages and offers the debug
/// commands. It also keeps the interstitial counter shared with the level start.
class SessionAssistant : public engine::Behaviour {
    ENGINE_OBJECT(SessionAssistant, engine::Behaviour)

public:
    /// What later parts of the game plug in: the interstitial before the next level, the level
    /// grid's lock and the banner. Empty members are skipped; an empty interstitial runs its
    /// continuation at once.
    struct Hooks {
        std::function<void(std::function<void()> then, float delay)> interstitial;
        std::function<void(bool locked)> lockLevelGrid;
        std::function<void()> showBannerOnDemand;
    };
    static void InstallHooks(Hooks hooks) { hooks_() = std::move(hooks); }

    SessionAssistant() = default;

    /// The first instance created while none lives.
    inline static engine::Ref<SessionAssistant> instance;
    /// The interstitial counter shared with the level start (survives scene reloads).
    inline static int adshowdown = 0;

    std::vector<engine::Ref<engine::GameObject>> chipTemplates;
    std::vector<engine::Ref<engine::GameObject>> blockTemplates;
    std::vector<engine::Ref<engine::GameObject>> modifierTemplates;
    std::vector<engine::Ref<engine::GameObject>> rules;
    engine::Ref<engine::GameObject> LoaderObj; // hidden when a level is replayed (scene data)

    void Awake() override;
    /// Registers the debug commands.
    void Start() override;
    /// Kills every live object.
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    /// A session of `design`.
    void StartSession(const LevelDesign& design);
    /// Starts `session`, or one of the selected level when null.
    void StartSession(std::shared_ptr<SessionInfo> session = nullptr);
    void Quit();
    void RestartLevel();
    void PlayNextLevel();
    void PlayNextLevelFunct();
    void Continue();
    void MainMenu();
    void OnMenu() { MainMenu(); }

    /// One more on `adshowdown`; true when that count asks for an interstitial (4, 6, 8, ...).
    static bool CountInterstitial();
    /// Asks the installed interstitial for an ad and runs `then` once it ends; without one,
    /// runs `then` at once.
    static void ShowInterstitial(std::function<void()> then, float delay);

    static constexpr const char* kNoSession = "SessionAssistant: no current session";
    static constexpr const char* kNoLevel = "SessionAssistant: no level is selected";

private:
    static Hooks& hooks_();
    void OnShowPage(const UIAssistant::Page& page);
    engine::Routine PlayLevelRoutine(int level);
    void RegisterCommands();

    engine::EventToken pageToken = engine::kNoEventToken;
};
