/*
 * Turns the live store into one JSON object: the offer ids come from the catalogue, the widget
 * entries from a walk over the container's direct children. It only reads, and all five top-level
 * keys are written even without a store or a profile, so the shape of the result stays the same.
 */
#include "services/Features/Store/StoreDump.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

#include "profile/Profile/CurrentUser.h"
#include "services/Features/Store/NimboStore.h"
#include "services/Features/Store/NimboStoreGroup.h"
#include "services/Features/Store/NimboStoreItem.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace {

nlohmann::ordered_json TextOf(const engine::Ref<engine::Text>& ref) {
    const engine::Text* text = ref.Get();
    // A default-built JSON value is null, so an unset text reference can be told from a text that
    // is set but empty.
    return text ? nlohmann::ordered_json(text->text()) : nlohmann::ordered_json();
}

} // namespace

nlohmann::ordered_json DumpStore() {
    nlohmann::ordered_json out;
    const NimboStore* store = NimboStore::main.Get();
    out["present"] = store != nullptr;
    const std::shared_ptr<CurrentUser> user = CurrentUser::main();
    out["coins"] = user ? nlohmann::ordered_json(user->Item(ItemID::coin)) : nlohmann::ordered_json();
    // Made arrays from the start: without a store both lists come out as [] and not as null.
    nlohmann::ordered_json ids = nlohmann::ordered_json::array();
    nlohmann::ordered_json widgets = nlohmann::ordered_json::array();
    if (store) {
        for (const NimboStore::Item& offer : store->items)
            ids.push_back(offer.id);
        // Without a container the widget list stays empty, while the offer ids above are still
        // listed.
        if (const engine::LayoutGroup* layout = store->container.Get()) {
            const engine::Transform& parent = layout->transform();
            for (int i = 0; i < parent.childCount(); ++i) {
                const engine::GameObject& child = parent.GetChild(i).gameObject();
                nlohmann::ordered_json entry;
                entry["name"] = child.GetName();
                // The heading is tested first, so a child with both components would be dumped as
                // a group.
                if (const NimboStoreGroup* heading = child.GetComponent<NimboStoreGroup>()) {
                    entry["kind"] = "group";
                    entry["title"] = TextOf(heading->title);
                    entry["price"] = nullptr;
                    entry["interactable"] = nullptr;
                } else if (const NimboStoreItem* offer = child.GetComponent<NimboStoreItem>()) {
                    entry["kind"] = "item";
                    entry["title"] = TextOf(offer->title);
                    entry["price"] = TextOf(offer->price);
                    const engine::Button* button = offer->purchaseButton.Get();
                    entry["interactable"] =
                        button ? nlohmann::ordered_json(button->interactable()) : nlohmann::ordered_json();
                } else {
                    // Drops the half-built entry of a child that is neither kind of widget, so an
                    // index in the list can differ from the child's index.
                    continue;
                }
                widgets.push_back(std::move(entry));
            }
        }
    }
    out["items"] = std::move(ids);
    out["widgets"] = std::move(widgets);
    return out;
}
