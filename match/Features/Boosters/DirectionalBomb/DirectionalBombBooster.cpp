/*
 * Picks each bomb's short name from a configurable list whose length is also the number of bombs.
 */
#include "match/Features/Boosters/DirectionalBomb/DirectionalBombBooster.h"

#include "engine/data/FieldCodec.h"

#include "board/Effects/StrikeEffect.h"

ENGINE_REGISTER(DirectionalBombBooster) {
    type.Field("BombShortNames", &DirectionalBombBooster::BombShortNames)
        .Field("effect", &DirectionalBombBooster::effect);
}

std::string DirectionalBombBooster::GetShortName(int index) const {
    if (BombShortNames.empty())
        return {};
    // With the four default names, index 2 gives the third, while 4 and -1 give the first.
    if (index < 0 || index >= static_cast<int>(BombShortNames.size()))
        return BombShortNames.front();
    return BombShortNames[static_cast<std::size_t>(index)];
}
