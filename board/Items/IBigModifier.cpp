/*
 * Gives a cell modifier its multi-cell behaviour through the `CoveredCells` helpers. `BigSetup`
 * passes `slots` to be filled, and `GetSlots` and `DetachFromSlots` later work from that same
 * list.
 */
#include "board/Items/IBigModifier.h"

#include "engine/data/FieldCodec.h"

#include "board/Items/CoveredCells.h"

ENGINE_REGISTER(IBigModifier) { type.Field("editorColor", &IBigModifier::editorColor); }

std::vector<Slot*> IBigModifier::GetSlots() const { return CoveredCells::Live(slots); }

void IBigModifier::BigSetup(Slot& anchorCell) { CoveredCells::Spread(*this, anchorCell, slots); }

std::vector<Tavrik::GameCore::int2> IBigModifier::Shape() const { return CoveredCells::Square(); }

void IBigModifier::DetachFromSlots() { CoveredCells::Leave(*this, slots); }
