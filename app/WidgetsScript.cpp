/*
 * Builds the "widgets" dump, a snapshot of what the match and level-map interface currently
 * displays. Sections() holds an ordered table of names and functions; Install registers a dump
 * that runs them in turn and puts each result under its name. Other code can extend the table
 * through AddSection. Most functions search the active scene for their widget, and those for a
 * single widget return null when it is absent.
 */
#include "app/WidgetsScript.h"

#include "engine/base/JsonMapper.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "app/BoostersScript.h"
#include "app/Dumps.h"
#include "core/Assistants/GameCore/ObjectTag.h"
#include "match/Features/LevelMap/LevelButton.h"
#include "match/Features/LevelMap/LevelGridUI.h"
#include "match/UI/Heart.h"
#include "match/UI/ItemCounter.h"
#include "match/UI/ScoreBar.h"
#include "match/UI/ScoreCounter.h"
#include "match/UI/VexaLabel.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

using nlohmann::ordered_json;

namespace {

// Floats as the shortest decimal that reads back as the same float.
double Number(float value) { return engine::JsonMapper::FloatAsJsonNumber(value); }

// Every `T` of the active scene, inactive ones included, in scene order.
template <class T>
std::vector<T*> AllInScene() {
    // Walks the scene root by root, and the true argument includes inactive objects. Callers that
    // take the first element depend on this order.
    std::vector<T*> found;
    const engine::Scene& scene = engine::SceneManager::GetActiveScene();
    for (std::size_t i = 0; i < scene.RootCount(); ++i)
        for (T* component : scene.GetRoot(i).GetComponentsInChildren<T>(true))
            found.push_back(component);
    return found;
}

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
    // Buttons whose reference is empty are left out, so the array can be shorter than
    // levelButtons. Match entries by "level", not by their place in the list.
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

// The opacity each heart shows, by its number (null without a profile).
ordered_json DumpHearts() {
    std::vector<Heart*> hearts = AllInScene<Heart>();
    // The scene order need not follow the heart numbers, so the hearts are sorted. The stable sort
    // keeps hearts with equal numbers in scene order, which keeps the dump repeatable.
    std::stable_sort(hearts.begin(), hearts.end(),
                     [](const Heart* a, const Heart* b) { return a->number < b->number; });
    ordered_json out = ordered_json::array();
    for (const Heart* heart : hearts) {
        // The opacity is asked for by number rather than read from the heart object. An empty
        // answer becomes null, which differs from an opacity of 0.
        const std::optional<float> opacity = Heart::Opacity(heart->number);
        out.push_back(
            {{"number", heart->number}, {"opacity", opacity ? ordered_json(Number(*opacity)) : ordered_json()}});
    }
    return out;
}

ordered_json DumpScoreBar() {
    const std::vector<ScoreBar*> bars = AllInScene<ScoreBar>();
    // No bar at all makes the whole section null, while a bar without an image still gives
    // "current" and has only "fill" as null. Further bars are ignored.
    if (bars.empty())
        return nullptr;
    const ScoreBar& bar = *bars.front();
    const engine::Image* image = bar.image.Get();
    return {{"fill", image ? ordered_json(Number(image->fillAmount())) : ordered_json()},
            {"current", Number(bar.current)}};
}

ordered_json DumpScoreCounter() {
    const std::vector<ScoreCounter*> counters = AllInScene<ScoreCounter>();
    if (counters.empty())
        return nullptr;
    // Null can mean either no counter in the scene or a first counter without a label; an empty
    // text comes out as "".
    const engine::Text* label = counters.front()->label.Get();
    return label ? ordered_json(label->text()) : ordered_json();
}

// The text of the moves counter (the object tagged "MovesCounter"): its first label.
ordered_json DumpMoves() {
    // A missing tagged object leaves the label list empty, so the loop is skipped and the result
    // is null.
    const engine::GameObject* counter = ObjectTag::GetFirst("MovesCounter");
    const std::vector<engine::Text*> labels =
        counter ? counter->GetComponentsInChildren<engine::Text>(true) : std::vector<engine::Text*>();
    // Text components without a VexaLabel on the same object are passed over, so other texts under
    // the counter are not mistaken for the number of moves.
    for (const engine::Text* label : labels)
        if (label->gameObject().GetComponent<VexaLabel>())
            return label->text();
    return nullptr;
}

ordered_json DumpItemCounters() {
    ordered_json out = ordered_json::array();
    // Counters are listed in scene order without merging, so two counters for one item give two
    // entries.
    for (const ItemCounter* counter : AllInScene<ItemCounter>()) {
        const engine::Text* label = counter->label.Get();
        out.push_back({{"item", kItemIDTable.ToString(counter->itemID)},
                       {"text", label ? ordered_json(label->text()) : ordered_json()}});
    }
    return out;
}

// The table is a static inside the function, so it is built on first use and AddSection works
// however early it is called. It returns a reference, because AddSection appends to this same
// table.
std::vector<std::pair<std::string, WidgetsScript::Section>>& Sections() {
    static std::vector<std::pair<std::string, WidgetsScript::Section>> sections{
        {"moves", DumpMoves},
        {"hearts", DumpHearts},
        {"scoreBar", DumpScoreBar},
        {"scoreCounter", DumpScoreCounter},
        {"itemCounters", DumpItemCounters},
        {"levelGrid", DumpLevelGrid},
        {"boosters", [] { return BoostersScript::Dump(); }},
    };
    return sections;
}

} // namespace

void WidgetsScript::AddSection(const std::string& name, Section section) {
    // A repeated name is refused because the dump assigns by key, and the later section would
    // silently replace the earlier one.
    for (const auto& [taken, ignored] : Sections())
        if (taken == name)
            throw std::logic_error("dump widgets: the section '" + name + "' is taken");
    Sections().emplace_back(name, std::move(section));
}

void WidgetsScript::Install() {
    Dumps::Register("widgets", [] {
        ordered_json out;
        // The table is read each time the dump runs, so sections added after Install appear as
        // well, following the built-in ones.
        for (const auto& [name, section] : Sections())
            out[name] = section();
        return out;
    });
}
