/*
 * Answers a generation pass with candidate colours or none: one pass filters the given colours
 * against the straight neighbours, two others draw a single colour at random.
 */
#include "match/Features/MatchClick/GroupColors.h"

#include "board/Items/ItemColorUtils.h"
#include "core/Assistants/GameCore/Utils.h"

#include <algorithm>

using Tavrik::GameCore::Side;
using Tavrik::GameCore::Utils;

std::optional<std::vector<ItemColor>> GroupColors::Choose(const std::vector<ItemColor>& colors,
                                                          const LevelRule::Nears& nears,
                                                          LevelRule::GenerationType type) {
    switch (type) {
    case LevelRule::GenerationType::AllUnkonwn: {
        std::vector<ItemColor> kept;
        for (const ItemColor color : colors) {
            bool near = false;
            for (const Side side : Utils::straightSides)
                if (const ItemColor* n = nears.Find(side); n && ItemColorUtils::IsMatchWith(*n, color))
                    near = true;
            // With red and blue offered beside a red neighbour, only blue is kept. When all of
            // them match a neighbour, the result is an empty list, which is not the same as none.
            if (!near)
                kept.push_back(color);
        }
        return kept;
    }
    case LevelRule::GenerationType::EvenSlots:
    case LevelRule::GenerationType::OddSlots: {
        if (!colors.empty())
            return std::vector<ItemColor>{Utils::GetRandom(colors)};
        // Repeats are dropped so that the draw is even: neighbours red, red and blue give red and
        // blue the same chance.
        std::vector<ItemColor> distinct;
        for (const auto& [side, color] : nears)
            if (std::find(distinct.begin(), distinct.end(), color) == distinct.end())
                distinct.push_back(color);
        if (distinct.empty())
            return std::nullopt; // nothing to draw from
        return std::vector<ItemColor>{Utils::GetRandom(distinct)};
    }
    default:
        return std::nullopt;
    }
}
