/*
 * Publishes the measurements of the rectangle that the camera fits the board into. Enabling an
 * area makes it `main` before the camera refits, so the refit finds this area and not an earlier
 * one.
 */
#include "board/FieldArea.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include "board/GameCamera.h"

ENGINE_REGISTER(FieldArea) {}

FieldArea* FieldArea::Main() {
    if (FieldArea* area = main.Get())
        return area;
    // The area found here is not stored in `main`, so the search is repeated on later calls until
    // an area is enabled.
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        if (FieldArea* found = root->GetComponentInChildren<FieldArea>())
            return found;
    return nullptr;
}

// The rectangle is taken before the first enable as well, so the first measurement, which runs
// before any Start, already has it.
void FieldArea::Awake() { rect = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>()); }

void FieldArea::Start() {
    rect = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
    if (auto* image = GetComponent<engine::Image>())
        image->SetEnabled(false);
}

void FieldArea::OnEnable() {
    main = engine::Ref<FieldArea>(*this);
    UpdateParameters();
    if (GameCamera* camera = GameCamera::main.Get())
        camera->OnScreenResize();
}

void FieldArea::UpdateParameters() {
    const engine::RectTransform* own = rect.Get();
    if (!own)
        return;
    // The three values are taken together because the camera uses their ratios: a field 800 wide
    // in a parent 1000 wide gives 1000 / 800 = 1.25.
    position = own->anchoredPosition();
    screen_size = own->parentRect().size();
    size = own->rect().size();
}
