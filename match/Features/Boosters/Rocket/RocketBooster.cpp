/*
 * Registers the bomb's short name, count and effect as fields under their member names.
 */
#include "match/Features/Boosters/Rocket/RocketBooster.h"

#include "engine/data/FieldCodec.h"

#include "board/Effects/StrikeEffect.h"

ENGINE_REGISTER(RocketBooster) {
    type.Field("BombShortName", &RocketBooster::BombShortName)
        .Field("bombCount", &RocketBooster::bombCount)
        .Field("effect", &RocketBooster::effect);
}
