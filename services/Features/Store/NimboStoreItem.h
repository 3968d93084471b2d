#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include "services/Features/Store/NimboStore.h"

#include <optional>
#include <string>

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

/// The store's offer widget: icon, title with the smaller description, price and purchase
/// button. It refreshes when enabled and on every inventory counter refresh, so a coin offer's
/// button greys out as soon as the balance falls below its cost.
class NimboStoreItem : public engine::Behaviour {
    ENGINE_OBJECT(NimboStoreItem, engine::Behaviour)

public:
    static constexpr const char* kPriceFormat = "{0}<sprite name=\"{1}\">";
    static constexpr const char* kDescriptionFormat = "\n<size=60%>{0}</size>";
    static constexpr const char* kWatchKey = "store/watch";

    NimboStoreItem() = default;

    // --- Settings (template data) ---
    engine::Ref<engine::Text> price;            // may be null
    engine::Ref<engine::Button> purchaseButton; // may be null
    engine::Ref<engine::Image> icon;            // may be null
    engine::Ref<engine::Text> title;            // may be null
    std::string coinIcon = "Gem";               // sprite name shown after a coin price

    std::optional<NimboStore::Item> item; // set by the store; none on the template

    /// Wires the purchase button to `Purchase`, makes it interactable and adds `Refresh` to the
    /// item counters' refresh.
    void Awake() override;
    void OnEnable() override;

    /// Title, button state, icon and price from the offer; nothing without one.
    void Refresh();
    /// Buys the offer by its kind: coins (reported as "Purchase" once the coins are there), a
    /// rewarded video (only reported) or an in-app product.
    void Purchase();

    /// The title text: the name, then the description in smaller type when there is one.
    static std::string TitleOf(const NimboStore::Item& offer);
    /// The price text of an offer.
    std::string PriceOf(const NimboStore::Item& offer) const;
    /// Whether the offer can be bought now.
    static bool IsAvailable(const NimboStore::Item& offer);
};
