#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "story/Data/ZLT_Data.h"

#include <optional>
#include <vector>

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
} // namespace engine

/// The task panel: the area heading, the quest's progress fill and one row per task of the
/// current window, rebuilt each time the panel is shown. Closing it (its close control calls
/// `OnCloseBtn`) is what makes the story idle.
class TaskPanelUI : public engine::Behaviour {
    ENGINE_OBJECT(TaskPanelUI, engine::Behaviour)

public:
    static constexpr float kCloseWait = 1.0f; // game time, close control to hidden panel

    TaskPanelUI() = default;

    engine::Ref<engine::Text> DayText;            // "Area " and the quest's Order
    engine::Ref<engine::Image> DayProgressFill;   // fill amount: the quest's progress
    engine::Ref<engine::Text> currentArea;        // not used
    engine::Ref<engine::Transform> TaskParent;    // container of the rows
    engine::Ref<engine::GameObject> TaskTemplate; // row template carrying TaskItemUI
    engine::Ref<engine::RectTransform> CoinFlyTarget;
    std::optional<ZLTData::QuestItem> Quest; // shown; none without a current quest
    std::vector<ZLTData::Final::Task> Tasks; // shown

    void OnEnable() override;
    /// Rebuilds the rows from the controller's current quest and task.
    void Populate();
    void OnCloseBtn();

private:
    engine::Routine Close();
};
