#include "engine/base/Random.h"

#include "board/BoardContentFixture.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/SlotContent.h"
#include "board/SlotSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

using Tavrik::GameCore::int2;

namespace {

// FNV-1a over the board: every cell in registry order, its chip's name, colour and offset.
class BoardHash {
public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
    template <class T>
    void AddValue(const T& v) {
        Add(&v, sizeof v);
    }
    std::uint64_t value = 1469598103934665603ull;
};

} // namespace

class BoardDeterminismTest : public BoardContentTest {
protected:
    // Builds a 9 by 9 board fed by a generator row with the seed, hits it 50 times and hashes it.
    std::uint64_t Play(int seed) {
        engine::Random::InitState(seed);
        session.level = std::make_shared<LevelDesign>();
        session.level->SetWidth(9);
        session.level->SetHeight(9);
        session.date = 1;
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) {
                auto cell = std::make_shared<SlotSettings>(int2{x, y});
                auto chip = std::make_shared<SlotContent>("SimpleChip", SlotContent::Type::Chip);
                chip->Item("color").ItemColor = static_cast<ItemColor>(engine::Random::Range(0, 6));
                cell->content.push_back(chip);
                if (y == 8)
                    cell->content.push_back(std::make_shared<SlotContent>("Generator", SlotContent::Type::Modifier));
                session.level->slots.push_back(cell);
            }
        }
        FieldAssistant& field = engine::GameObject::Create("Field").AddComponent<FieldAssistant>();
        field.StartCoroutine(field.CreateField());
        RunFrames(2);
        EXPECT_EQ(Slot::all.size(), 81u);

        for (int hit = 0; hit < 50; ++hit) {
            Slot* cell = Slot::HasSlot({engine::Random::Range(0, 9), engine::Random::Range(0, 9)});
            const HitContext context(*cell, HitReason::Matching);
            cell->Hit(&context);
            ++session.date;
            RunFrames(20);
        }
        RunFrames(120);

        BoardHash hash;
        for (const auto& [at, cellRef] : Slot::all) {
            hash.AddValue(at.x);
            hash.AddValue(at.y);
            const IChip* chip = cellRef->chip();
            hash.Add(chip ? chip->gameObject().GetName() : "-");
            if (const IColored* colored = chip ? chip->colored() : nullptr)
                hash.AddValue(static_cast<int>(colored->color()));
            if (chip) {
                const engine::Vector3 offset = chip->transform().localPosition();
                hash.AddValue(offset.x);
                hash.AddValue(offset.y);
            }
        }
        field.RemoveField();
        RunFrames(1);
        return hash.value;
    }
};

// Game time goes on from test to test in one process, and waits end on whole frames, so the
// golden value holds for a fresh process (each test runs in its own under ctest).
TEST_F(BoardDeterminismTest, ASeededBoardHitFiftyTimesHashesTheSame) {
    MakeContent({"Slot", "SimpleChip", "Generator"});
    const std::uint64_t first = Play(2024);
    // The same on every run and build: a change here means the board's behaviour changed.
    EXPECT_EQ(first, 4276874592437321111u);
    EXPECT_NE(Play(2024 + 1), first) << "the seed matters";
}
