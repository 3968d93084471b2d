/*
 * Shows, hides and fills the screens of the story scene and wires their buttons. Awake publishes
 * the manager through instance; Start then writes the labels, wires the fixed buttons and asks
 * GameFlowManager to begin the pre-scene. Several screens share one pattern: a show method
 * activates an object, raises a flag and gives a button the action that undoes both. Callers pass
 * follow-up steps as functions, held in members or captured by a click, so the story goes on when
 * the player answers a popup.
 */
#include "story/UI/UIManager.h"

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Instantiate.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include "core/Assistants/AudioAssistant.h"
#include "profile/UserData/UserDataHandler.h"
#include "story/Controller/GameFlowManager.h"
#include "story/Data/ZLT_Data.h"
#include "story/Items/TaskItemUpgration.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

ENGINE_REGISTER(UIManager) {
    type.Field("MainCamera", &UIManager::MainCamera)
        .Field("CoinText", &UIManager::CoinText)
        .Field("TaskPanel", &UIManager::TaskPanel)
        .Field("DialoguePanel", &UIManager::DialoguePanel)
        .Field("TopBar", &UIManager::TopBar)
        .Field("BottomBar", &UIManager::BottomBar)
        .Field("PlayBtnLevelNoText", &UIManager::PlayBtnLevelNoText)
        .Field("Loader", &UIManager::Loader)
        .Field("CompletionPopup", &UIManager::CompletionPopup)
        .Field("TMStartPopup", &UIManager::TMStartPopup)
        .Field("TMStartCloseBtn", &UIManager::TMStartCloseBtn)
        .Field("TmCompletionBtn", &UIManager::TmCompletionBtn)
        .Field("TmCompletionCard", &UIManager::TmCompletionCard)
        .Field("TmServedText", &UIManager::TmServedText)
        .Field("TmLeftText", &UIManager::TmLeftText)
        .Field("TmScoreText", &UIManager::TmScoreText)
        .Field("OptionSelectionPopup", &UIManager::OptionSelectionPopup)
        .Field("BtnOption1", &UIManager::BtnOption1)
        .Field("BtnOption2", &UIManager::BtnOption2)
        .Field("BtnOption3", &UIManager::BtnOption3)
        .Field("BtnSave", &UIManager::BtnSave)
        .Field("EnterNamePopUp", &UIManager::EnterNamePopUp)
        .Field("StarAnimation", &UIManager::StarAnimation)
        .Field("BamMeterDetailUI", &UIManager::BamMeterDetailUI)
        .Field("BamMeterDetailProgress", &UIManager::BamMeterDetailProgress)
        .Field("BamMeterDetailHeading", &UIManager::BamMeterDetailHeading)
        .Field("BamMeterDetailButton", &UIManager::BamMeterDetailButton)
        .Field("BamMeterDetailScrollContent", &UIManager::BamMeterDetailScrollContent)
        .Field("BamMeterDetailItemButtonTemplate", &UIManager::BamMeterDetailItemButtonTemplate)
        .Field("BamMeterBtn", &UIManager::BamMeterBtn)
        .Field("BamMeterScreen2", &UIManager::BamMeterScreen2)
        .Field("BamMeterScreen2Title", &UIManager::BamMeterScreen2Title)
        .Field("BamMeterScreen2Progress", &UIManager::BamMeterScreen2Progress)
        .Field("BamMeterScreen2Play", &UIManager::BamMeterScreen2Play)
        .Field("PersonalLifeUIPopup", &UIManager::PersonalLifeUIPopup)
        .Field("PersonalLifeUIPopupButton", &UIManager::PersonalLifeUIPopupButton)
        .Field("txtPersonalLifeTitle", &UIManager::txtPersonalLifeTitle)
        .Field("imgPersonalLifeGift", &UIManager::imgPersonalLifeGift)
        .Field("imgPersonalLifeGifts", &UIManager::imgPersonalLifeGifts)
        .Field("AchivementImg", &UIManager::AchivementImg)
        .Field("PersonalLifeUIStickerBoard", &UIManager::PersonalLifeUIStickerBoard)
        .Field("PersonalLifeUIBoardButton", &UIManager::PersonalLifeUIBoardButton)
        .Field("OutOfCoinsUIPopup", &UIManager::OutOfCoinsUIPopup)
        .Field("OutOfCoinsUIPopupVoidButton", &UIManager::OutOfCoinsUIPopupVoidButton)
        .Field("OutOfCoinsUIPopupOkButton", &UIManager::OutOfCoinsUIPopupOkButton)
        .Field("OutOfCoinsUIPopupCloseButton", &UIManager::OutOfCoinsUIPopupCloseButton)
        .Field("IntervalUI", &UIManager::IntervalUI)
        .Field("IntervalText", &UIManager::IntervalText)
        .Field("CutSceneBlack", &UIManager::CutSceneBlack)
        .Field("areaRenovate", &UIManager::areaRenovate)
        .Field("areaRenovateBtn", &UIManager::areaRenovateBtn)
        .Field("NewAreaUnlock", &UIManager::NewAreaUnlock)
        .Field("NewAreaUnlockBtn", &UIManager::NewAreaUnlockBtn)
        .Field("giftRay1", &UIManager::giftRay1)
        .Field("giftRay2", &UIManager::giftRay2)
        .Field("btnReset", &UIManager::btnReset)
        .Field("DialogueAnimator", &UIManager::DialogueAnimator);
    type.Method("CompletionPopupClosed", &UIManager::CompletionPopupClosed)
        .Method("ShowTaskPanel", &UIManager::ShowTaskPanel)
        .Method("SubmitPlayerName", &UIManager::SubmitPlayerName)
        .Method("HideBamMeterScreen", &UIManager::HideBamMeterScreen)
        .Method("OnItemOptionSave", &UIManager::OnItemOptionSave)
        .Method("ShowPlayerNamePopup", &UIManager::ShowPlayerNamePopup)
        .Method("ShowBamMeterScreen2", &UIManager::ShowBamMeterScreen2)
        .Method("ResetProgress", &UIManager::ResetProgress)
        .Method("HideCutSceneBlack", &UIManager::HideCutSceneBlack)
        .Method("HideAreaRenovationUI", &UIManager::HideAreaRenovationUI)
        .Method("HideNewAreaUnlockUI", &UIManager::HideNewAreaUnlockUI);
}

namespace {

engine::Ref<engine::Object> Owner(UIManager& self) { return engine::Ref<engine::Object>(&self); }

} // namespace

// An unset or destroyed object is skipped, so callers need no check of their own and a scene may
// leave a panel out.
void UIManager::SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.Get())
        go->SetActive(shown);
}

// The show methods call this at each showing, so the button's action carries the data of the
// latest one. If the button is missing, the action is dropped.
void UIManager::ReplaceClick(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (engine::Button* b = button.Get())
        b->onClick.Set(Owner(*this), std::move(action));
}

void UIManager::Awake() { instance = engine::Ref<UIManager>(this); }

void UIManager::OnDestroy() {
    // Cleared only while it still points here: if another manager has since published itself in
    // Awake, destroying this one must not wipe that reference.
    if (instance.Get() == this)
        instance = nullptr;
}

void UIManager::Start() {
    RefreshUIValues();
    ReplaceClick(BtnOption1, [this] { OnItemOption(1); });
    ReplaceClick(BtnOption2, [this] { OnItemOption(2); });
    ReplaceClick(BtnOption3, [this] { OnItemOption(3); });
    ReplaceClick(BtnSave, [this] { OnItemOptionSave(); });
    ReplaceClick(btnReset, [this] { ResetProgress(); });
    ResetBamMeterBtn();
    // Comes last so that whatever the pre-scene opens finds the labels filled and the option
    // buttons already wired.
    if (GameFlowManager* flow = GameFlowManager::instance.Get())
        flow->PlayPreSceneForCurrentTask();
    else
        engine::Log::Error("UIManager: no GameFlowManager in the story scene; the story does not start");
}

void UIManager::RefreshUIValues() {
    if (engine::Text* coins = CoinText.Get())
        coins->SetText(std::to_string(GameFlowManager::GetCointCount()));
    // The label does not go below 1: a task index of 0 shows 1, while 7 shows 7.
    if (engine::Text* task = PlayBtnLevelNoText.Get())
        task->SetText(std::to_string(std::max(1, GameFlowManager::GetCurrentTaskIndex())));
}

void UIManager::ShowGamePlayUI() {
    // The meter button appears only if a row in the data has the stored meter index as its Id.
    // Without data it is hidden.
    bool meterShown = false;
    if (const ZLTData::ZLT_Data* data = GameFlowManager::Data()) {
        const int meter = GameFlowManager::GetBamMeterIndex();
        meterShown = std::any_of(data->BamMeters.begin(), data->BamMeters.end(),
                                 [meter](const ZLTData::Final::BamMeter& row) { return row.Id == meter; });
    }
    if (engine::Button* b = BamMeterBtn.Get())
        b->gameObject().SetActive(meterShown);
    SetShown(TopBar, true);
    SetShown(BottomBar, true);
}

// Hides more than ShowGamePlayUI brings back: the personal-life button and the task panel stay
// hidden until they are shown on their own.
void UIManager::HideGamePlayUI() {
    SetShown(TopBar, false);
    SetShown(BottomBar, false);
    if (engine::Button* b = BamMeterBtn.Get())
        b->gameObject().SetActive(false);
    if (engine::Button* b = PersonalLifeUIPopupButton.Get())
        b->gameObject().SetActive(false);
    SetShown(TaskPanel, false);
}

void UIManager::ShowHideGameplayUI(bool enabled) {
    if (enabled)
        ShowGamePlayUI();
    else
        HideGamePlayUI();
}

// Opening the dialogue also clears the gameplay UI, but closing it does not restore that UI; the
// caller has to do so.
void UIManager::ShowHideDialoguePanel(bool enabled) {
    if (enabled)
        HideGamePlayUI();
    SetShown(DialoguePanel, enabled);
}

void UIManager::ShowHideTaskPanel(bool enabled) { SetShown(TaskPanel, enabled); }

void UIManager::DialogPanelAnimatorState(bool enable) {
    // Looked up on the first call that needs it and then kept. A panel without an animator leaves
    // the reference null, so the next call looks again.
    if (!DialogueAnimator)
        if (engine::GameObject* panel = DialoguePanel.Get())
            DialogueAnimator = engine::Ref<engine::Animator>(panel->GetComponent<engine::Animator>());
    if (engine::Animator* animator = DialogueAnimator.Get())
        animator->SetEnabled(enable);
}

void UIManager::ShowHideCompletionPopup(bool enabled) { SetShown(CompletionPopup, enabled); }

// The action replaces any that is still waiting, even when enabled is false. In that case the
// popup is left as it is, whereas the one-argument form would hide it.
void UIManager::ShowHideCompletionPopup(bool enabled, std::function<void()> action) {
    OnCompletionPopupClosed = std::move(action);
    if (enabled)
        SetShown(CompletionPopup, true);
}

void UIManager::CompletionPopupClosed() {
    // Taken out first: the action may open the popup again with a new one.
    std::function<void()> action = std::exchange(OnCompletionPopupClosed, nullptr);
    if (action)
        action();
}

// Lets the player choose an option for an item, or settles the choice at once for a Repair item.
// Item and callback are stored before the branch because OnItemOptionSave runs the stored callback
// on both paths.
void UIManager::ShowOptionSelectionUi(TaskItemUpgration& item, std::function<void()> onDone) {
    CurrentTaskItem = engine::Ref<TaskItemUpgration>(item);
    OnOptionSelectionDone = std::move(onDone);
    if (item.itemType == TaskItemUpgration::ItemType::Repair) {
        // ExtraOption 0 gives choice 1, and ExtraOption 2 gives choice 0. The choice is set on the
        // item before the save step, so the callback already finds it there.
        const int choice = item.ExtraOption <= 0 ? 1 : 0;
        selectedIndex = choice;
        item.SetOptionIndex(choice);
        OnItemOptionSave();
        return;
    }
    // Buttons and icons count from 0 here, while OnItemOption gets numbers from 1: index 0 is
    // option 1. An item with two icons shows the first two buttons and hides the third.
    const engine::Ref<engine::Button> buttons[] = {BtnOption1, BtnOption2, BtnOption3};
    for (std::size_t i = 0; i < 3; ++i) {
        engine::Button* button = buttons[i].Get();
        if (!button)
            continue;
        const bool hasIcon = i < item.OptionIcons.size() && !item.OptionIcons[i].empty();
        // An option without an icon cannot be told from the others: it is not offered.
        button->gameObject().SetActive(hasIcon);
        // The item's `IconUiMaterial` names no engine material: the images keep their own.
        if (auto* image = button->GetComponent<engine::Image>(); image && hasIcon)
            image->SetSprite(item.OptionIcons[i]);
    }
    SetShown(OptionSelectionPopup, true);
    OptionSelectionUIActive = true;
    // Option 1 counts as selected until a button is pressed, so a save without a press still has a
    // number to pass on.
    selectedIndex = 1;
}

void UIManager::OnItemOption(int index) {
    selectedIndex = index;
    TaskItemUpgration* item = CurrentTaskItem.Get();
    if (!item)
        return;
    // The item is shown the number shifted by its ExtraOption: button 2 with ExtraOption 3
    // refreshes option 5. selectedIndex keeps the plain 2, which is what SaveOptionInPlayerData
    // hands over.
    item->ResfreshOptions(index + item->ExtraOption);
    engine::Log::Info(std::to_string(index));
    for (engine::Animator* animator : item->gameObject().GetComponentsInChildren<engine::Animator>(true)) {
        animator->SetEnabled(true);
        animator->SetBool("isHidden", true);
    }
}

// Closes the popup and lowers the flag before running the callback, so a callback that opens the
// next choice does not have it hidden again.
void UIManager::OnItemOptionSave() {
    SetShown(OptionSelectionPopup, false);
    OptionSelectionUIActive = false;
    if (OnOptionSelectionDone) {
        // Kept for a later save, as the original keeps its callback.
        std::function<void()> done = OnOptionSelectionDone;
        done();
    }
}

// OnItemOptionSave does not store the selected number itself. For an item chosen through the
// popup, this call passes it to SetOptionIndex.
void UIManager::SaveOptionInPlayerData() {
    if (TaskItemUpgration* item = CurrentTaskItem.Get())
        item->SetOptionIndex(selectedIndex);
}

void UIManager::ShowOptionSelectionPopup(TaskItemUpgration& /*item*/) {}

// Offers two ways on. OK keeps the gameplay UI hidden and runs onDone, which may be empty; the
// close and void buttons share one action that hides the popup and brings the gameplay UI back
// without running onDone.
void UIManager::ShowOutOfCoinsPopup(std::function<void()> onDone) {
    HideGamePlayUI();
    SetShown(OutOfCoinsUIPopup, true);
    ReplaceClick(OutOfCoinsUIPopupOkButton, [this, onDone] {
        HideGamePlayUI();
        if (onDone)
            onDone();
    });
    const auto closeAction = [this] {
        SetShown(OutOfCoinsUIPopup, false);
        ShowGamePlayUI();
    };
    ReplaceClick(OutOfCoinsUIPopupCloseButton, closeAction);
    ReplaceClick(OutOfCoinsUIPopupVoidButton, closeAction);
}

// Asks for a name only when none is stored. The flag is written on both branches, so right after
// the call it tells whether a name is still awaited.
void UIManager::ShowPlayerNamePopup() {
    if (GameFlowManager::GetPlayerName().empty()) {
        HideGamePlayUI();
        SetShown(DialoguePanel, false);
        SetShown(EnterNamePopUp, true);
        EnterNamePopupShown = true;
    } else {
        EnterNamePopupShown = false;
    }
}

void UIManager::UpdatePlayerName(engine::InputField& field) {
    // An empty entry changes nothing: the popup stays open and the flag keeps its value until a
    // name is submitted.
    if (field.text().empty())
        return;
    GameFlowManager::SetPlayerName(field.text());
    SetShown(EnterNamePopUp, false);
    EnterNamePopupShown = false;
    ShowGamePlayUI();
}

void UIManager::SubmitPlayerName() {
    engine::GameObject* popup = EnterNamePopUp.Get();
    // The field is searched for below the popup object. A missing popup and a missing field end in
    // the same error, with no name stored.
    engine::InputField* field = popup ? popup->GetComponentInChildren<engine::InputField>(true) : nullptr;
    if (!field) {
        engine::Log::Error("UIManager: the name entry has no input field");
        return;
    }
    UpdatePlayerName(*field);
}

void UIManager::HideBamMeterScreen() {
    SetShown(BamMeterDetailUI, false);
    BamMeterUIActive = false;
}

void UIManager::ResetBamMeterBtn() {
    bool shown = false;
    if (const ZLTData::ZLT_Data* data = GameFlowManager::Data()) {
        const int meter = GameFlowManager::GetBamMeterIndex();
        shown =
            std::any_of(data->BamMeters.begin(), data->BamMeters.end(), [meter](const ZLTData::Final::BamMeter& row) {
                return row.StartTask >= meter && meter >= row.EndTask;
            });
    }
    // The click is wired even when the button is hidden, so ShowGamePlayUI can later bring it back
    // just by activating it.
    if (engine::Button* b = BamMeterBtn.Get()) {
        b->gameObject().SetActive(shown);
        b->onClick.Set(Owner(*this), [this] { ShowBamMeterScreen2(); });
    }
}

void UIManager::ShowBamMeterScreen2() {
    const ZLTData::ZLT_Data* data = GameFlowManager::Data();
    if (!data)
        return;
    const int meter = GameFlowManager::GetBamMeterIndex();
    // The first row whose Id equals the stored index is opened. If none matches, the screen is
    // left as it was.
    for (const ZLTData::Final::BamMeter& row : data->BamMeters)
        if (row.Id == meter) {
            ShowBamMeterScreen(row);
            return;
        }
}

// Opens the detail screen for one row and rebuilds its list with an entry for each meter in the
// data. The final call to ResetBamMeterBtn then sets the meter button's visibility and click
// again.
void UIManager::ShowBamMeterScreen(const ZLTData::Final::BamMeter& row) {
    BamMeterUIActive = true;
    SetShown(BamMeterDetailUI, true);
    if (engine::Text* heading = BamMeterDetailHeading.Get())
        heading->SetText(row.Title);
    // Copied out because the click runs after this method has returned, when the row passed in may
    // no longer exist.
    const int rowId = row.Id;
    ReplaceClick(BamMeterDetailButton, [this, rowId] {
        GameFlowManager::SetBamMeterIndex(rowId);
        if (engine::Button* b = BamMeterBtn.Get())
            b->gameObject().SetActive(true);
    });
    if (engine::Transform* content = BamMeterDetailScrollContent.Get()) {
        while (content->childCount() > 0) {
            engine::GameObject& child = content->GetChild(content->childCount() - 1).gameObject();
            // Detaching lowers childCount at once, which ends the loop even if Destroy takes
            // effect later. It also keeps old entries from standing among the new ones.
            child.transform().SetParent(nullptr, true);
            engine::Destroy(child);
        }
        const engine::GameObject* rowTemplate = BamMeterDetailItemButtonTemplate.Get();
        const ZLTData::ZLT_Data* data = GameFlowManager::Data();
        if (rowTemplate && data) {
            for (const ZLTData::Final::BamMeter& other : data->BamMeters) {
                engine::GameObject& made = engine::Instantiate(*rowTemplate, *content);
                made.SetActive(true);
                if (auto* label = made.GetComponentInChildren<engine::Text>(true)) {
                    label->SetText(other.Title);
                    // The entry of the opened row is drawn blue and the others grey, matched by Id
                    // because titles might repeat.
                    label->SetColor(other.Id == row.Id ? engine::Color(0, 0, 1, 1)
                                                       : engine::Color(0.5f, 0.5f, 0.5f, 1));
                }
                if (auto* button = made.GetComponent<engine::Button>()) {
                    const std::string title = other.Title;
                    button->onClick.Set(Owner(*this), [title] { engine::Log::Info(title + " Clicked"); });
                }
            }
        }
    }
    ResetBamMeterBtn();
}

void UIManager::ShowPersonalLifeUIPopup(const ZLTData::Final::PersonalLife& event) {
    PersonalLifeUIActive = true;
    if (engine::Text* title = txtPersonalLifeTitle.Get())
        title->SetText(event.Title);
    // Ids count from 1 and pictures from 0: event 3 takes picture 2. An id of 0 or one beyond the
    // list logs an error and keeps the previous picture, but the popup still opens.
    const int picture = event.Id - 1;
    if (engine::Image* gift = imgPersonalLifeGift.Get()) {
        if (picture >= 0 && picture < static_cast<int>(imgPersonalLifeGifts.size()))
            gift->SetSprite(imgPersonalLifeGifts[static_cast<std::size_t>(picture)]);
        else
            engine::Log::Error("UIManager: no gift picture for personal-life event " + std::to_string(event.Id));
    }
    if (engine::Button* b = PersonalLifeUIPopupButton.Get())
        b->gameObject().SetActive(true);
    SetShown(PersonalLifeUIPopup, true);
    // The click opens the sticker board later, so it captures its own copy of the event; the
    // caller's reference may be gone by then.
    const ZLTData::Final::PersonalLife copy = event;
    ReplaceClick(PersonalLifeUIPopupButton, [this, copy] { ShowPersonalLifeUIStickerBoard(copy); });
}

void UIManager::ShowPersonalLifeUIStickerBoard(const ZLTData::Final::PersonalLife& event) {
    // The board is reused, and an earlier event may have filled more places, so each one is hidden
    // before the new set is shown.
    for (const engine::Ref<engine::Animator>& place : AchivementImg)
        if (engine::Animator* a = place.Get())
            a->gameObject().SetActive(false);
    SetShown(PersonalLifeUIStickerBoard, true);
    // BoardPosition acts as a count, capped at the number of places. With 5 places, position 3
    // shows indices 0 to 2, position 9 shows all five, and 0 or less shows none.
    const int filled = std::min(event.BoardPosition, static_cast<int>(AchivementImg.size()));
    for (int i = 0; i < filled; ++i)
        if (engine::Animator* a = AchivementImg[static_cast<std::size_t>(i)].Get())
            a->gameObject().SetActive(true);
    // Only the place just reached has its animator switched on: position 3 means index 2. A
    // position past the last place fills the board without starting an animator.
    if (event.BoardPosition >= 1 && event.BoardPosition <= static_cast<int>(AchivementImg.size()))
        if (engine::Animator* a = AchivementImg[static_cast<std::size_t>(event.BoardPosition - 1)].Get())
            a->SetEnabled(true);
    // PersonalLifeUIActive was raised when the popup opened and drops when the board is closed, so
    // it covers both screens.
    ReplaceClick(PersonalLifeUIBoardButton, [this] {
        SetShown(PersonalLifeUIStickerBoard, false);
        PersonalLifeUIActive = false;
    });
}

void UIManager::ShowTMStartPopup() {
    TMStartPopupShown = true;
    SetShown(TMStartPopup, true);
    // The same click hides the popup and lowers the flag, so code that polls TMStartPopupShown
    // sees it fall when the player closes the popup.
    ReplaceClick(TMStartCloseBtn, [this] {
        SetShown(TMStartPopup, false);
        TMStartPopupShown = false;
    });
}

void UIManager::ShowTimeManagmentRewards(int served, int left, int score, std::function<void()> onFinish) {
    const auto put = [](const engine::Ref<engine::Text>& label, int value) {
        if (engine::Text* t = label.Get())
            t->SetText(std::to_string(value));
    };
    put(TmServedText, served);
    put(TmLeftText, left);
    put(TmScoreText, score);
    SetShown(TmCompletionCard, true);
    // Run once: a second press before the next showing finds nothing to run.
    auto pending = std::make_shared<std::function<void()>>(std::move(onFinish));
    ReplaceClick(TmCompletionBtn, [this, pending] {
        // The card is hidden before finish runs, so finish may show it again without this click
        // hiding it afterwards.
        SetShown(TmCompletionCard, false);
        const std::function<void()> finish = std::exchange(*pending, nullptr);
        if (finish)
            finish();
    });
}

void UIManager::ShowCutSceneBlack(bool /*InOut*/) {
    if (engine::Animator* curtain = CutSceneBlack.Get()) {
        // As the last sibling the curtain is drawn over the other children of its parent.
        curtain->transform().SetAsLastSibling();
        curtain->gameObject().SetActive(true);
    }
    CutSceneBlackCompleted = false;
}

void UIManager::HideCutSceneBlack() {
    if (engine::Animator* curtain = CutSceneBlack.Get()) {
        // Both triggers are cleared while the curtain is still active; one left pending could fire
        // the next time it is shown.
        curtain->ResetTrigger("InOut");
        curtain->ResetTrigger("OutOnly");
    }
    CutSceneBlackCompleted = false;
    if (engine::Animator* curtain = CutSceneBlack.Get())
        curtain->gameObject().SetActive(false);
}

void UIManager::ShowIntervalUI(const std::string& title) {
    if (engine::Text* text = IntervalText.Get())
        text->SetText(title);
    SetShown(IntervalUI, true);
}

// Asks the card itself instead of keeping a flag, so the answer holds however the card was hidden.
// A missing card counts as not shown.
bool UIManager::IntervalUIShown() const {
    const engine::GameObject* card = IntervalUI.Get();
    return card && card->activeSelf();
}

void UIManager::showAreaRenovationUI() {
    SetShown(areaRenovate, true);
    // The button calls the same method that is registered by name, so the flag falls on either
    // route.
    ReplaceClick(areaRenovateBtn, [this] { HideAreaRenovationUI(); });
    areaRenovationUIActive = true;
}

void UIManager::HideAreaRenovationUI() {
    SetShown(areaRenovate, false);
    areaRenovationUIActive = false;
}

// Works like the renovation screen but with its own object, button and flag, so showing or closing
// one leaves the other alone.
void UIManager::showNewAreaUnlockUI() {
    SetShown(NewAreaUnlock, true);
    ReplaceClick(NewAreaUnlockBtn, [this] { HideNewAreaUnlockUI(); });
    NewAreaUnlockUIActive = true;
}

void UIManager::HideNewAreaUnlockUI() {
    SetShown(NewAreaUnlock, false);
    NewAreaUnlockUIActive = false;
}

void UIManager::PlayStar() {
    engine::GameObject* star = StarAnimation.Get();
    // Without a star object the routine does not start either, so no coin sound is heard.
    if (!star)
        return;
    star->SetActive(true);
    if (auto* animator = star->GetComponent<engine::Animator>())
        animator->SetEnabled(true);
    StartCoroutine(StarRoutine());
}

// Plays the sound at once and hides the star after kStarTime. SetShown tests the reference after
// the wait, in case the star has been destroyed meanwhile.
engine::Routine UIManager::StarRoutine() {
    AudioAssistant::Shot("Main/Coin");
    co_yield engine::WaitForSeconds(kStarTime);
    SetShown(StarAnimation, false);
}

// Clears the stored progress and loads scene 0. A controller does the clearing through ResetStory;
// without one, the user data is deleted directly.
void UIManager::ResetProgress() {
    if (GameFlowManager* flow = GameFlowManager::instance.Get())
        flow->ResetStory();
    else
        UserDataHandler::DeleteAll();
    // Saved before the load is requested, so the cleared state is written before the new scene can
    // read it.
    UserDataHandler::Save();
    engine::SceneManager::LoadSceneAsync(0);
}
