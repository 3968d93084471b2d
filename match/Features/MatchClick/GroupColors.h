#pragma once

#include "match/Rules/LevelRule.h"

#include <optional>
#include <vector>

/// The colour choice for new chips shared by the tap and the chain rule, which want touching
/// colours rather than avoid them.
class GroupColors {
public:
    /// `AllUnkonwn`: the colours of `colors` that match no straight neighbour. `EvenSlots` and
    /// `OddSlots`: one random colour of `colors`, or of the distinct neighbour colours when
    /// `colors` is empty; none when both are empty. Other passes: none.
    static std::optional<std::vector<ItemColor>> Choose(const std::vector<ItemColor>& colors,
                                                        const LevelRule::Nears& nears, LevelRule::GenerationType type);
};
