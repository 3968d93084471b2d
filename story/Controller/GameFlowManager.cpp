/*
 * Runs the story: it loads the story data once, keeps the player's place in it under saved keys
 * and moves from task to task. PlayPreSceneForCurrentTask opens a task with its conversation and
 * the task panel; CarryOutPaidTask then leads through DoAndPlayTask, the option choice and the
 * closing conversation to Finish, which advances the saved place and opens the next task. The
 * timed steps are coroutines on this object, so they look the screen and the items up again after
 * a wait. The same object hands over between the story and match scenes, turns presses into taps,
 * and lists the running event and cut-scene players, whose cut-scene routines come from
 * CutSceneInterpreter.
 */
#include "story/Controller/GameFlowManager.h"

#include "engine/base/FileSystem.h"
#include "engine/base/JsonMapper.h"
#include "engine/base/Log.h"
#include "engine/base/TextCase.h"
#include "engine/data/AssetBundle.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Resources.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Transform.h"

#include "core/Assistants/StoryLink.h"
#include "core/DebugPanel/DebugPanel.h"
#include "profile/UserData/UserDataHandler.h"
#include "story/Characters/CharacterController.h"
#include "story/Characters/LookAt.h"
#include "story/Controller/CutSceneInterpreter.h"
#include "story/Data/ZLTDataReader.h"
#include "story/Items/TaskItemUpgration.h"
#include "story/UI/TaskPanelUI.h"
#include "story/UI/UIManager.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <utility>

ENGINE_REGISTER(GameFlowManager) {}

namespace {

using ZLTData::QuestItem;
using ZLTData::Final::Task;

/// The quest's tasks in `Order`, equal orders keeping their list order.
std::vector<Task> TasksByOrder(const QuestItem& quest) {
    // Sorts a copy, because the loaded story is shared as const and other methods read its lists.
    // Orders 2, 1, 2 for tasks A, B, C come out as B, A, C.
    std::vector<Task> tasks = quest.Tasks;
    std::stable_sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) { return a.Order < b.Order; });
    return tasks;
}

// Looked up at each use instead of being stored, since the screen can go away with its scene;
// callers handle null as "no screen now".
UIManager* Screen() { return UIManager::instance.Get(); }

} // namespace

// --- Creation ---

void GameFlowManager::Awake() {
    // A second manager marks itself before asking to be destroyed. The mark keeps its Update from
    // handling taps and its OnDestroy from clearing the instance and the link that belong to the
    // first one.
    if (instance.Get() && instance.Get() != this) {
        duplicate = true;
        engine::Destroy(gameObject());
        return;
    }
    // Set before the link and the debug starts are handed out, because their callbacks find the
    // manager through it.
    instance = engine::Ref<GameFlowManager>(this);
    // The manager runs the coroutine that loads the next scene and holds the story data, so it has
    // to outlive the scene it was created in.
    if (!transform().parent())
        engine::DontDestroyOnLoad(gameObject());
    else
        engine::Log::Warning("GameFlowManager: not a root object, so it does not survive scene loads");
    // The callbacks capture nothing and look the manager up when called, so the link holds no
    // pointer that could dangle.
    StoryLink::Install({[] { return instance.IsValid(); },
                        [](int level, bool won, int reward) {
                            if (GameFlowManager* flow = instance.Get())
                                flow->StartRestaurant(level, won, reward);
                        }});
    // A failed load leaves the manager running with ZLTGameData null; the methods that use the
    // data test for that and return an empty result.
    LoadStory();
    RegisterServingCommands();
}

// Clears the shared instance and the link just when this object is the one registered there.
void GameFlowManager::OnDestroy() {
    if (duplicate || instance.Get() != this)
        return;
    instance = nullptr;
    StoryLink::Reset();
}

// Assigns ZLTGameData after the reader has returned, so a failed read leaves it null and the
// reason in loadProblem. The checks and debug starts at the end need the data and run after a
// successful load.
void GameFlowManager::LoadStory() {
    // Every failure names the resource: the reader's messages carry the JSON pointer too.
    try {
        const std::optional<std::string> text = engine::Resources::LoadText(kStoryResource);
        if (!text) {
            loadProblem = std::string(kStoryResource) + ": the story resource is missing";
            engine::Log::Error(loadProblem);
            return;
        }
        ZLTGameData = std::make_shared<const ZLTData::ZLT_Data>(ZLTDataReader::Read(*text));
    } catch (const engine::JsonError& e) {
        loadProblem = e.what();
    } catch (const engine::IoError& e) {
        loadProblem = std::string(kStoryResource) + ": " + e.what();
    }
    // Both catch branches arrive here without data, so their message is logged in one place; the
    // missing resource has logged its own and returned.
    if (!ZLTGameData) {
        engine::Log::Error(loadProblem);
        return;
    }
    WarnSharedEventIds();
    LogRewards();
    RegisterDebugStarts();
}

void GameFlowManager::WarnSharedEventIds() const {
    // Both players keep their played flag under the bare id, so such a pair shares one flag.
    for (const ZLTData::Final::BamMeter& meter : ZLTGameData->BamMeters)
        for (const ZLTData::Final::PersonalLife& event : ZLTGameData->PersonalLives)
            if (meter.Id == event.Id) {
                engine::Log::Warning(std::string(kStoryResource) + ": progress-meter row " + std::to_string(meter.Id) +
                                     " and personal-life event " + std::to_string(event.Id) +
                                     " share the id, so they share the played flag \"" + std::to_string(meter.Id) +
                                     "\": playing one marks both played");
                // One warning per meter row is enough, even if several events carry its id.
                break;
            }
}

void GameFlowManager::RegisterDebugStarts() {
    // Development builds only: the dormant players have no other way in from the game.
    const engine::Ref<engine::Object> self(this);
    for (const ZLTData::Cutscene& scene : ZLTGameData->Cutscenes) {
        // Copied into the closures, which run long after this loop has ended. Each cut scene gets
        // two entries, and the one ending in "ff" starts it with FastForward.
        const std::string id = scene.name;
        DebugPanel::AddDevelopmentDelegate("story cutscene " + id, self, [id] {
            if (GameFlowManager* flow = instance.Get())
                flow->StartCutScenePlayer(id, false);
        });
        DebugPanel::AddDevelopmentDelegate("story cutscene " + id + " ff", self, [id] {
            if (GameFlowManager* flow = instance.Get())
                flow->StartCutScenePlayer(id, true);
        });
    }
    for (const ZLTData::Final::BamMeter& meter : ZLTGameData->BamMeters) {
        const std::string id = std::to_string(meter.Id);
        DebugPanel::AddDevelopmentDelegate("story bammeter " + id, self, [id] {
            if (GameFlowManager* flow = instance.Get())
                flow->StartBamMeterPlayer(id);
        });
    }
    for (const ZLTData::Final::PersonalLife& event : ZLTGameData->PersonalLives) {
        const std::string id = std::to_string(event.Id);
        DebugPanel::AddDevelopmentDelegate("story personal-life " + id, self, [id] {
            if (GameFlowManager* flow = instance.Get())
                flow->StartPersonLiveEventPlayer(id);
        });
    }
}

void GameFlowManager::LogRewards() const {
    const ZLTData::ZLT_Data& data = *ZLTGameData;
    // Prints a row when a reward item with the same title exists, and stops at the first match, so
    // a row gives at most one line.
    const auto print = [&data](const ZLTData::Final::RewardPack& row) {
        for (const ZLTData::Final::RewardItem& item : data.RewardItems)
            if (item.Title == row.Title) {
                engine::Log::Info(row.Title + ":" + std::to_string(row.Count) + ":" + std::to_string(row.Duration));
                return;
            }
    };
    // 22 % 7 is 1, so day is 2: the first pass prints the rows with DayId 2, while the second
    // looks for DayId 22 itself among the rows with SpecialPack 1.
    const int day = (22 % 7) + 1;
    for (const ZLTData::Final::DailyReward& row : data.DailyRewards)
        if (row.DayId == day)
            print(row);
    for (const ZLTData::Final::DailyReward& row : data.DailyRewards)
        if (row.SpecialPack == 1 && row.DayId == 22)
            print(row);
    for (const ZLTData::Final::BamMeterReward& row : data.BamMeterRewards)
        if (row.AreaId == 1 && row.Rank == 3)
            print(row);
}

// Null both when there is no manager and when its story failed to load. The manager keeps
// ownership, so the pointer is for use on the spot and not for keeping across frames.
const ZLTData::ZLT_Data* GameFlowManager::Data() {
    const GameFlowManager* flow = instance.Get();
    return flow ? flow->ZLTGameData.get() : nullptr;
}

// --- Keys ---

int GameFlowManager::ReadInt(std::string_view key, int defaultValue) {
    // A stored value that is not a whole number reads as the default instead of throwing into the
    // story flow. The stored text is left as it is, so the warning comes again at the next read.
    try {
        return UserDataHandler::GetInt(key, defaultValue);
    } catch (const UserDataHandler::ConversionError& e) {
        engine::Log::Warning(std::string("Story key '") + std::string(key) +
                             "' does not hold a whole number; read as " + std::to_string(defaultValue) + " (" +
                             e.what() + ")");
        return defaultValue;
    }
}

// Exactly 1 counts as set; a missing key, 0 or 2 reads as not set.
bool GameFlowManager::IsFlagSet(const std::string& key) { return ReadInt(key, 0) == 1; }

int GameFlowManager::GetCointCount() { return ReadInt(kCoinKey, 0); }
void GameFlowManager::SetCointCount(int value) { UserDataHandler::SetInt(kCoinKey, value); }

void GameFlowManager::AddCoin(int c) {
    // Adds in 64 bits and clamps, so a large reward cannot wrap round to a negative count:
    // 2147483600 plus 100 is stored as 2147483647. A negative c lowers the count.
    const std::int64_t sum = static_cast<std::int64_t>(GetCointCount()) + c;
    const std::int64_t lo = std::numeric_limits<int>::min();
    const std::int64_t hi = std::numeric_limits<int>::max();
    SetCointCount(static_cast<int>(std::clamp(sum, lo, hi)));
}

// Holds a quest's Id, not a position in the list, and the task key likewise holds a task's Id. 0,
// also the default, means that nothing is saved yet, and the selection methods then fall back to
// the lowest Id.
int GameFlowManager::GetCurrentQuestIndex() { return ReadInt(kQuestKey, 0); }
void GameFlowManager::SetQuestIndex(int value) { UserDataHandler::SetInt(kQuestKey, value); }
int GameFlowManager::GetCurrentTaskIndex() { return ReadInt(kTaskKey, 0); }
void GameFlowManager::SetTaskIndex(int value) { UserDataHandler::SetInt(kTaskKey, value); }
int GameFlowManager::GetBamMeterIndex() { return ReadInt(kBamMeterKey, 0); }
void GameFlowManager::SetBamMeterIndex(int value) { UserDataHandler::SetInt(kBamMeterKey, value); }
std::string GameFlowManager::GetPlayerName() { return UserDataHandler::GetString(kPlayerNameKey, ""); }
void GameFlowManager::SetPlayerName(const std::string& value) { UserDataHandler::SetString(kPlayerNameKey, value); }
// The played flags from here to the dialogue ones are stored under the bare key with no prefix, so
// two kinds of event given the same key share one flag.
bool GameFlowManager::GetTMEventPlayed(const std::string& key) { return IsFlagSet(key); }
void GameFlowManager::SetTMEventPlayed(const std::string& key, int value) { UserDataHandler::SetInt(key, value); }
bool GameFlowManager::GetPLEventPlayed(const std::string& key) { return IsFlagSet(key); }
void GameFlowManager::SetPLEventPlayed(const std::string& key, int value) { UserDataHandler::SetInt(key, value); }
bool GameFlowManager::GetBMEventPlayed(const std::string& key) { return IsFlagSet(key); }
void GameFlowManager::SetBMEventPlayed(const std::string& key, int value) { UserDataHandler::SetInt(key, value); }
bool GameFlowManager::GetCutScenePlayed(const std::string& key) { return IsFlagSet(key); }
void GameFlowManager::SetCutScenePlayed(const std::string& key, int value) { UserDataHandler::SetInt(key, value); }
bool GameFlowManager::GetDialoguePlayed(const std::string& key) { return IsFlagSet(key); }
void GameFlowManager::SetDialoguePlayed(const std::string& key, int value) { UserDataHandler::SetInt(key, value); }
// The suffix keeps this flag apart from those stored under the bare key: key "12" is saved as
// "12ItemAnim".
bool GameFlowManager::GetItemAnimPlayed(const std::string& key) { return IsFlagSet(key + "ItemAnim"); }
void GameFlowManager::SetItemAnimPlayed(const std::string& key) { UserDataHandler::SetInt(key + "ItemAnim", 1); }
void GameFlowManager::SetSpecialAnimPlayed(const std::string& key) { UserDataHandler::SetInt(key, 1); }

// While the current task's ExtraInfo names id, in any letter case, the animation counts as not
// played whatever the saved flag says; otherwise the flag decides.
bool GameFlowManager::GetSpecialAnimPlayed(const std::string& key, const std::string& id) const {
    const std::optional<Task> task = GetQuestCurrentTask();
    if (task && engine::LowerCase(task->ExtraInfo) == engine::LowerCase(id))
        return false;
    return IsFlagSet(key);
}

bool GameFlowManager::IsStoryCompleted() { return IsFlagSet(kStoryCompletedKey); }

// --- Selection ---

std::optional<QuestItem> GameFlowManager::GetCurrentQuest() const {
    // Returns a copy of the quest whose Id is saved. With 0 saved, or an Id the story does not
    // contain, the quest with the lowest Id is used: for Ids 3, 1, 2 and a saved 9 that is quest
    // 1. Empty when there is no data or no quest.
    if (!ZLTGameData || ZLTGameData->Quests.empty())
        return std::nullopt;
    const std::vector<QuestItem>& quests = ZLTGameData->Quests;
    const int saved = GetCurrentQuestIndex();
    if (saved != 0)
        for (const QuestItem& q : quests)
            if (q.Id == saved)
                return q;
    const auto lowest = std::min_element(quests.begin(), quests.end(),
                                         [](const QuestItem& a, const QuestItem& b) { return a.Id < b.Id; });
    return *lowest;
}

// Selects by a range of Ids and returns the result by Order. The count is the width of that range,
// not the number of tasks promised: with Ids 4, 5, 7, a saved 4 and count 3, the range is 4 to 6
// and tasks 4 and 5 come back.
std::vector<Task> GameFlowManager::GetNextTasks(const QuestItem& quest, int count) const {
    std::vector<Task> out;
    if (quest.Tasks.empty())
        return out;
    int t = GetCurrentTaskIndex();
    const bool known = std::any_of(quest.Tasks.begin(), quest.Tasks.end(), [t](const Task& k) { return k.Id == t; });
    // A saved Id from another quest, or none, starts at the quest's lowest Id. The list is known
    // not to be empty here, so the result of min_element can be dereferenced.
    if (t == 0 || !known)
        t = std::min_element(quest.Tasks.begin(), quest.Tasks.end(), [](const Task& a, const Task& b) {
                return a.Id < b.Id;
            })->Id;
    // Widened before adding, so an Id close to the largest int does not overflow.
    const std::int64_t end = static_cast<std::int64_t>(t) + count;
    for (const Task& task : TasksByOrder(quest))
        if (task.Id >= t && task.Id < end)
            out.push_back(task);
    return out;
}

// A range of one Id matches the saved task, or the lowest one after the fallback, so the result is
// empty just when there is no quest or the quest has no tasks.
std::optional<Task> GameFlowManager::GetQuestCurrentTask() const {
    const std::optional<QuestItem> quest = GetCurrentQuest();
    if (!quest)
        return std::nullopt;
    std::vector<Task> window = GetNextTasks(*quest, 1);
    if (window.empty())
        return std::nullopt;
    return window.front();
}

// The share of the quest's tasks whose Id is below the current task's: with Ids 1 to 4 and task 3
// current, 2 of 4 gives 0.5. The current task does not count as done, so the current quest stays
// below 1.
float GameFlowManager::QuestProgress(const QuestItem& quest) const {
    if (quest.Tasks.empty())
        return 0.0f;
    const std::optional<Task> current = GetQuestCurrentTask();
    if (!current)
        return 0.0f;
    const auto below =
        std::count_if(quest.Tasks.begin(), quest.Tasks.end(), [&current](const Task& t) { return t.Id < current->Id; });
    return static_cast<float>(below) / static_cast<float>(quest.Tasks.size());
}

// Order decides which comes first, but a candidate needs a greater Id than the current quest. From
// quest 1, with quest 2 at Order 5 and quest 3 at Order 1, the next is quest 3. Empty means the
// current quest is the last.
std::optional<QuestItem> GameFlowManager::GetNextQuest(const QuestItem& current) const {
    if (!ZLTGameData)
        return std::nullopt;
    std::vector<QuestItem> quests = ZLTGameData->Quests;
    std::stable_sort(quests.begin(), quests.end(),
                     [](const QuestItem& a, const QuestItem& b) { return a.Order < b.Order; });
    for (const QuestItem& q : quests)
        if (q.Id > current.Id)
            return q;
    return std::nullopt;
}

// Moves the saved place past the completed task: to the next task of this quest, else to the first
// task of the next quest, else to the end of the story. It saves Ids, which GetCurrentQuest and
// GetNextTasks look up again.
void GameFlowManager::ProgressTaskNQuest(const Task& completed) {
    const std::optional<QuestItem> quest = GetCurrentQuest();
    if (!quest) {
        engine::Log::Error("GameFlowManager: no quest to progress in");
        return;
    }
    // Later means a strictly greater Order; a task with the same Order as the completed one does
    // not qualify.
    const auto isLater = [&completed](const Task& t) { return t.Id != completed.Id && t.Order > completed.Order; };
    const std::vector<Task> ordered = TasksByOrder(*quest);
    const auto next = std::find_if(ordered.begin(), ordered.end(), isLater);
    if (next != ordered.end()) {
        SetTaskIndex(next->Id);
    } else if (const std::optional<QuestItem> nextQuest = GetNextQuest(*quest)) {
        // Task Ids are looked up within the current quest, so both keys have to change together.
        SetQuestIndex(nextQuest->Id);
        const std::vector<Task> tasks = TasksByOrder(*nextQuest);
        if (tasks.empty())
            engine::Log::Error("Quest " + std::to_string(nextQuest->Id) + " has no tasks");
        // 0 stands for "no task saved", which GetNextTasks treats as a start from the lowest Id.
        SetTaskIndex(tasks.empty() ? 0 : tasks.front().Id);
        // A new quest has begun, so the items in the world refresh their options; the coroutine
        // spreads that over the coming frames.
        StartCoroutine(RefreshWorld());
    } else {
        // The last task of the last quest: "Quest" and "Task" stay where they are.
        UserDataHandler::SetInt(kStoryCompletedKey, 1);
    }
    // Comes after the keys are written, so the screen is refreshed against the new place.
    if (UIManager* ui = Screen())
        ui->RefreshUIValues();
}

std::optional<ZLTData::Cutscene> GameFlowManager::GetCutScene(const std::string& cutSceneId) const {
    if (!ZLTGameData)
        return std::nullopt;
    // Blanks are trimmed from the requested id but not from the names in the data, and letter case
    // has to match.
    const std::string wanted = engine::TrimBlanks(cutSceneId);
    for (const ZLTData::Cutscene& c : ZLTGameData->Cutscenes)
        if (c.name == wanted)
            return c;
    return std::nullopt;
}

engine::Routine GameFlowManager::RefreshWorld() {
    // A snapshot of live handles: items destroyed on the way are skipped.
    const std::vector<engine::Ref<TaskItemUpgration>> items = TaskItemUpgration::Snapshot();
    // Handles one entry per frame, so 30 items take 30 frames. A destroyed entry still takes its
    // frame, because the yield stands outside the check.
    for (const engine::Ref<TaskItemUpgration>& ref : items) {
        if (TaskItemUpgration* item = ref.Get())
            item->ResfreshOptions(-1);
        co_yield engine::WaitForEndOfFrame();
    }
}

// --- Task cycle ---

int GameFlowManager::TaskPrice(const Task& task) const {
    // A task without a price costs nothing instead of blocking the story, and the error names the
    // quest and task so that the data can be corrected.
    if (task.Price)
        return task.Price->Value;
    const std::optional<QuestItem> quest = GetCurrentQuest();
    engine::Log::Error("Quest " + std::to_string(quest ? quest->Id : 0) + " task " + std::to_string(task.Id) +
                       " has no Price; it costs 0");
    return 0;
}

// Returns the task's dialogues of exactly this type, in list order; the callers ask for "PRE" and
// "POST". An empty result does not stop the cycle, since ConversationPlayer calls its callback
// either way.
std::vector<ZLTData::DialogueData> GameFlowManager::DialoguesOf(const Task& task, const char* type) const {
    std::vector<ZLTData::DialogueData> out;
    if (!task.dialogues) {
        const std::optional<QuestItem> quest = GetCurrentQuest();
        engine::Log::Error("Quest " + std::to_string(quest ? quest->Id : 0) + " task " + std::to_string(task.Id) +
                           " has no dialogues");
        return out;
    }
    for (const ZLTData::DialogueData& d : task.dialogues->Dialogs)
        if (d.DialogueType == type)
            out.push_back(d);
    return out;
}

// Entry point of a task's cycle, also called by Finish for the next task.
void GameFlowManager::PlayPreSceneForCurrentTask() {
    GameIdeling = false;
    // Tested before the task lookup: after the last task the saved keys still point to it, so the
    // lookup would offer it again.
    if (IsStoryCompleted()) {
        ShowStoryEnd(false);
        return;
    }
    const std::optional<Task> task = GetQuestCurrentTask();
    // When there is at least one quest, GetCurrentQuest returns one, so a missing task means that
    // its task list is empty and its Id can be logged.
    if (!task) {
        // Without data the load has said why, once.
        if (ZLTGameData && ZLTGameData->Quests.empty())
            engine::Log::Error("GameFlowManager: the story has no quests; no task to show");
        else if (ZLTGameData)
            engine::Log::Error("GameFlowManager: quest " + std::to_string(GetCurrentQuest()->Id) +
                               " has no tasks; no task to show");
        if (UIManager* ui = Screen()) {
            ui->ShowHideTaskPanel(false);
            ui->ShowGamePlayUI();
        }
        // Nothing runs and no panel waits to be closed.
        GameIdeling = true;
        return;
    }
    AutoActsBeforeTask(*task);
}

// Closes the task panel and brings back the game controls. The popup belongs to the moment of
// completion; a later call for a finished story passes false and shows none.
void GameFlowManager::ShowStoryEnd(bool justCompleted) {
    UIManager* ui = Screen();
    if (!ui)
        return;
    ui->ShowHideTaskPanel(false);
    ui->ShowGamePlayUI();
    if (justCompleted) {
        // The popup can be closed after the screen has gone, so the callback holds a handle and
        // tests it instead of keeping the raw pointer.
        engine::Ref<UIManager> screen(ui);
        ui->ShowHideCompletionPopup(true, [screen] {
            if (UIManager* s = screen.Get())
                s->ShowHideCompletionPopup(false);
        });
    }
    GameIdeling = true;
}

// Plays the "PRE" conversation with the game controls hidden, then shows the controls and the task
// panel. From there the cycle waits until CarryOutPaidTask is called.
void GameFlowManager::AutoActsBeforeTask(const Task& task) {
    GameIdeling = false;
    std::vector<ZLTData::DialogueData> dialogues = DialoguesOf(task, "PRE");
    if (UIManager* ui = Screen())
        ui->HideGamePlayUI();
    PlayGameScene(std::move(dialogues), task, [] {
        if (UIManager* ui = Screen()) {
            ui->ShowHideDialoguePanel(false);
            ui->ShowGamePlayUI();
            ui->ShowHideTaskPanel(true);
        }
    });
}

void GameFlowManager::PlayGameScene(std::vector<ZLTData::DialogueData> dialogues, const Task& task,
                                    std::function<void()> onDone) {
    GameIdeling = false;
    if (UIManager* ui = Screen())
        ui->HideGamePlayUI();
    // The coroutine takes its dialogues and task by value, because the caller's reference need not
    // live until a later step.
    StartCoroutine(ConversationPlayer(std::move(dialogues), task, std::move(onDone)));
}

// Calls onDone in its first step, which StartCoroutine runs at once, so the callback has finished
// before PlayGameScene returns.
engine::Routine GameFlowManager::ConversationPlayer(std::vector<ZLTData::DialogueData> /*dialogues*/, Task /*task*/,
                                                    std::function<void()> onDone) {
    GameIdeling = false;
    // Characters placed by cut scenes would be waited for while they run their idle routine;
    // nothing places any yet, so the list is only cleaned of destroyed entries. The lines are
    // not presented.
    CharactersOnScene.erase(std::remove_if(CharactersOnScene.begin(), CharactersOnScene.end(),
                                           [](const engine::Ref<engine::GameObject>& c) { return !c.IsValid(); }),
                            CharactersOnScene.end());
    // Hidden before the callback, which may go on to open the next panel or start the next
    // conversation.
    if (UIManager* ui = Screen())
        ui->ShowHideDialoguePanel(false);
    if (onDone)
        onDone();
    co_yield engine::WaitForEndOfFrame();
}

void GameFlowManager::CarryOutPaidTask(const Task& task, engine::Ref<TaskPanelUI> panel) {
    StartCoroutine(PaidTaskWait(task, std::move(panel)));
}

// Keeps its own copy of the task, which has to last through the wait, then passes on to DoAndPlay.
engine::Routine GameFlowManager::PaidTaskWait(Task task, engine::Ref<TaskPanelUI> panel) {
    co_yield engine::WaitForSeconds(kAfterPaymentWait);
    DoAndPlay(task, panel);
}

void GameFlowManager::DoAndPlay(const Task& task, engine::Ref<TaskPanelUI> panel) {
    GameIdeling = false;
    StartCoroutine(DoAndPlayTask(task, std::move(panel)));
}

// Shows the task's item, lets the player choose an option for it, and then plays the "POST"
// conversation, whose end calls Finish. Each path out of here that finds no item or no screen
// still calls then, so the story cannot stall on a missing item.
engine::Routine GameFlowManager::DoAndPlayTask(Task task, engine::Ref<TaskPanelUI> /*panel*/) {
    if (UIManager* ui = Screen()) {
        ui->HideGamePlayUI();
        ui->ShowHideDialoguePanel(false);
    }
    co_yield engine::WaitForSeconds(kBeforeTaskWait);
    // Hidden a second time, in case something showed the controls again during the wait.
    if (UIManager* ui = Screen())
        ui->HideGamePlayUI();
    std::vector<ZLTData::DialogueData> after = DialoguesOf(task, "POST");
    const engine::Ref<GameFlowManager> self(this);
    // The one way on from here, used by three paths: no item, an item or screen lost during the
    // wait, and the option choice. It can run after this coroutine has ended, so it owns copies of
    // the task and dialogues and reaches the manager through a handle.
    const auto then = [self, after, task] {
        if (GameFlowManager* flow = self.Get())
            flow->PlayGameScene(after, task, [self, task] {
                if (GameFlowManager* f = self.Get())
                    f->Finish(task);
            });
    };

    engine::Ref<TaskItemUpgration> found;
    // Takes the first live item whose id equals the task's ExtraInfo. The coroutine does not yield
    // inside the loop, so it can walk the shared list directly where RefreshWorld needs a
    // snapshot.
    for (const engine::Ref<TaskItemUpgration>& ref : TaskItemUpgration::AllItemsInGame)
        if (TaskItemUpgration* item = ref.Get(); item && item->id == task.ExtraInfo) {
            found = ref;
            break;
        }
    TaskItemUpgration* item = found.Get();
    if (!item) {
        then();
        co_return;
    }
    // Exactly "Repair" selects Repair; any other text, an empty one included, selects Change. A
    // Change item shows a preview before the wait and a Repair item does not.
    item->itemType =
        task.TaskParameters == "Repair" ? TaskItemUpgration::ItemType::Repair : TaskItemUpgration::ItemType::Change;
    if (item->itemType != TaskItemUpgration::ItemType::Repair)
        item->Preview(1);
    co_yield engine::WaitForSeconds(kPreviewWait);
    // Pointers taken before a yield may dangle after it, so the item is fetched through its handle
    // again and the screen looked up anew.
    item = found.Get();
    UIManager* ui = Screen();
    if (!item || !ui) {
        engine::Log::Error("GameFlowManager: the item or the screen of task " + std::to_string(task.Id) +
                           " went away before its option choice; the task is completed without one");
        then();
        co_return;
    }
    // The coroutine ends here and the screen holds the callback; the task is not completed until
    // that is called.
    ui->ShowOptionSelectionUi(*item, then);
}

void GameFlowManager::Finish(const Task& task) {
    // Has to come first: the completion test and PlayPreSceneForCurrentTask below both read the
    // keys that it writes.
    ProgressTaskNQuest(task);
    UIManager* ui = Screen();
    if (ui) {
        ui->SaveOptionInPlayerData();
        ui->ShowHideDialoguePanel(false);
    }
    // The flag was written a moment ago by ProgressTaskNQuest when this was the last task, so this
    // is where the completion popup is asked for.
    if (IsStoryCompleted()) {
        ShowStoryEnd(true);
        return;
    }
    PlayPreSceneForCurrentTask();
}

// --- Hand-over ---

void GameFlowManager::StartMatch3() {
    if (UIManager* ui = Screen())
        if (engine::GameObject* loader = ui->Loader.Get())
            loader->SetActive(true);
    // Items, characters and other scene state are dropped before the bundles are unloaded and the
    // scene load starts.
    TaskItemUpgration::ClearAllItems();
    ClearVariables();
    ClearBundles();
    StartCoroutine(LoadScene(kMatchScene));
}

// Brings the player back from a level. A win adds the reward to the coins, while a loss or level
// -1 adds nothing: level 4 won with reward 50 adds 50. Loaded bundles are left in place, unlike in
// StartMatch3.
void GameFlowManager::StartRestaurant(int level, bool won, int reward) {
    if (level != -1 && won)
        AddCoin(reward);
    ClearVariables();
    StartCoroutine(LoadScene(kStoryScene));
}

engine::Routine GameFlowManager::LoadScene(std::string sceneName) {
    const std::shared_ptr<engine::SceneLoadOperation> op = engine::SceneManager::LoadSceneAsync(sceneName);
    if (sceneName != kStoryScene)
        if (UIManager* ui = Screen())
            ui->HideGamePlayUI();
    if (!op)
        co_return; // refused; the scene manager logged why
    // Checks once per frame until the load has finished; the manager has to stay alive for that
    // long.
    while (!op->isDone())
        co_yield engine::WaitForEndOfFrame();
}

// Drops the state tied to the current scene: character handles, queues, serving orders and flags.
// Saved keys, story data and LoadedBundles are not touched. With IsTimeManagementActive false,
// taps on characters show callouts again.
void GameFlowManager::ClearVariables() {
    CharactersOnScene.clear();
    lookAtQuoue.clear();
    TimeManagementCustomerQuoue = {};
    CustomerWaitingOrderReady.clear();
    CustomerWithOrderServeQuoue.clear();
    CustomersInTM.clear();
    ChefBusy = false;
    CustomersServed.clear();
    TmRewardPopup = false;
    IsTimeManagementActive = false;
    ServingRows.clear();
}

void GameFlowManager::ClearBundles() {
    // An entry can be null, so it is tested before the unload. Clearing the map drops the entries
    // afterwards, so a later load cannot pick up an unloaded bundle.
    for (auto& entry : LoadedBundles)
        if (entry.second)
            entry.second->Unload(true);
    LoadedBundles.clear();
}

// Deletes the saved keys along with the scene state, so the quest and task read as 0 and the story
// starts again from the lowest Ids. The story data stays loaded.
void GameFlowManager::ResetStory() {
    UserDataHandler::DeleteAll();
    ClearVariables();
    ClearBundles();
    TaskItemUpgration::ClearAllItems();
}

// --- Taps ---

void GameFlowManager::Update() {
    // A duplicate may still get updates before its destruction takes effect, and would handle the
    // same press twice.
    if (duplicate)
        return;
    DetectTap();
}

// Casts a ray from the screen point along the camera's forward direction. Without a camera or a
// hit it returns null and leaves collider null, so callers can test either one.
engine::GameObject* GameFlowManager::HitAt(const engine::Vector3& screenPoint, engine::Collider*& collider) const {
    collider = nullptr;
    engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return nullptr;
    const engine::Vector3 origin = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0.0f});
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(engine::Ray(origin, camera->transform().forward()), hit))
        return nullptr;
    collider = hit.collider.Get();
    return collider ? &collider->gameObject() : nullptr;
}

// A tap is a press and a release on the same collider. Pressing on A and releasing on B does
// nothing and forgets the press.
void GameFlowManager::DetectTap() {
    bool began = false;
    bool ended = false;
    engine::Vector3 point{0.0f, 0.0f, 0.0f};
    if (engine::Application::platform() == engine::PlatformKind::Desktop) {
        began = engine::Input::GetMouseButtonDown(0);
        ended = engine::Input::GetMouseButtonUp(0);
        point = engine::Input::mousePosition();
    } else {
        // No finger on the screen means neither a press nor a release this frame; GetTouch(0)
        // needs at least one touch. Further fingers are ignored.
        if (engine::Input::touchCount() == 0)
            return;
        const engine::Touch touch = engine::Input::GetTouch(0);
        began = touch.phase == engine::TouchPhase::Began;
        ended = touch.phase == engine::TouchPhase::Ended;
        point = {touch.position.x, touch.position.y, 0.0f};
    }
    if (began) {
        engine::Collider* collider = nullptr;
        if (engine::GameObject* hit = HitAt(point, collider)) {
            // Kept as a handle, because the object may be destroyed between press and release; Get
            // then gives null and the release is no tap.
            TapObject = engine::Ref<engine::Collider>(collider);
            engine::Log::Info(hit->GetName());
        }
    }
    if (ended) {
        engine::Collider* collider = nullptr;
        engine::GameObject* hit = HitAt(point, collider);
        if (!hit)
            return; // the press is kept for the next release
        engine::Log::Info(hit->GetName());
        if (TapObject.Get() && TapObject.Get() == collider)
            OnItemTap(*hit);
        TapObject = nullptr;
    }
}

// Reacts to objects that carry a CharacterController themselves. Outside time management a tap
// shows the callout; during it, a tap on the cook hands over a dish and a tap on anyone else takes
// an order.
void GameFlowManager::OnItemTap(engine::GameObject& object) {
    CharacterController* character = object.GetComponent<CharacterController>();
    if (!character)
        return;
    if (!IsTimeManagementActive) {
        character->ShowCallout();
        return;
    }
    if (character == ServingCook()) {
        // The cook hands over the dish of the oldest order being prepared.
        std::erase_if(CustomerWaitingOrderReady,
                      [](const engine::Ref<CharacterController>& c) { return !c.IsValid(); });
        // Destroyed customers were removed just above, so the front entry is live and can be
        // dereferenced. With nobody waiting, a tap on the cook has no effect.
        if (!CustomerWaitingOrderReady.empty())
            OnFoodItemClickedFromChefTable(CustomerWaitingOrderReady.front()->gameObject().GetName(), true);
        return;
    }
    TakeOrder(*character);
}

// Outside time management the answer is the shared GameIdeling flag. During it, a character named
// as Chef, Person or Server in the current row is busy and gets false, and others get true. Names
// have to match exactly.
bool GameFlowManager::GameIdelingForMe(const std::string& CharacterName) const {
    if (!IsTimeManagementActive)
        return GameIdeling;
    if (ZLTGameData)
        for (const ZLTData::Final::TimeManagement& row : ZLTGameData->TimeManagements)
            if (row.FormatedId == currentTimeManagementID &&
                (row.Chef == CharacterName || row.Person == CharacterName || row.Server == CharacterName))
                return false;
    return true;
}

// Removes finished runs before answering and returns a copy, so the caller can loop over it while
// players start or end.
std::vector<GameFlowManager::PlayerRun> GameFlowManager::RunningPlayers() {
    std::erase_if(players, [](const PlayerRun& run) { return !run.handle.IsRunning(); });
    return players;
}

void GameFlowManager::StartBamMeterPlayer(const std::string& id) { StartPlayer("bammeter", id, BamMeterPlayer(id)); }

void GameFlowManager::StartPersonLiveEventPlayer(const std::string& id) {
    StartPlayer("personal-life", id, PersonLiveEventPlayer(id));
}

void GameFlowManager::StartPlayer(const std::string& kind, const std::string& id, engine::Routine player) {
    // Listed before it starts: its first step runs inside StartCoroutine and reports.
    players.push_back(PlayerRun{kind, id, 0.0, {}, -1, {}});
    // Kept as an index because the first step may start another player, and a growing vector would
    // invalidate a reference to the entry.
    const std::size_t index = players.size() - 1;
    const engine::RoutineHandle run = StartCoroutine(std::move(player));
    // A player can end within its first step, for example when its event was already played; its
    // entry is then removed at once.
    if (run.IsRunning())
        players[index].handle = run;
    else
        players.erase(players.begin() + static_cast<std::ptrdiff_t>(index));
}

// Stores the latest value in the runs with this kind and id. A player that was started without
// StartPlayer has no entry, and its report goes nowhere.
void GameFlowManager::Report(const std::string& kind, const std::string& id, double value) {
    for (PlayerRun& run : players)
        if (run.kind == kind && run.id == id)
            run.lastReport = value;
}

// Shows one progress-meter event and waits, a frame at a time, until it is closed. The played flag
// is written when the event was closed or its id is unknown; when the screen is missing or goes
// away the flag stays unset, so the event can be started again.
engine::Routine GameFlowManager::BamMeterPlayer(std::string BamMeterId) {
    const std::string kind = "bammeter";
    const double report = kEventPlayerReport;
    if (GetBMEventPlayed(BamMeterId))
        co_return;
    if (UIManager* ui = Screen())
        ui->ShowHideDialoguePanel(false);
    // A copy of the row, so that nothing here points into the story data while frames pass. The id
    // is compared as text: "7" finds row 7 and "07" does not.
    std::optional<ZLTData::Final::BamMeter> row;
    if (const ZLTData::ZLT_Data* data = Data())
        for (const ZLTData::Final::BamMeter& candidate : data->BamMeters)
            if (std::to_string(candidate.Id) == BamMeterId) {
                row = candidate;
                break;
            }
    if (!row) {
        // An unknown id is marked played, so that starting it again ends at once; it still reports
        // once before it ends.
        SetBMEventPlayed(BamMeterId, 1);
        Report(kind, BamMeterId, report);
        co_yield report;
        co_return;
    }
    UIManager* screen = Screen();
    if (!screen) {
        engine::Log::Error("BamMeterPlayer: no story screen to show progress-meter event " + BamMeterId);
        co_return;
    }
    screen->ShowBamMeterScreen(*row);
    // The screen's close control clears the flag; the screen may go with its scene meanwhile.
    while (Screen() && Screen()->BamMeterUIActive) {
        Report(kind, BamMeterId, report);
        co_yield report;
    }
    // The loop ends both when the event is closed and when the screen is gone; this test tells
    // them apart before the flag is written.
    if (!Screen()) {
        engine::Log::Warning("BamMeterPlayer: the story screen went away before event " + BamMeterId + " was closed");
        co_return;
    }
    SetBMEventPlayed(BamMeterId, 1);
}

// Follows the same steps as BamMeterPlayer with the personal-life rows and popup: already played
// ends at once, an unknown id is marked played after one report, and a lost screen leaves the flag
// unset.
engine::Routine GameFlowManager::PersonLiveEventPlayer(std::string PLId) {
    const std::string kind = "personal-life";
    const double report = kEventPlayerReport;
    if (GetPLEventPlayed(PLId))
        co_return;
    if (UIManager* ui = Screen())
        ui->ShowHideDialoguePanel(false);
    std::optional<ZLTData::Final::PersonalLife> event;
    if (const ZLTData::ZLT_Data* data = Data())
        for (const ZLTData::Final::PersonalLife& candidate : data->PersonalLives)
            if (std::to_string(candidate.Id) == PLId) {
                event = candidate;
                break;
            }
    if (!event) {
        SetPLEventPlayed(PLId, 1);
        Report(kind, PLId, report);
        co_yield report;
        co_return;
    }
    UIManager* screen = Screen();
    if (!screen) {
        engine::Log::Error("PersonLiveEventPlayer: no story screen to show personal-life event " + PLId);
        co_return;
    }
    screen->ShowPersonalLifeUIPopup(*event);
    // The sticker board's close button clears the flag.
    while (Screen() && Screen()->PersonalLifeUIActive) {
        Report(kind, PLId, report);
        co_yield report;
    }
    if (!Screen()) {
        engine::Log::Warning("PersonLiveEventPlayer: the story screen went away before event " + PLId + " was closed");
        co_return;
    }
    // Reached when PersonalLifeUIActive was cleared with the screen still there, which means the
    // player has closed the event.
    SetPLEventPlayed(PLId, 1);
}

// --- Cut scenes ---

void GameFlowManager::StartCutScenePlayer(const std::string& cutSceneId, bool FastForward) {
    // Starts a listed run without a completion callback, so its progress and commands can be
    // followed through RunningPlayers.
    StartPlayer("cutscene", cutSceneId, CutScenePlayer(cutSceneId, nullptr, FastForward));
}

// Not a coroutine itself: it hands back the interpreter's routine for the caller to start. The
// manager goes in as a handle, so the routine can notice when it is gone.
engine::Routine GameFlowManager::CutScenePlayer(std::string cutSceneId, std::function<void()> OnDone,
                                                bool FastForward) {
    return CutSceneInterpreter::PlayById(engine::Ref<GameFlowManager>(this), std::move(cutSceneId), std::move(OnDone),
                                         FastForward);
}

// The task parameter is unnamed and has no influence; the given scene alone decides what plays.
engine::Routine GameFlowManager::CutScenePlayer(ZLTData::Cutscene postScene, ZLTData::Final::Task,
                                                std::function<void()> OnDone) {
    return CutSceneInterpreter::PlayGiven(engine::Ref<GameFlowManager>(this), std::move(postScene), std::move(OnDone));
}

engine::Routine GameFlowManager::SubTask(ZLTData::Final::Datum sceneItem, bool FastForward) {
    return CutSceneInterpreter::SubTask(engine::Ref<GameFlowManager>(this), std::move(sceneItem), FastForward);
}

// Ignores letter case and skips destroyed entries. With equal names the one placed first wins;
// null means that no such character is on the scene.
engine::GameObject* GameFlowManager::GetCharacter(const std::string& cName) const {
    const std::string wanted = engine::LowerCase(cName);
    for (const engine::Ref<engine::GameObject>& entry : CharactersOnScene)
        if (engine::GameObject* character = entry.Get(); character && engine::LowerCase(character->GetName()) == wanted)
            return character;
    return nullptr;
}

void GameFlowManager::ClearAllLookAT() {
    // The list is emptied before the resets run, so the loop walks its own copy and a reset that
    // touches lookAtQuoue cannot disturb it. Destroyed entries and behaviours other than LookAt
    // fail the cast and are skipped.
    const std::vector<engine::Ref<engine::Behaviour>> looks = std::exchange(lookAtQuoue, {});
    for (const engine::Ref<engine::Behaviour>& entry : looks)
        if (LookAt* look = dynamic_cast<LookAt*>(entry.Get()))
            look->ResetLookAt();
}

// Records which command a cut scene has reached, for the runs with this kind and id; without such
// a run nothing changes.
void GameFlowManager::ReportCommand(const std::string& kind, const std::string& id, int index,
                                    const std::string& command) {
    for (PlayerRun& run : players)
        if (run.kind == kind && run.id == id) {
            run.commandIndex = index;
            run.command = command;
        }
}

// Logs the failure and keeps its text in cutSceneFailures. It does not stop anything itself: the
// player that calls it has to end on its own.
void GameFlowManager::FailCutScene(const std::string& message) {
    engine::Log::Error("CutScenePlayer: " + message);
    cutSceneFailures.push_back(message);
}
