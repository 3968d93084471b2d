/*
 * Writes a store heading's name and description into its two text widgets, once on enabling and
 * again whenever the shared item counters refresh.
 */
#include "services/Features/Store/NimboStoreGroup.h"

#include "engine/data/FieldCodec.h"
#include "engine/ui/Text.h"

#include "core/Assistants/ItemCountersHook.h"

ENGINE_REGISTER(NimboStoreGroup) {
    type.Field("title", &NimboStoreGroup::title).Field("description", &NimboStoreGroup::description);
}

void NimboStoreGroup::Awake() {
    ItemCountersHook::refresh().Add(engine::Ref<engine::Object>(this), [this] { Refresh(); });
}

void NimboStoreGroup::OnEnable() { Refresh(); }

void NimboStoreGroup::Refresh() {
    // The template carries no heading, so enabling it leaves its texts as they are.
    if (!group)
        return;
    if (engine::Text* text = title.Get())
        text->SetText(group->DisplayName());
    if (engine::Text* text = description.Get())
        text->SetText(group->DisplayDescription());
}
