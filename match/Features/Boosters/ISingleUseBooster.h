#pragma once

#include "match/Features/Boosters/IBooster.h"

/// A booster that acts at once, without a pick on the board.
class ISingleUseBooster : public IBooster {
    ENGINE_OBJECT(ISingleUseBooster, IBooster)

public:
    ISingleUseBooster() = default;
};
