#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/Object.h"
#include "engine/runtime/Ref.h"

#include "match/Features/LevelMap/IMapButton.h"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

/// One level of the level grid: its number, its stars from the profile and its lock. Pressing it
/// selects the level, which opens the selected-level popup.
class LevelButton : public IMapButton {
    ENGINE_OBJECT(LevelButton, IMapButton)

public:
    LevelButton() = default;

    int level = 1;
    engine::Ref<engine::Text> stars; // the level's stars as text; may be unset
    engine::Ref<engine::Image> NormalImg;
    engine::Ref<engine::Image> _lockimg; // shown while locked
    engine::Ref<engine::Text> levelNumber;
    engine::Ref<engine::Text> levelNumberUI;
    engine::Ref<engine::Button> UiButton;
    inline static const int totalColors = 2000;

    bool IsUnlocked() const { return __isUnlocked; }
    /// The button takes clicks exactly when unlocked; the lock image shows exactly when locked.
    void SetUnlocked(bool value);

    void Start() override { Initialize(); }
    /// Writes the level number and stars, and makes the button call `OnClick`.
    void Initialize();
    void OnClick() override;
    void OnBtnClick();

    /// 3 when the profile has a best score above 0 on the level, else 0.
    static int HowManyStars(int level);
    static bool IsLocked(int level);
    /// True when the level has no best score and is level 1 or follows a level with one.
    static bool IsItCurrentLevel(int level);

private:
    bool __isUnlocked = false;
    // The listener `Initialize` put on `UiButton`'s onClick, and that button.
    engine::EventToken clickToken = engine::kNoEventToken;
    engine::ObjectHandle clickButton;
};
