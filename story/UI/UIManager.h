#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Button;
class Camera;
class GameObject;
class Image;
class InputField;
class Text;
class Transform;
} // namespace engine

namespace ZLTData::Final {
struct BamMeter;
struct PersonalLife;
} // namespace ZLTData::Final

class TaskItemUpgration;

/// The story scene's screen: the game-play bars with the coin balance and the task number, the
/// task panel, the star of a payment, the option choice of a renovated item, the out-of-coins
/// popup, the name entry, the progress-meter button and screen, the personal-life popup and
/// sticker board, the popups of the later players, the cut-scene curtain and the reset button.
/// Every reference is set in the scene; each operation skips the ones that are not.
/// "Shown" and "hidden" are the objects' active flags.
class UIManager : public engine::Behaviour {
    ENGINE_OBJECT(UIManager, engine::Behaviour)

public:
    UIManager() = default;

    /// The screen of the story scene that started last; null between story scenes.
    inline static engine::Ref<UIManager> instance;

    // --- Scene references ---
    engine::Ref<engine::Camera> MainCamera; // the restaurant camera
    engine::Ref<engine::Text> CoinText;
    engine::Ref<engine::GameObject> TaskPanel; // carries TaskPanelUI and an animator
    engine::Ref<engine::GameObject> DialoguePanel;
    engine::Ref<engine::GameObject> TopBar;
    engine::Ref<engine::GameObject> BottomBar;
    engine::Ref<engine::Text> PlayBtnLevelNoText;
    engine::Ref<engine::GameObject> Loader;
    engine::Ref<engine::GameObject> CompletionPopup;
    engine::Ref<engine::GameObject> TMStartPopup;
    engine::Ref<engine::Button> TMStartCloseBtn;
    engine::Ref<engine::Button> TmCompletionBtn;
    engine::Ref<engine::GameObject> TmCompletionCard; // the serving result card holding TmCompletionBtn
    engine::Ref<engine::Text> TmServedText;
    engine::Ref<engine::Text> TmLeftText;
    engine::Ref<engine::Text> TmScoreText;
    engine::Ref<engine::GameObject> OptionSelectionPopup;
    engine::Ref<engine::Button> BtnOption1;
    engine::Ref<engine::Button> BtnOption2;
    engine::Ref<engine::Button> BtnOption3;
    engine::Ref<engine::Button> BtnSave;
    engine::Ref<engine::GameObject> EnterNamePopUp;
    bool EnterNamePopupShown = false;
    engine::Ref<engine::GameObject> StarAnimation; // carries an animator
    engine::Ref<engine::GameObject> BamMeterDetailUI;
    engine::Ref<engine::Image> BamMeterDetailProgress;
    engine::Ref<engine::Text> BamMeterDetailHeading;
    engine::Ref<engine::Button> BamMeterDetailButton;
    engine::Ref<engine::Transform> BamMeterDetailScrollContent;
    engine::Ref<engine::GameObject> BamMeterDetailItemButtonTemplate; // a Button with a Text below
    engine::Ref<engine::Button> BamMeterBtn;
    engine::Ref<engine::GameObject> BamMeterScreen2; // not used
    engine::Ref<engine::Text> BamMeterScreen2Title;
    engine::Ref<engine::Image> BamMeterScreen2Progress;
    engine::Ref<engine::Button> BamMeterScreen2Play;
    engine::Ref<engine::GameObject> PersonalLifeUIPopup;
    engine::Ref<engine::Button> PersonalLifeUIPopupButton;
    engine::Ref<engine::Text> txtPersonalLifeTitle;
    engine::Ref<engine::Image> imgPersonalLifeGift;
    std::vector<std::string> imgPersonalLifeGifts;            // sprite names by event Id - 1
    std::vector<engine::Ref<engine::Animator>> AchivementImg; // board places in order
    engine::Ref<engine::GameObject> PersonalLifeUIStickerBoard;
    engine::Ref<engine::Button> PersonalLifeUIBoardButton;
    bool PersonalLifeUIActive = false;
    engine::Ref<engine::GameObject> OutOfCoinsUIPopup;
    engine::Ref<engine::Button> OutOfCoinsUIPopupVoidButton;
    engine::Ref<engine::Button> OutOfCoinsUIPopupOkButton;
    engine::Ref<engine::Button> OutOfCoinsUIPopupCloseButton;
    bool BamMeterUIActive = false;
    engine::Ref<engine::GameObject> IntervalUI;
    engine::Ref<engine::Text> IntervalText;
    engine::Ref<engine::Animator> CutSceneBlack; // triggers "InOut", "OutOnly"
    bool CutSceneBlackCompleted = false;
    engine::Ref<engine::GameObject> areaRenovate;
    engine::Ref<engine::Button> areaRenovateBtn;
    bool areaRenovationUIActive = false;
    engine::Ref<engine::GameObject> NewAreaUnlock;
    engine::Ref<engine::Button> NewAreaUnlockBtn;
    bool NewAreaUnlockUIActive = false;
    engine::Ref<engine::GameObject> giftRay1; // not used
    engine::Ref<engine::GameObject> giftRay2; // not used
    engine::Ref<engine::Button> btnReset;
    bool TMStartPopupShown = false;
    engine::Ref<engine::Animator> DialogueAnimator; // looked up on DialoguePanel on first use

    // --- State ---
    std::function<void()> OnCompletionPopupClosed;  // run once when the completion popup closes
    engine::Ref<TaskItemUpgration> CurrentTaskItem; // the item of the option choice
    bool OptionSelectionUIActive = false;
    std::function<void()> OnOptionSelectionDone;         // run when the option choice is saved
    int selectedIndex = 0;                               // the option chosen, 1 to 3
    engine::Ref<engine::Object> timeManamgentController; // not used

    void Awake() override;
    void OnDestroy() override;
    /// Refreshes the counters, wires the option, save and reset buttons, sets up the
    /// progress-meter button and asks the controller for the scene before the current task.
    void Start() override;

    void RefreshUIValues();
    void ShowGamePlayUI();
    void HideGamePlayUI();
    void ShowHideGameplayUI(bool enabled);
    void ShowHideDialoguePanel(bool enabled);
    void ShowHideTaskPanel(bool enabled);
    void DialogPanelAnimatorState(bool enable);
    /// The bottom bar's play button: the task panel again, with its rows rebuilt.
    void ShowTaskPanel() { ShowHideTaskPanel(true); }
    void ShowHideCompletionPopup(bool enabled);
    /// Keeps `action` for the popup's closing; shows the popup when `enabled` (false leaves it).
    void ShowHideCompletionPopup(bool enabled, std::function<void()> action);
    void CompletionPopupClosed();

    /// A `Repair` item chooses at once and `onDone` runs inside the call; a `Change` item opens
    /// the popup with its three option icons.
    void ShowOptionSelectionUi(TaskItemUpgration& item, std::function<void()> onDone);
    void OnItemOption(int index);
    void OnItemOptionSave();
    void SaveOptionInPlayerData();
    void ShowOptionSelectionPopup(TaskItemUpgration& item); // does nothing
    void ShowOutOfCoinsPopup(std::function<void()> onDone);

    void ShowPlayerNamePopup();
    void UpdatePlayerName(engine::InputField& field);
    /// The name entry's confirm button: `UpdatePlayerName` with the popup's input field.
    void SubmitPlayerName();

    void ResetBamMeterBtn();
    void ShowBamMeterScreen2();
    void HideBamMeterScreen(); // the screen's close control; clears BamMeterUIActive
    void ShowBamMeterScreen(const ZLTData::Final::BamMeter& row);
    void ShowPersonalLifeUIPopup(const ZLTData::Final::PersonalLife& event);
    void ShowPersonalLifeUIStickerBoard(const ZLTData::Final::PersonalLife& event);

    void ShowTMStartPopup();
    /// Shows the serving result card with the three numbers; its completion button hides the
    /// card and runs `onFinish` (once per showing).
    void ShowTimeManagmentRewards(int served, int left, int score, std::function<void()> onFinish);
    void ShowCutSceneBlack(bool InOut);
    void HideCutSceneBlack();
    void ShowIntervalUI(const std::string& title);
    bool IntervalUIShown() const;
    void showAreaRenovationUI();
    void HideAreaRenovationUI();
    void showNewAreaUnlockUI();
    void HideNewAreaUnlockUI();

    /// The star of a payment: shown with its animator on, "Main/Coin" plays, hidden after
    /// `kStarTime` of game time.
    void PlayStar();
    static constexpr float kStarTime = 1.5f;

    /// Deletes every story key, saves, and loads the first scene of the build in the background.
    void ResetProgress();

private:
    engine::Routine StarRoutine();
    static void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
    void ReplaceClick(const engine::Ref<engine::Button>& button, std::function<void()> action);
};
