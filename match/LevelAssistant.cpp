/*
 * Turns a level number into a selected, playable level. After start the level count is read first,
 * because the range check in GetDesign compares against it and it is 0 until then. Story mode then
 * goes straight to SelectDesign with the user's level, while otherwise the level list page is
 * shown. GetDesign reports failure as null plus a text in the error member, and SelectDesign logs
 * that text and leaves through NoLevel.
 */
#include "match/LevelAssistant.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/base/Random.h"
#include "engine/data/Resources.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "board/LevelDesign.h"
#include "core/Assistants/Project.h"
#include "core/Assistants/StoryLink.h"
#include "core/UI/CPanel.h"
#include "core/UI/UIAssistant.h"
#include "match/SessionAssistant.h"
#include "profile/Profile/CurrentUser.h"
#include "profile/Profile/ProfileAssistant.h"

#include <cstdio>
#include <exception>

ENGINE_REGISTER(LevelAssistant) {}

namespace {

void ShowLevelList() {
    if (UIAssistant* pages = UIAssistant::main.Get())
        pages->ShowPage("LevelList");
}

// The level cannot be played: back to the story with a failed return, else the level list.
void NoLevel() {
    if (StoryLink::IsStoryActive())
        StoryLink::ReturnToStory(-1, false, 0);
    else
        ShowLevelList();
}

} // namespace

void LevelAssistant::Awake() {
    if (!instance)
        instance = this;
    // The callback looks the assistant up through instance on each call instead of capturing this,
    // so it answers 0 once the assistant is gone, and also while the count has not been read.
    ProfileAssistant::SetLevelCountSource([] {
        LevelAssistant* levels = instance.Get();
        return levels ? levels->LevelCount : 0;
    });
    StartCoroutine(LoadLevels());
}

void LevelAssistant::OnDestroy() { ProfileAssistant::SetLevelCountSource({}); }

// "250" gives 250, while "-3" and "abc" both give 0. With a count of 0, GetDesign refuses every
// level number.
int LevelAssistant::ParseCount(std::string_view text) {
    const std::optional<int> count = engine::ParseInt(text);
    return count && *count >= 0 ? *count : 0;
}

void LevelAssistant::ReadCount() {
    // The default stays only when the resource is missing. A resource that is present but
    // malformed gives 0 through ParseCount, not the default.
    LevelCount = kDefaultCount;
    if (const std::optional<std::string> text = engine::Resources::LoadText(kCountResource))
        LevelCount = ParseCount(*text);
    else
        engine::Log::Error(kCountMissing);
    countRead = true;
}

engine::Routine LevelAssistant::LoadLevels() {
    co_yield engine::Yield();
    ReadCount();
    if (StoryLink::IsStoryActive()) {
        // Only the children of the list's panels are switched off; the panel objects themselves
        // stay as they are.
        if (UIAssistant* pages = UIAssistant::main.Get())
            if (const UIAssistant::Page* list = pages->GetPage("LevelList"))
                for (const engine::Ref<CPanel>& panel : list->panels)
                    if (CPanel* p = panel.Get())
                        for (int i = 0; i < p->transform().childCount(); ++i)
                            p->transform().GetChild(i).gameObject().SetActive(false);
        const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
        // Without a current user, story mode falls back to level 1.
        SelectDesign(user ? user->level() : 1);
    } else {
        ShowLevelList();
    }
}

std::string LevelAssistant::ResourceName(int levelNumber) {
    char digits[16];
    // Pads with zeros to eight digits, so level 42 becomes "Levels/level_00000042". The longest
    // int text is 11 characters plus the terminator, which fits the buffer.
    std::snprintf(digits, sizeof digits, "%08d", levelNumber);
    return std::string("Levels/level_") + digits;
}

void LevelAssistant::SelectDesign(int levelNumber) {
    CPanel::uiAnimation = 0;
    Project::randomSeed = engine::Random::Range(9, 999);
    LevelAssistant* levels = instance.Get();
    std::shared_ptr<LevelDesign> design = levels ? levels->GetDesign(levelNumber) : nullptr;
    // Assigned before the null check, so a failed read also clears an earlier selection, and set
    // before StartSession or the popup runs.
    LevelDesign::selected = design;
    if (!design) {
        engine::Log::Error("LevelAssistant: level " + std::to_string(levelNumber) + " cannot be played" +
                           (levels && !levels->error.empty() ? ": " + levels->error : std::string()));
        NoLevel();
        return;
    }
    if (StoryLink::IsStoryActive()) {
        if (SessionAssistant* assistant = SessionAssistant::instance.Get())
            assistant->StartSession();
        return;
    }
    if (UIAssistant* pages = UIAssistant::main.Get())
        pages->ShowPage("LevelSelectedPopup");
}

std::shared_ptr<LevelDesign> LevelAssistant::GetDesign(int levelNumber) {
    // Cleared on entry so that lastError describes this call alone.
    error.clear();
    if (levelNumber <= 0 || levelNumber > LevelCount) {
        error = "no level " + std::to_string(levelNumber) + " (levels 1 to " + std::to_string(LevelCount) + ")";
        return nullptr;
    }
    const std::string path = ResourceName(levelNumber);
    const std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) {
        error = "no level resource \"" + path + "\"";
        return nullptr;
    }
    try {
        std::shared_ptr<LevelDesign> design = LevelDesign::Read(*text, path);
        // Reached only when Read did not throw, so a failed level adds no entry. The list is not
        // searched first: asking for the same level twice appends twice.
        designs.push_back(design);
        return design;
    } catch (const std::exception& failure) {
        error = failure.what();
        return nullptr;
    }
}

// Numbers follow the order of reading, not the level number asked for: reading level 7 and then
// level 3 numbers them 1 and 2.
void LevelAssistant::UpdateNumbers() {
    int number = 1;
    for (const std::shared_ptr<LevelDesign>& design : designs)
        design->number = number++;
}
