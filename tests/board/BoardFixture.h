#pragma once

#include "engine/EngineFixture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Transform.h"

#include "board/BoardSession.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "board/SpecialRenderers/SlotRenderer.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/GameCore/int2.h"
#include "core/Assistants/Project.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A session the tests steer by hand: playing in `Gravity` over a 100 by 100 area unless told
// otherwise.
class TestSession : public BoardSession {
public:
    std::shared_ptr<LevelDesign> level;
    Tavrik::GameCore::area active{Tavrik::GameCore::int2::zero, {100, 100}};
    bool playing = true;
    PlayingMode mode = PlayingMode::Gravity;
    int date = 1;
    int score = 0;
    bool complete = false;                                         // every goal reads complete
    std::vector<CollectionGoal> goals;                             // handed out for every short name
    std::vector<Goal> allGoals;                                    // the session's goals, for the rockets
    std::optional<InsertionOrderedMap<ItemColor, ItemColor>> mask; // none: all six colours
    engine::Ref<SlotRenderer> background;                          // the rule's background-mesh template

    std::shared_ptr<LevelDesign> design() const override { return level; }
    Tavrik::GameCore::area activeArea() const override { return active; }
    bool isPlaying() const override { return playing; }
    InsertionOrderedMap<ItemColor, ItemColor> colorMask() const override {
        return mask ? *mask : BoardSession::colorMask();
    }
    void AddScorePoint(int count) override { score += count; }
    bool IsCompleteTarget() override { return complete; }
    bool sessionAssistantEnabled() const override { return true; }
    std::vector<CollectionGoal> CollectionGoals(std::string_view) override { return goals; }
    std::vector<Goal> Goals() override { return allGoals; }
    PlayingMode GetMode() const override { return mode; }
    bool SetMode(PlayingMode newMode) override {
        if (mode != PlayingMode::Wait)
            return BoardSession::SetMode(newMode);
        mode = newMode;
        Project::onPlayingModeChanged.Raise(newMode);
        return true;
    }
    int matchDate() const override { return date; }
    const SlotRenderer* slotRenderer() const override { return background.Get(); }

    // Moves, for the dynamite.
    int moves = 0;
    int GetMovesCount() const override { return moves; }
    bool BurnMove() override {
        if (moves <= 0)
            return false;
        --moves;
        return true;
    }
};

// Headless frames with the fixed clock, a current test session and cells made by hand. The
// board's statics are emptied after each test, so tests also run together in one process.
class BoardTest : public EngineTest {
protected:
    using int2 = Tavrik::GameCore::int2;

    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
        session.level = std::make_shared<LevelDesign>();
        session.level->SetWidth(100);
        session.level->SetHeight(100);
        BoardSession::SetCurrent(session);
    }

    void TearDown() override {
        Slot::ClearAll();
        ISlotContent::gravityLockers.clear();
        ILiveContent::all.clear();
        Project::ClearDelegates();
        BoardSession::ClearCurrent(session);
        EngineTest::TearDown();
    }

    static constexpr float kOffset = Project::kDefaultSlotOffset;

    // A cell at `at` (also a cell of the session's level), placed where the builder places it and registered in
    // `Slot::all`.
    Slot& MakeCell(int2 at) {
        engine::GameObject& object =
            engine::GameObject::Create("Slot_" + std::to_string(at.x) + "x" + std::to_string(at.y));
        Slot& cell = object.AddComponent<Slot>();
        cell.position = at;
        object.transform().SetPosition(
            {(static_cast<float>(at.x) + 0.5f) * kOffset, (static_cast<float>(at.y) + 0.5f) * kOffset, 0.0f});
        Slot::all.Set(at, engine::Ref<Slot>(cell));
        session.level->slots.push_back(std::make_shared<SlotSettings>(at));
        return cell;
    }

    // Cells from rows of text, the first row on top: '#' is a cell, anything else a hole.
    void MakeCells(const std::vector<std::string>& rows) {
        const int height = static_cast<int>(rows.size());
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < static_cast<int>(rows[static_cast<std::size_t>(row)].size()); ++x)
                if (rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)] == '#')
                    MakeCell({x, height - 1 - row});
    }

    // A registered content of type T set up into `cell`.
    template <class T>
    T& Put(Slot& cell, const std::string& name = "Piece") {
        engine::GameObject& object = engine::GameObject::Create(name);
        T& content = object.AddComponent<T>();
        ILiveContent::Add(content);
        content.Setup(&cell);
        return content;
    }

    static Slot& At(int2 at) { return *Slot::HasSlot(at); }

    TestSession session;
};
