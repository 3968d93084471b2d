/*
 * Registers the type without fields and resets the cancel flag on initialisation.
 */
#include "match/Features/Boosters/IMultipleUseBooster.h"

#include "engine/data/FieldCodec.h"

ENGINE_REGISTER(IMultipleUseBooster) {}

void IMultipleUseBooster::Initialize() { canceled = false; }
