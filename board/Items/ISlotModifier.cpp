/*
 * Registers the modifier base with the engine and lists no data fields for it.
 */
#include "board/Items/ISlotModifier.h"

ENGINE_REGISTER(ISlotModifier) {}
