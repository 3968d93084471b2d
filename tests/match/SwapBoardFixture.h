#pragma once

#include "board/BoardFixture.h"
#include "board/Items/Chips/SimpleChip.h"
#include "board/Items/Slot.h"
#include "match/Features/MatchThreeSwap/MatchThreeSwapRule.h"

#include <string>
#include <vector>

// A board of plain chips drawn from rows of letters (the first row on top): R G B Y P O are the
// six colours, '.' an empty cell, ' ' no cell; with a swap rule object to ask.
class SwapBoardTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        engine::GameObject& object = engine::GameObject::Create("MatchThreeSwapRule");
        rule = &object.AddComponent<MatchThreeSwapRule>();
    }

    static ItemColor ColorOf(char letter) {
        switch (letter) {
        case 'R':
            return ItemColor::Red;
        case 'G':
            return ItemColor::Green;
        case 'B':
            return ItemColor::Blue;
        case 'Y':
            return ItemColor::Yellow;
        case 'P':
            return ItemColor::Purple;
        case 'O':
            return ItemColor::Orange;
        case 'U':
            return ItemColor::Universal;
        default:
            return ItemColor::Unknown;
        }
    }

    void Board(const std::vector<std::string>& rows) {
        const int height = static_cast<int>(rows.size());
        for (int row = 0; row < height; ++row) {
            const std::string& line = rows[static_cast<std::size_t>(row)];
            for (int x = 0; x < static_cast<int>(line.size()); ++x) {
                const char letter = line[static_cast<std::size_t>(x)];
                if (letter == ' ')
                    continue;
                Slot& cell = MakeCell({x, height - 1 - row});
                if (letter != '.')
                    Put<SimpleChip>(cell, "SimpleChip").SetColor(ColorOf(letter));
            }
        }
        Slot::InitializeAll();
    }

    MatchThreeSwapRule* rule = nullptr;
};
