#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include "story/Data/ZLT_Data.h"

#include <optional>

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace engine

class SparkAnimation;
class TaskItemUpgration;
class TaskPanelUI;

/// One row of the task panel: icon, description, price and the do-it button that pays.
class TaskItemUI : public engine::Behaviour {
    ENGINE_OBJECT(TaskItemUI, engine::Behaviour)

public:
    TaskItemUI() = default;

    engine::Ref<engine::Image> TaskIcon;
    engine::Ref<engine::Text> TaskText;
    engine::Ref<engine::Button> DoItBtn;
    engine::Ref<engine::Text> CoinCountText;
    engine::Ref<SparkAnimation> anim;             // the row's coin spark; may be null
    std::optional<ZLTData::Final::Task> taskData; // none until filled
    engine::Ref<engine::GameObject> sparkele;
    engine::Ref<engine::Animator> coinAnim; // switched on by a payment
    engine::Ref<TaskPanelUI> taskPanelUI;
    engine::Ref<TaskItemUpgration> taskItemUpgration; // the task's item; null when not in the scene

    void PopulateData(const ZLTData::Final::Task& item, TaskPanelUI& panel, engine::Ref<engine::RectTransform> target);
    /// Pays for the task, or opens the out-of-coins popup when "COIN" is below the price.
    void OnDoIT();
    void OpenSparkle();
};
