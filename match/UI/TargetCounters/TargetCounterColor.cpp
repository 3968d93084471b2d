/*
 * Passes a counter's colour on to the painters under it.
 */
#include "match/UI/TargetCounters/TargetCounterColor.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"

#include "board/Items/Presentation/SetSpriteColor.h"

ENGINE_REGISTER(TargetCounterColor) {}

// Painters are looked up on each call, so one added later is not painted until the next call.
void TargetCounterColor::SetColor(ItemColor value) {
    _color = value;
    for (SetSpriteColor* painter : gameObject().GetComponentsInChildren<SetSpriteColor>(true))
        painter->SetColor(value, false);
}
