// A level file whose bombs carry colours that are no chip colour (7, -1, 101, 102, the largest
// number) builds on the game's own templates: each bomb keeps the colour its entry gives, and a
// number without a name is dumped as that number.

#include "engine/data/Prefabs.h"
#include "engine/data/Resources.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"

#include "board/Automation/BoardDumps.h"
#include "board/BoardFixture.h"
#include "board/Items/FieldAssistant.h"
#include "core/Assistants/GameCore/Content.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class BombLevelTest : public BoardTest {};

// Needs BISTRO_ASSETS to name the assets folder; the level file is then looked up beside that
// folder, through its parent path.
TEST_F(BombLevelTest, BombsWithColoursThatAreNoChipColourBuildAndDumpAsNumbers) {
    const char* assets = std::getenv("BISTRO_ASSETS");
    ASSERT_NE(assets, nullptr);
    // Both roots are set before the first Find, which is asked for templates by name.
    engine::Prefabs::SetRoot(assets);
    engine::Resources::SetRoot(assets);
    auto object = engine::GameObject::CreateDetached("Content");
    auto& registry = object->AddComponent<Content>();
    for (const char* name : {"Slot", "SimpleChip", "BombH", "BombV", "BombX", "BombArea", "BombGrayLine", "BombGray",
                             "ColorBomb", "ColorBombColored", "ColorBombGray", "LineBeam", "ChipCrush", "NodeFly"})
        registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
    engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
    FieldAssistant& field = engine::GameObject::Create("Field").AddComponent<FieldAssistant>();

    std::ifstream file(std::filesystem::path(assets).parent_path() / "fuzz/corpus/LevelFuzz/bombs-odd_colors.xml");
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    session.level = LevelDesign::Read(text.str(), "bombs-odd_colors.xml");
    session.active = session.level->area();
    session.mask = InsertionOrderedMap<ItemColor, ItemColor>();
    // Green is the mask's only colour and no case expects it, so a bomb that drew its colour from
    // the mask would fail here.
    session.mask->Set(ItemColor::Green, ItemColor::Green);
    session.playing = false;
    // Steps the build routine to its end by hand, with no RunFrames between the steps; the two
    // frames after it run on the finished board.
    engine::Routine build = field.CreateField();
    while (build.MoveNext()) {
    }
    RunFrames(2);

    const nlohmann::ordered_json board = BoardDumps::DumpBoard();
    struct Case {
        // Selects the entry of the dump's "cells" array, so the cases may stand in another order
        // than the cells.
        int index; // in the level file's order
        const char* name;
        nlohmann::json color;
    };
    const Case cases[] = {
        {0, "BombH", "7"},
        {3, "BombArea", "-1"},
        {6, "ColorBombColored", "Uncolored"},
        {1, "ColorBombGray", nullptr},
        {8, "BombV", "2147483647"},
        {4, "BombX", "Blue"},
        {7, "ColorBomb", nullptr},
        {2, "BombGrayLine", nullptr},
        {5, "BombGray", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nlohmann::ordered_json& chip = board["cells"][c.index]["chip"];
        ASSERT_TRUE(chip.is_object());
        EXPECT_EQ(chip["name"], c.name);
        // A null expectation means that the bomb shows no colour: the dump may hold null or
        // "Unknown", and both pass. The other cases compare text, so colour 7 has to be dumped as
        // the string "7" and not as a number.
        if (c.color.is_null()) {
            EXPECT_TRUE(chip["color"].is_null() || chip["color"] == "Unknown") << chip["color"];
        } else {
            EXPECT_EQ(chip["color"], c.color);
        }
    }
    // Takes the field down explicitly, after the last look at the dump.
    field.RemoveField();
}

} // namespace
