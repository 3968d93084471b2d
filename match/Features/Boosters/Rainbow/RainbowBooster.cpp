/*
 * Registers the bomb's short name, the count and the flight effect as the booster's data fields.
 */
#include "match/Features/Boosters/Rainbow/RainbowBooster.h"

#include "engine/data/FieldCodec.h"

#include "board/Effects/StrikeEffect.h"

ENGINE_REGISTER(RainbowBooster) {
    type.Field("BombShortName", &RainbowBooster::BombShortName)
        .Field("bombCount", &RainbowBooster::bombCount)
        .Field("effect", &RainbowBooster::effect);
}
