#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class ScrollRect;
class Text;
class Transform;
} // namespace engine

class LevelButton;

/// The level list as pages of level buttons with next and previous. The buttons are made once,
/// from `LevelButtonUI` under the scroll view's content, and take their lock from the profile
/// every frame.
class LevelGridUI : public engine::Behaviour {
    ENGINE_OBJECT(LevelGridUI, engine::Behaviour)

public:
    LevelGridUI() = default;

    /// The first grid created while none lives.
    inline static engine::Ref<LevelGridUI> instance;

    engine::Ref<engine::GameObject> LevelButtonUI; // the button template
    engine::Ref<engine::Button> BtnNext;
    engine::Ref<engine::Button> BtnPrevious;
    engine::Ref<engine::Text> LevelTitle;
    engine::Ref<engine::ScrollRect> scrollRect;
    bool _islocked = false; // set by the next-level action
    engine::Ref<engine::Transform> content;
    std::vector<engine::Ref<LevelButton>> levelButtons; // one per position on a page
    int totalLevels = 0;
    int pageNo = 1;
    int pageSize = 100;

    void Awake() override;
    void OnDestroy() override;
    /// Binds next and previous; the page is built once the level count is read.
    void Start() override;
    void Update() override;

    /// Builds the grid for `levelCount` levels on page 1, clearing the content first.
    void Setup(int levelCount);
    void RefreshPage(bool firstTime);
    void OnNext();
    void OnPrevious();

    /// Pages needed for every level (the last one may be part full); 0 without levels.
    int pages() const;
    /// "first-last" of the current page; "" without levels.
    std::string title() const;
    bool built() const { return isBuilt; }

private:
    void BuildWhenCounted();

    bool isBuilt = false;
};
