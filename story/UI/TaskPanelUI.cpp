/*
 * Builds the task panel from the state of GameFlowManager and closes it after a wait. Enabling the
 * panel runs Populate, which reads the quest and its next tasks, writes the heading and progress,
 * and replaces the old rows with copies of the template. OnCloseBtn starts Close, which hides the
 * panel and then reports the story idle.
 */
#include "story/UI/TaskPanelUI.h"

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Instantiate.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "story/Controller/GameFlowManager.h"
#include "story/UI/TaskItemUI.h"

#include <string>

ENGINE_REGISTER(TaskPanelUI) {
    type.Field("DayText", &TaskPanelUI::DayText)
        .Field("DayProgressFill", &TaskPanelUI::DayProgressFill)
        .Field("currentArea", &TaskPanelUI::currentArea)
        .Field("TaskParent", &TaskPanelUI::TaskParent)
        .Field("TaskTemplate", &TaskPanelUI::TaskTemplate)
        .Field("CoinFlyTarget", &TaskPanelUI::CoinFlyTarget);
    type.Method("OnCloseBtn", &TaskPanelUI::OnCloseBtn);
}

void TaskPanelUI::OnEnable() { Populate(); }

void TaskPanelUI::Populate() {
    GameFlowManager* flow = GameFlowManager::instance.Get();
    Quest = flow ? flow->GetCurrentQuest() : std::nullopt;
    // Quest holds a value only if flow was found, so testing Quest alone also guards the calls
    // through flow here and at the progress fill.
    Tasks = Quest ? flow->GetNextTasks(*Quest, 1) : std::vector<ZLTData::Final::Task>{};
    if (engine::Text* day = DayText.Get())
        day->SetText(Quest ? "Area " + std::to_string(Quest->Order) : std::string());
    if (engine::Image* fill = DayProgressFill.Get())
        fill->SetFillAmount(Quest ? flow->QuestProgress(*Quest) : 0.0f);
    engine::Transform* parent = TaskParent.Get();
    if (!parent)
        return;
    while (parent->childCount() > 0) {
        engine::GameObject& row = parent->GetChild(parent->childCount() - 1).gameObject();
        // The loop runs on childCount, so each row is detached first; the count then falls even if
        // Destroy removes the object later.
        row.transform().SetParent(nullptr, true);
        engine::Destroy(row);
    }
    const engine::GameObject* rowTemplate = TaskTemplate.Get();
    if (!rowTemplate) {
        engine::Log::Error("TaskPanelUI: no row template; the panel shows no task");
        return;
    }
    for (const ZLTData::Final::Task& task : Tasks) {
        engine::GameObject& row = engine::Instantiate(*rowTemplate, *parent);
        // Switched on explicitly, so the template itself can stay inactive.
        row.SetActive(true);
        if (TaskItemUI* ui = row.GetComponent<TaskItemUI>())
            ui->PopulateData(task, *this, CoinFlyTarget);
        else
            engine::Log::Error("TaskPanelUI: the row template carries no TaskItemUI");
    }
}

void TaskPanelUI::OnCloseBtn() {
    if (auto* animator = GetComponent<engine::Animator>())
        animator->SetBool("isHidden", false);
    StartCoroutine(Close());
}

engine::Routine TaskPanelUI::Close() {
    // The panel stays active during the wait, and GameIdeling is raised only after it is hidden.
    // Without a controller the panel still closes.
    co_yield engine::WaitForSeconds(kCloseWait);
    gameObject().SetActive(false);
    if (GameFlowManager* flow = GameFlowManager::instance.Get())
        flow->GameIdeling = true;
}
