/*
 * Forwards a multi-cell block's placing, listing, shape and leaving to the `CoveredCells` helpers.
 * Placing, listing and leaving work on the same `slots` list, so they must stay in step.
 */
#include "board/Items/IBigBlock.h"

#include "engine/data/FieldCodec.h"

#include "board/Items/CoveredCells.h"

ENGINE_REGISTER(IBigBlock) { type.Field("editorColor", &IBigBlock::editorColor); }

std::vector<Slot*> IBigBlock::GetSlots() const { return CoveredCells::Live(slots); }

void IBigBlock::BigSetup(Slot& anchorCell) { CoveredCells::Spread(*this, anchorCell, slots); }

std::vector<Tavrik::GameCore::int2> IBigBlock::Shape() const { return CoveredCells::Square(); }

void IBigBlock::DetachFromSlots() { CoveredCells::Leave(*this, slots); }
