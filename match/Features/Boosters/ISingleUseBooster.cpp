/*
 * Registers the base of the pick-free boosters, adding no fields.
 */
#include "match/Features/Boosters/ISingleUseBooster.h"

#include "engine/data/FieldCodec.h"

ENGINE_REGISTER(ISingleUseBooster) {}
