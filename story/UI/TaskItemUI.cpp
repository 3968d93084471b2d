/*
 * Fills one task row and handles its payment. PopulateData stores the task and its panel, writes
 * the labels, looks up the scene item and wires the button to OnDoIT. OnDoIT works from that
 * stored task, so the row must be filled first; it either opens the out-of-coins popup or takes
 * the coins and hands task and panel to GameFlowManager.
 */
#include "story/UI/TaskItemUI.h"

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "story/Controller/GameFlowManager.h"
#include "story/Items/TaskItemUpgration.h"
#include "story/UI/SparkAnimation.h"
#include "story/UI/TaskPanelUI.h"
#include "story/UI/UIManager.h"

#include <string>

ENGINE_REGISTER(TaskItemUI) {
    type.Field("TaskIcon", &TaskItemUI::TaskIcon)
        .Field("TaskText", &TaskItemUI::TaskText)
        .Field("DoItBtn", &TaskItemUI::DoItBtn)
        .Field("CoinCountText", &TaskItemUI::CoinCountText)
        .Field("anim", &TaskItemUI::anim)
        .Field("sparkele", &TaskItemUI::sparkele)
        .Field("coinAnim", &TaskItemUI::coinAnim);
    type.Method("OnDoIT", &TaskItemUI::OnDoIT).Method("OpenSparkle", &TaskItemUI::OpenSparkle);
}

void TaskItemUI::PopulateData(const ZLTData::Final::Task& item, TaskPanelUI& panel,
                              engine::Ref<engine::RectTransform> target) {
    taskData = item;
    taskPanelUI = engine::Ref<TaskPanelUI>(panel);
    const GameFlowManager* flow = GameFlowManager::instance.Get();
    // Without a controller the label shows 0, but OnDoIT refuses to pay in that state and asks for
    // the price again when pressed.
    const int price = flow ? flow->TaskPrice(item) : 0;
    if (engine::Text* coins = CoinCountText.Get())
        coins->SetText(std::to_string(price));
    if (engine::Button* button = DoItBtn.Get())
        button->onClick.Set(engine::Ref<engine::Object>(this), [this] { OnDoIT(); });
    engine::Log::Info(item.ExtraInfo);
    if (engine::Text* text = TaskText.Get())
        text->SetText(item.Description);
    // Cleared before the search so that a row filled a second time does not keep the item of its
    // earlier task. The first live item with a matching id wins.
    taskItemUpgration = nullptr;
    for (const engine::Ref<TaskItemUpgration>& ref : TaskItemUpgration::AllItemsInGame)
        if (TaskItemUpgration* candidate = ref.Get(); candidate && candidate->id == item.ExtraInfo) {
            taskItemUpgration = ref;
            break;
        }
    if (engine::Image* icon = TaskIcon.Get()) {
        const TaskItemUpgration* found = taskItemUpgration.Get();
        const bool hasIcon = found && !found->OptionIcons.empty() && !found->OptionIcons.front().empty();
        icon->gameObject().SetActive(hasIcon);
        if (hasIcon)
            icon->SetSprite(found->OptionIcons.front());
    }
    if (SparkAnimation* spark = anim.Get())
        spark->target = target;
}

void TaskItemUI::OnDoIT() {
    GameFlowManager* flow = GameFlowManager::instance.Get();
    UIManager* ui = UIManager::instance.Get();
    if (!flow || !ui || !taskData) {
        engine::Log::Error("TaskItemUI: no controller, screen or task; nothing is paid");
        return;
    }
    const int price = flow->TaskPrice(*taskData);
    const int balance = GameFlowManager::GetCointCount();
    if (balance < price) {
        // The popup's button may be pressed much later, so the callback holds a reference it can
        // test instead of the raw pointer.
        const engine::Ref<GameFlowManager> controller(flow);
        ui->ShowOutOfCoinsPopup([controller] {
            if (GameFlowManager* f = controller.Get())
                f->StartMatch3();
        });
        return;
    }
    if (engine::Animator* coins = coinAnim.Get())
        coins->SetEnabled(true);
    // The new balance is stored before RefreshUIValues, which reads it back for the coin label. A
    // balance equal to the price is enough: 5 coins at price 5 leave 0.
    GameFlowManager::SetCointCount(balance - price);
    ui->RefreshUIValues();
    ui->PlayStar();
    // Switched off before the task is carried out, so a second press cannot pay twice.
    if (engine::Button* button = DoItBtn.Get())
        button->SetInteractable(false);
    flow->CarryOutPaidTask(*taskData, taskPanelUI);
}

void TaskItemUI::OpenSparkle() {
    if (engine::GameObject* sparkle = sparkele.Get())
        sparkle->SetActive(true);
}
