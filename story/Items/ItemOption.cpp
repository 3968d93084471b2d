/*
 * Asks the item on the direct parent to release this option's bundle. The object must keep the
 * name it was placed under, because the item builds the cache key from it.
 */
#include "story/Items/ItemOption.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "story/Items/TaskItemUpgration.h"

ENGINE_REGISTER(ItemOption) {
    type.Field("ParentId", &ItemOption::ParentId)
        .Field("TriggerableAnimations", &ItemOption::TriggerableAnimations)
        .Field("UnloadOnDestroy", &ItemOption::UnloadOnDestroy);
}

void ItemOption::OnDestroy() {
    if (!UnloadOnDestroy)
        return;
    engine::Transform* parent = transform().parent();
    if (!parent)
        return;
    if (auto* item = parent->gameObject().GetComponent<TaskItemUpgration>())
        item->DestroyBundle(transform());
}
