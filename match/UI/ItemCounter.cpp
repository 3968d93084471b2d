/*
 * Writes the loaded profile's count of one item into a text label, first on enable and then each
 * time the shared hook is raised. Both static methods only forward to `ItemCountersHook`, so a
 * count that changes without a raise stays stale on screen until the next enable.
 */
#include "match/UI/ItemCounter.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Text.h"

#include "core/Assistants/ItemCountersHook.h"
#include "profile/Profile/CurrentUser.h"

#include <memory>

ENGINE_REGISTER(ItemCounter) { type.Field("label", &ItemCounter::label).Field("itemID", &ItemCounter::itemID); }

engine::Event<>& ItemCounter::refresh() { return ItemCountersHook::refresh(); }

void ItemCounter::RefreshAll() { ItemCountersHook::RefreshAll(); }

void ItemCounter::Awake() {
    if (!label)
        label = gameObject().GetComponent<engine::Text>();
    refresh().Add(engine::Ref<engine::Object>(this), [this] { Refresh(); });
}

void ItemCounter::OnEnable() { Refresh(); }

void ItemCounter::Refresh() {
    if (engine::Text* text = label.Get())
        text->SetText(CountText(itemID));
}

std::string ItemCounter::CountText(ItemID id) {
    const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
    return user ? std::to_string(user->Item(id)) : "0";
}
