/*
 * Fills one level button from the current user's scores and turns a press into a level selection.
 * `level` must be set before `Initialize`, which writes the number and stars from it and binds the
 * click. The lock is a separate step through `SetUnlocked`, so initializing again leaves it as it
 * was. A best score above 0 is what counts as passed throughout.
 */
#include "match/Features/LevelMap/LevelButton.h"

#include "engine/data/FieldCodec.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "match/LevelAssistant.h"
#include "profile/Profile/CurrentUser.h"

#include <string>

ENGINE_REGISTER(LevelButton) {
    type.Field("level", &LevelButton::level)
        .Field("stars", &LevelButton::stars)
        .Field("NormalImg", &LevelButton::NormalImg)
        .Field("_lockimg", &LevelButton::_lockimg)
        .Field("levelNumber", &LevelButton::levelNumber)
        .Field("levelNumberUI", &LevelButton::levelNumberUI)
        .Field("UiButton", &LevelButton::UiButton);
    type.Method("OnClick", &LevelButton::OnClick);
    type.Method("OnBtnClick", &LevelButton::OnBtnClick);
}

namespace {

// Without a user every level reads as unplayed.
int BestScore(int level) {
    const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
    return user ? user->GetScore(level) : 0;
}

} // namespace

void LevelButton::SetUnlocked(bool value) {
    // Button and lock image are optional; the flag is stored either way, so `IsUnlocked` answers
    // without them.
    if (engine::Button* button = UiButton.Get())
        button->SetInteractable(value);
    if (engine::Image* lock = _lockimg.Get())
        lock->gameObject().SetActive(!value);
    __isUnlocked = value;
}

void LevelButton::Initialize() {
    if (engine::Text* label = stars.Get()) {
        // One asterisk per star: "***" for a passed level, an empty text otherwise.
        label->SetText(std::string(static_cast<std::size_t>(HowManyStars(level)), '*'));
        label->gameObject().SetActive(true);
    }
    const std::string number = std::to_string(level);
    if (engine::Text* text = levelNumber.Get())
        text->SetText(number);
    if (engine::Text* text = levelNumberUI.Get())
        text->SetText(number);
    // The grid initializes every button in every frame: a binding that is still the button's
    // only listener is kept rather than made again.
    if (engine::Button* button = UiButton.Get()) {
        // Both tests are needed: another button may have been assigned, or the listeners of the
        // same button may have changed. The token and the handle are updated together so they
        // describe one binding.
        if (clickButton != UiButton.GetHandle() || !button->onClick.HoldsOnly(clickToken)) {
            clickToken = button->onClick.Set(*this, &LevelButton::OnClick);
            clickButton = UiButton.GetHandle();
        }
    }
}

void LevelButton::OnClick() { LevelAssistant::SelectDesign(level); }

void LevelButton::OnBtnClick() { LevelAssistant::SelectDesign(level); }

int LevelButton::HowManyStars(int level) { return BestScore(level) > 0 ? 3 : 0; }

bool LevelButton::IsLocked(int /*level*/) { return false; }

// With scores on levels 1 and 2 only, this is true for 3 and false for 2 and 4. Level 1 is tested
// by number, so no score is looked up for a level 0.
bool LevelButton::IsItCurrentLevel(int level) {
    if (BestScore(level) > 0)
        return false;
    return level == 1 || BestScore(level - 1) > 0;
}
