#include "app/WidgetsScript.h"

#include "engine/runtime/GameObject.h"

#include "app/BoostersScript.h"
#include "app/Dumps.h"
#include "match/Features/LevelMap/LevelButton.h"
#include "match/Features/LevelMap/LevelGridUI.h"

#include <nlohmann/json.hpp>

#include <utility>

using nlohmann::ordered_json;

namespace {

ordered_json DumpLevelGrid() {
    const LevelGridUI* grid = LevelGridUI::instance.Get();
    if (!grid)
        return nullptr;
    ordered_json out;
    out["page"] = grid->pageNo;
    out["pages"] = grid->pages();
    out["pageSize"] = grid->pageSize;
    out["title"] = grid->title();
    ordered_json buttons = ordered_json::array();
    for (const engine::Ref<LevelButton>& ref : grid->levelButtons) {
        const LevelButton* button = ref.Get();
        if (!button)
            continue;
        buttons.push_back({{"level", button->level},
                           {"shown", button->gameObject().activeSelf()},
                           {"unlocked", button->IsUnlocked()},
                           {"stars", LevelButton::HowManyStars(button->level)}});
    }
    out["buttons"] = std::move(buttons);
    return out;
}

} // namespace

void WidgetsScript::Install() {
    Dumps::Register("widgets", [] {
        ordered_json out;
        out["levelGrid"] = DumpLevelGrid();
        out["boosters"] = BoostersScript::Dump();
        return out;
    });
}
