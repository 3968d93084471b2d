/*
 * Shows the levels page by page on one reused set of buttons. `Awake`, `Start` and `Update` all
 * try to build the grid until a level assistant exists; `Setup` then empties the content and
 * creates the buttons of page 1. From then on `Update` refreshes the page every frame, renumbering
 * the same buttons and reading the user's scores again, so new progress appears without a
 * notification. `pageNo` counts from 1, and the two paging methods wrap it around.
 */
#include "match/Features/LevelMap/LevelGridUI.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Resources.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include "match/Features/LevelMap/LevelButton.h"
#include "match/LevelAssistant.h"
#include "profile/Profile/CurrentUser.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

ENGINE_REGISTER(LevelGridUI) {
    type.Field("LevelButtonUI", &LevelGridUI::LevelButtonUI)
        .Field("BtnNext", &LevelGridUI::BtnNext)
        .Field("BtnPrevious", &LevelGridUI::BtnPrevious)
        .Field("LevelTitle", &LevelGridUI::LevelTitle)
        .Field("scrollRect", &LevelGridUI::scrollRect)
        .Field("content", &LevelGridUI::content)
        .Field("pageSize", &LevelGridUI::pageSize);
    type.Method("OnNext", &LevelGridUI::OnNext);
    type.Method("OnPrevious", &LevelGridUI::OnPrevious);
}

namespace {

int BestScore(int level) {
    const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
    return user ? user->GetScore(level) : 0;
}

// Level 1 without a user, so the first level is open even then.
int CurrentLevel() {
    const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
    return user ? user->level() : 1;
}

} // namespace

// The first grid to wake becomes `instance`; a later one leaves it in place while it is set.
void LevelGridUI::Awake() {
    if (!instance)
        instance = this;
    // The list page opens once the level count is read, so the grid is whole when it shows.
    BuildWhenCounted();
}

// Only the grid that holds `instance` clears it, so destroying another one does not unset it.
void LevelGridUI::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

void LevelGridUI::Start() {
    if (engine::Button* next = BtnNext.Get())
        next->onClick.Set(*this, &LevelGridUI::OnNext);
    if (engine::Button* previous = BtnPrevious.Get())
        previous->onClick.Set(*this, &LevelGridUI::OnPrevious);
    BuildWhenCounted();
}

void LevelGridUI::Update() {
    // Refreshing does not create buttons, it only updates the ones `Setup` made.
    if (isBuilt) {
        RefreshPage(false);
        return;
    }
    BuildWhenCounted();
}

void LevelGridUI::BuildWhenCounted() {
    // The level assistant reads the count one frame after the scene starts, while the list
    // page already shows; the grid reads the same resource at once so its buttons are there
    // from the start (the assistant's own read, and its error when the resource is missing,
    // stay as they are).
    const LevelAssistant* levels = LevelAssistant::instance.Get();
    // Without an assistant nothing is marked as built, so `Update` tries again in the next frame.
    if (isBuilt || !levels)
        return;
    if (levels->loaded()) {
        Setup(levels->LevelCount);
        return;
    }
    const std::optional<std::string> text = engine::Resources::LoadText(LevelAssistant::kCountResource);
    // A missing resource gives the default count. `Setup` marks the grid as built, so this count
    // stands and the assistant's later read does not rebuild it.
    Setup(text ? LevelAssistant::ParseCount(*text) : LevelAssistant::kDefaultCount);
}

void LevelGridUI::Setup(int levelCount) {
    // A scroll rect with a content of its own takes precedence over the `content` field.
    if (engine::ScrollRect* scroll = scrollRect.Get())
        if (engine::RectTransform* inner = scroll->content.Get())
            content = &inner->transform();
    // A negative count becomes 0. The page never holds more than the levels there are: 5 levels
    // with a page size of 20 give a page size of 5 and the title "1-5".
    totalLevels = std::max(levelCount, 0);
    if (totalLevels < pageSize)
        pageSize = totalLevels;
    if (engine::Transform* parent = content.Get()) {
        // The children are collected first, so destroying them cannot disturb the walk over the
        // parent's child indices.
        std::vector<engine::GameObject*> children;
        for (int i = 0; i < parent->childCount(); ++i)
            children.push_back(&parent->GetChild(i).gameObject());
        for (engine::GameObject* child : children)
            engine::Destroy(*child);
    }
    // Dropping the old references makes the refresh below create new buttons rather than reuse
    // destroyed ones.
    levelButtons.clear();
    pageNo = 1;
    isBuilt = true;
    RefreshPage(true);
}

int LevelGridUI::pages() const {
    // A page size of 0, as with no levels, means no pages and keeps the division below valid. The
    // division rounds up: 45 levels at 20 per page give (45 + 19) / 20 = 3.
    if (pageSize <= 0)
        return 0;
    return (totalLevels + pageSize - 1) / pageSize;
}

std::string LevelGridUI::title() const {
    if (pageSize <= 0)
        return "";
    // Page 2 with 20 levels per page starts at 20 * 1 + 1, which makes the title "21-40".
    const int first = pageSize * (pageNo - 1) + 1;
    return std::to_string(first) + "-" + std::to_string(pageNo * pageSize);
}

// `i` is the button's place on the page and `n` the level it stands for now. Buttons are created
// only when `firstTime` is set. That is enough for later pages, because `Setup` keeps the page
// size within the level count and page 1 is therefore full.
void LevelGridUI::RefreshPage(bool firstTime) {
    if (engine::Text* text = LevelTitle.Get())
        text->SetText(title());
    const int first = pageSize * (pageNo - 1) + 1;
    const int current = CurrentLevel();
    int highestPassed = 0;
    for (int i = 0; i < pageSize; ++i) {
        const int n = first + i;
        const bool exists = n >= 1 && n <= totalLevels;
        LevelButton* button = i < static_cast<int>(levelButtons.size()) ? levelButtons[i].Get() : nullptr;
        // On a short last page the spare buttons are switched off but kept: with 45 levels at 20
        // per page, page 3 uses the first 5. They come back on when a fuller page is shown.
        if (!exists) {
            if (button)
                button->gameObject().SetActive(false);
            continue;
        }
        if (!button && firstTime) {
            const engine::GameObject* source = LevelButtonUI.Get();
            engine::Transform* parent = content.Get();
            if (!source || !parent) {
                engine::Log::Error("LevelGridUI: the button template or the content is missing");
                return;
            }
            engine::GameObject& copy = engine::Instantiate(*source, *parent);
            button = copy.GetComponent<LevelButton>();
            if (!button) {
                engine::Log::Error("LevelGridUI: the button template has no LevelButton");
                return;
            }
            levelButtons.emplace_back(button);
        }
        if (!button)
            continue;
        // The level must be set before `Initialize`, which derives the number and stars from it.
        button->level = n;
        // Named after its level, so a button can be found by name.
        button->gameObject().SetName("Level" + std::to_string(n));
        button->gameObject().SetActive(true);
        button->Initialize();
        const bool passed = BestScore(n) > 0;
        // Levels are visited in rising order, so the last passed one is the highest on this page,
        // even with gaps: passing 1, 2 and 4 gives 4.
        if (passed)
            highestPassed = n;
        button->SetUnlocked((n == 1 && pageNo == 1) || passed || n == current);
    }
    // `highestPassed` knows only the page just walked, so the step below is limited to page 1.
    if (pageNo != 1)
        return;
    // The next level to play stays open on the first page.
    for (const engine::Ref<LevelButton>& ref : levelButtons) {
        LevelButton* button = ref.Get();
        if (!button || !button->gameObject().activeSelf())
            continue;
        // With levels 1 to 3 passed this opens level 4. With none passed `highestPassed` is 0, and
        // both tests name level 1.
        if (button->level == 1 || button->level == highestPassed + 1)
            button->SetUnlocked(true);
    }
}

void LevelGridUI::OnNext() {
    const int count = pages();
    if (count == 0)
        return;
    // Wraps from the last page to the first: with 3 pages, 3 is followed by 1.
    pageNo = pageNo >= count ? 1 : pageNo + 1;
    RefreshPage(false);
}

void LevelGridUI::OnPrevious() {
    const int count = pages();
    if (count == 0)
        return;
    // The mirror of `OnNext`: going back from page 1 leads to the last page.
    pageNo = pageNo <= 1 ? count : pageNo - 1;
    RefreshPage(false);
}
