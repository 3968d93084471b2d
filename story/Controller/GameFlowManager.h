#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "story/Data/ZLT_Data.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AssetBundle;
class Collider;
class GameObject;
} // namespace engine

class CharacterController;
class TaskPanelUI;

/// The story controller. The first one created lives for the whole run (it survives scene
/// loads) and owns the story data, read once when it is created; later copies destroy
/// themselves. It chooses the current quest and task from the saved progress, runs the task
/// cycle with the story screen (`UIManager`) and the renovation items (`TaskItemUpgration`),
/// hands the player to "Game 1" and back, and resolves taps in the story scene. While it lives
/// it is the story side of `StoryLink`.
///
/// Progress lives in the story's key/value file (`UserDataHandler`): "COIN", "Quest", "Task",
/// "BamMeter", "PlayerName", "StoryCompleted" and the played flags below. A stored value that
/// does not convert reads as the default, with a warning naming the key.
class GameFlowManager : public engine::Behaviour {
    ENGINE_OBJECT(GameFlowManager, engine::Behaviour)

public:
    static constexpr const char* kStoryResource = "ZLT_StoryData/ZLTData";
    static constexpr const char* kCoinKey = "COIN";
    static constexpr const char* kQuestKey = "Quest";
    static constexpr const char* kTaskKey = "Task";
    static constexpr const char* kBamMeterKey = "BamMeter";
    static constexpr const char* kPlayerNameKey = "PlayerName";
    /// Set to 1 once the last task of the last quest is done; the reset deletes it.
    static constexpr const char* kStoryCompletedKey = "StoryCompleted";
    static constexpr const char* kMatchScene = "Game 1";
    static constexpr const char* kStoryScene = "Restaurant";
    static constexpr float kBeforeTaskWait = 0.5f;   // game time, before the item change
    static constexpr float kPreviewWait = 1.5f;      // game time, preview to option choice
    static constexpr float kAfterPaymentWait = 1.7f; // game time, payment to the task

    GameFlowManager() = default;

    /// The one live controller; null before the first and after it is gone.
    inline static engine::Ref<GameFlowManager> instance;

    bool GameIdeling = false; // no step runs and the task panel was closed: taps show callouts
    /// The story data; null when the document is missing or was refused.
    std::shared_ptr<const ZLTData::ZLT_Data> ZLTGameData;
    std::string loadProblem; // why there is no data; empty when loaded

    engine::Vector3 lookAtPos2{0.0f, 0.0f, 0.0f};
    engine::Vector3 lookAtPos{0.0f, 0.0f, 0.0f};
    int evenOddFrame = 0;
    std::vector<engine::Ref<engine::Behaviour>> lookAtQuoue; // look-at components of cut scenes
    float startTime = 0.0f;
    bool cameraFolowRestartStart = false;
    std::vector<engine::Ref<engine::GameObject>> CharactersOnScene;            // characters placed by cut scenes
    std::map<std::string, std::shared_ptr<engine::AssetBundle>> LoadedBundles; // by bundle name
    std::vector<engine::Ref<CharacterController>> TimeManagementCustomerQuoue; // serving: front first
    std::vector<engine::Ref<CharacterController>> CustomerWaitingOrderReady;   // dishes being prepared
    std::vector<engine::Ref<CharacterController>> CustomerWithOrderServeQuoue; // dishes ready to serve
    bool ChefBusy = false;
    std::vector<engine::Ref<CharacterController>> CustomersInTM; // seated and ready, in that order
    std::map<std::string, int> CustomersServed;                  // results by customer name, for display
    bool TmRewardPopup = false;
    std::string currentTimeManagementID;
    engine::RoutineHandle servingRoutien;
    bool IsTimeManagementActive = false;
    engine::Ref<engine::Collider> TapObject; // what the current press started on
    float CustomTimeScale = 1.0f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    /// The live controller's story data; null without a controller or without data.
    static const ZLTData::ZLT_Data* Data();

    // --- Progress accessors (one key each) ---
    static int GetCointCount();
    static void SetCointCount(int value);
    /// Adds `c` to "COIN", saturating at the 32-bit limits.
    static void AddCoin(int c);
    static int GetCurrentQuestIndex();
    static void SetQuestIndex(int value);
    static int GetCurrentTaskIndex();
    static void SetTaskIndex(int value);
    static int GetBamMeterIndex();
    static void SetBamMeterIndex(int value);
    static std::string GetPlayerName();
    static void SetPlayerName(const std::string& value);
    static bool GetTMEventPlayed(const std::string& key);
    static void SetTMEventPlayed(const std::string& key, int value);
    static bool GetPLEventPlayed(const std::string& key);
    static void SetPLEventPlayed(const std::string& key, int value);
    static bool GetBMEventPlayed(const std::string& key);
    static void SetBMEventPlayed(const std::string& key, int value);
    static bool GetCutScenePlayed(const std::string& key);
    static void SetCutScenePlayed(const std::string& key, int value);
    static bool GetDialoguePlayed(const std::string& key);
    static void SetDialoguePlayed(const std::string& key, int value);
    static bool GetItemAnimPlayed(const std::string& key);
    static void SetItemAnimPlayed(const std::string& key);
    static void SetSpecialAnimPlayed(const std::string& key);
    /// False while `id` names the current task's item (any letter case).
    bool GetSpecialAnimPlayed(const std::string& key, const std::string& id) const;
    static bool IsStoryCompleted();
    /// Whether the flag `key` holds 1 (a value that does not convert reads as 0).
    static bool IsFlagSet(const std::string& key);

    // --- Story selection ---
    /// The saved quest, else the quest with the lowest Id; none without quests.
    std::optional<ZLTData::QuestItem> GetCurrentQuest() const;
    /// The quest's tasks whose Id lies in [t, t + count), t the saved task or the lowest Id.
    std::vector<ZLTData::Final::Task> GetNextTasks(const ZLTData::QuestItem& quest, int count) const;
    std::optional<ZLTData::Final::Task> GetQuestCurrentTask() const;
    /// Share of the quest's tasks below the current one, 0 for a quest without tasks.
    float QuestProgress(const ZLTData::QuestItem& quest) const;
    std::optional<ZLTData::QuestItem> GetNextQuest(const ZLTData::QuestItem& current) const;
    void ProgressTaskNQuest(const ZLTData::Final::Task& completed);
    std::optional<ZLTData::Cutscene> GetCutScene(const std::string& cutSceneId) const;
    static std::string getTranslatedString(const std::string& key) { return key; }

    /// The task's price in coins; a task without a price logs an error and costs 0.
    int TaskPrice(const ZLTData::Final::Task& task) const;
    /// The task's dialogues of `type` ("PRE", "POST") in list order; a task without
    /// dialogues logs an error and has none.
    std::vector<ZLTData::DialogueData> DialoguesOf(const ZLTData::Final::Task& task, const char* type) const;

    // --- Task cycle ---
    void PlayPreSceneForCurrentTask();
    void AutoActsBeforeTask(const ZLTData::Final::Task& task);
    void PlayGameScene(std::vector<ZLTData::DialogueData> dialogues, const ZLTData::Final::Task& task,
                       std::function<void()> onDone);
    /// After a paid task: waits `kAfterPaymentWait` here, on the controller, so the task is
    /// carried out even when its row goes away meanwhile, then `DoAndPlay`.
    void CarryOutPaidTask(const ZLTData::Final::Task& task, engine::Ref<TaskPanelUI> panel);
    void DoAndPlay(const ZLTData::Final::Task& task, engine::Ref<TaskPanelUI> panel);
    void OnTaskPostSceneDone() {}

    // --- Hand-over ---
    void StartMatch3();
    /// Back from a level: a won level (number not -1) adds `reward` to "COIN".
    void StartRestaurant(int level, bool won, int reward);
    void ClearVariables();
    void ClearBundles();
    /// Deletes every story key and forgets the scene's items and every bundle.
    void ResetStory();

    // --- One-time event players (nothing in the task cycle starts them) ---
    /// A started event player, kept for the driver's dumps while it runs.
    struct PlayerRun {
        std::string kind; // "bammeter", "personal-life", "cutscene" or "serving"
        std::string id;
        double lastReport = 0.0; // the number its last step reported (a cut scene: 1 busy, 0 done)
        engine::RoutineHandle handle;
        int commandIndex = -1; // a cut scene: the command it runs, -1 before the first
        std::string command;   // a cut scene: that command's name
    };
    static constexpr double kEventPlayerReport = 0.01; // what each step of an event player reports
    /// The players still running, oldest first.
    std::vector<PlayerRun> RunningPlayers();
    /// Starts `BamMeterPlayer(id)` on the controller.
    void StartBamMeterPlayer(const std::string& id);
    /// Starts `PersonLiveEventPlayer(id)` on the controller.
    void StartPersonLiveEventPlayer(const std::string& id);
    /// The progress-meter screen for the row whose `Id` in decimal is `BamMeterId`, once: ends at
    /// once when the played flag `BamMeterId` is set; an id without a row is marked played after
    /// one step; otherwise steps until the screen is closed, then marks it played.
    engine::Routine BamMeterPlayer(std::string BamMeterId);
    /// The same with the personal-life events, their popup and sticker board.
    engine::Routine PersonLiveEventPlayer(std::string PLId);

    /// A tap on a scene object: a character shows its next callout (only while idle). During a
    /// serving event a tap on the cook hands over the oldest dish being prepared, and a tap on a
    /// customer showing its demand callout takes its order.
    void OnItemTap(engine::GameObject& object);
    /// Whether the character named `CharacterName` may run its idle routine: while no serving
    /// event runs, whenever the story idles; during one, unless it is the chef, a customer or the
    /// server of a row of that event.
    bool GameIdelingForMe(const std::string& CharacterName) const;

    // --- Cut scenes (nothing in the task cycle starts them; CutSceneInterpreter runs them) ---
    /// Starts `CutScenePlayer(cutSceneId, none, FastForward)` on the controller, listed as "cutscene".
    void StartCutScenePlayer(const std::string& cutSceneId, bool FastForward);
    /// Plays the cut scene `GetCutScene(cutSceneId)`: an unknown id reports false once and ends.
    /// Otherwise the dialogue panel hides and each command runs as `SubTask`, stepped once a
    /// frame (reporting true), then `OnDone`, true once, false, end. A command missing a
    /// required parameter ends the player with an error, without `OnDone`.
    engine::Routine CutScenePlayer(std::string cutSceneId, std::function<void()> OnDone, bool FastForward);
    /// The same for a given cut scene, stepped at the end of each frame, without FastForward.
    engine::Routine CutScenePlayer(ZLTData::Cutscene postScene, ZLTData::Final::Task taskData,
                                   std::function<void()> OnDone);
    /// One command of a cut scene (see `CutSceneInterpreter::SubTask`).
    engine::Routine SubTask(ZLTData::Final::Datum sceneItem, bool FastForward);
    /// The first live entry of `CharactersOnScene` named `cName` (any letter case); null when
    /// none. Valid for the current call.
    engine::GameObject* GetCharacter(const std::string& cName) const;
    /// Resets every look-at of `lookAtQuoue` and empties it.
    void ClearAllLookAT();
    /// The errors of cut-scene players that ended on one, oldest first; the driver takes them.
    std::vector<std::string> cutSceneFailures;
    // --- Serving mini-game (nothing in the task cycle starts it) ---
    /// A row of the running serving event. The event waits for a result per row that is not
    /// skipped; `CustomersServed` keeps the same results by name for display.
    struct ServingRow {
        ZLTData::Final::TimeManagement row;
        engine::Ref<CharacterController> customer; // null until made, and once destroyed
        bool made = false;                         // a customer was found or made for the row
        bool skipped = false;                      // left out of the rows the event waits for
        std::optional<int> result;                 // the mood when served, -25 when failed
    };
    static constexpr int kFailedOrder = -25;
    static constexpr double kServingWaitReport = 0.01;  // start popup, a customer being made, none ready
    static constexpr double kServingSeatReport = 3.01;  // a customer was sent to sit
    static constexpr double kServingRunReport = 0.1;    // a pass of the cook loop
    static constexpr double kServingResultReport = 1.0; // the result is on screen, and once at the end
    static constexpr double kServingEndReport = 0.0;    // the very end
    std::vector<ServingRow> ServingRows;                // the running or last event's rows, in data order
    /// False: each random wait of the serving game takes its least value (tests and benches).
    bool ServingRandomWaits = true;

    /// Starts `TimeManagementPlayer(id)` on the controller.
    void StartTimeManagementPlayer(const std::string& id);
    /// Runs the serving event `TimeManagementId` once: start popup, customers seated one per
    /// step, cook passes until every row has a result, the result card, then the played flag.
    /// Ends at once when played; ends early, unmarked, when the event is cleared meanwhile.
    engine::Routine TimeManagementPlayer(std::string TimeManagementId);
    /// One customer: to its table's first free seat, sits, reads, raises a hand and asks to
    /// order. Table errors are logged and the customer asks to order where it stands.
    engine::Routine SitAndGetReadyToOrder(engine::Ref<engine::GameObject> characterObj,
                                          ZLTData::Final::TimeManagement item);
    /// Serves the dishes that are ready, oldest first, while the event is active.
    engine::Routine ServeFoodParallel(std::string TimeManagementId, engine::Ref<CharacterController> TableMan);
    /// Ends one order: eats (when served), leaves its seat, claps or is disappointed, and records
    /// its result; every customer but "Nella" then leaves the restaurant.
    engine::Routine OrderServedOrFailed(engine::Ref<CharacterController> CustomerToBeServed, bool OrderServed);
    /// The dish of `OrderOwner` is ready (`OrderServed`) or its wait failed; nothing unless that
    /// customer's dish is being prepared.
    void OnFoodItemClickedFromChefTable(const std::string& OrderOwner, bool OrderServed);
    /// The running event's cook: the character named by its first row's `Chef`; null when none.
    CharacterController* ServingCook() const;

private:
    friend class CutSceneInterpreter;
    /// A cut scene's player moved to command `index`.
    void ReportCommand(const std::string& kind, const std::string& id, int index, const std::string& command);
    /// Logs a cut scene's error and keeps it in `cutSceneFailures`.
    void FailCutScene(const std::string& message);

    engine::Routine ConversationPlayer(std::vector<ZLTData::DialogueData> dialogues, ZLTData::Final::Task task,
                                       std::function<void()> onDone);
    engine::Routine DoAndPlayTask(ZLTData::Final::Task task, engine::Ref<TaskPanelUI> panel);
    engine::Routine PaidTaskWait(ZLTData::Final::Task task, engine::Ref<TaskPanelUI> panel);
    engine::Routine LoadScene(std::string sceneName);
    engine::Routine RefreshWorld();
    void Finish(const ZLTData::Final::Task& task);
    void ShowStoryEnd(bool justCompleted);
    void LoadStory();
    void LogRewards() const;
    /// Warns about ids that a progress-meter row and a personal-life event share.
    void WarnSharedEventIds() const;
    /// The development console's starts of the cut scenes and the one-time events.
    void RegisterDebugStarts();
    void DetectTap();
    engine::GameObject* HitAt(const engine::Vector3& screenPoint, engine::Collider*& collider) const;

    static int ReadInt(std::string_view key, int defaultValue);

    void StartPlayer(const std::string& kind, const std::string& id, engine::Routine player);
    void Report(const std::string& kind, const std::string& id, double value);

    void TakeOrder(CharacterController& customer);
    void RecordServingResult(const CharacterController* customer, int result);
    int WaitedServingRows() const;
    int ServingResults() const;
    void RecordDestroyedCustomers();
    void RegisterServingCommands();

    std::vector<PlayerRun> players;
    bool duplicate = false; // a later copy: destroys itself and does nothing
};
