/*
 * Registers the abstract map button type, which adds no data fields.
 */
#include "match/Features/LevelMap/IMapButton.h"

ENGINE_REGISTER(IMapButton) {}
