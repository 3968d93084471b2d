#pragma once

#include "engine/runtime/TypeInfo.h"

#include <string>

/// One praise of a rule's table: the rules ask for it by name; it adds points, plays a sound and
/// shows a caption.
struct ScoreBonus {
    ENGINE_STRUCT(ScoreBonus)
    std::string name; // what the rules ask for
    int score = 1;    // points added to the session score
    std::string clip; // sound name
    std::string text; // the caption
    int id = 0;
};
