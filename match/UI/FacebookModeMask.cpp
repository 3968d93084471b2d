/*
 * Registers the mask's fields and, on Start, subscribes its empty `Refresh` to the item counters,
 * so a refresh reaches the mask without altering `targets`.
 */
#include "match/UI/FacebookModeMask.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"

#include "match/UI/ItemCounter.h"

ENGINE_REGISTER(FacebookModeMask) {
    type.Field("action", &FacebookModeMask::action)
        .Field("negative", &FacebookModeMask::negative)
        .Field("allChild", &FacebookModeMask::allChild)
        .Field("targets", &FacebookModeMask::targets);
}

void FacebookModeMask::Start() {
    ItemCounter::refresh().Add(engine::Ref<engine::Object>(this), [this] { Refresh(); });
}
