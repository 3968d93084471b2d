/*
 * Registers the block base with the engine, adding no fields of its own.
 */
#include "board/Items/IBlock.h"

ENGINE_REGISTER(IBlock) {}
