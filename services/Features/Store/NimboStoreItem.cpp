/*
 * Shows one store offer and sells it. Refresh copies the offer into the title, button, icon and
 * price, and runs on enabling and on every counter refresh; a click leads to Purchase, which
 * branches on the offer's purchase type. A coin purchase ends in ItemPack::Purchase, whose grant
 * refreshes the counters, so this widget's own Refresh runs again and the button follows the new
 * balance. Refresh and Purchase both do nothing until an offer is set.
 */
#include "services/Features/Store/NimboStoreItem.h"

#include "engine/base/Format.h"
#include "engine/data/FieldCodec.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "core/Assistants/ItemCountersHook.h"
#include "core/Assistants/LocalizationAssistant.h"
#include "profile/Profile/CurrentUser.h"
#include "services/Features/Analytics/NimboAnalytics.h"

#include <memory>
#include <utility>

using PurchaseType = NimboStore::Item::PurchaseType;

ENGINE_REGISTER(NimboStoreItem) {
    type.Field("price", &NimboStoreItem::price)
        .Field("purchaseButton", &NimboStoreItem::purchaseButton)
        .Field("icon", &NimboStoreItem::icon)
        .Field("title", &NimboStoreItem::title)
        .Field("coinIcon", &NimboStoreItem::coinIcon);
    type.Method("Purchase", &NimboStoreItem::Purchase);
}

void NimboStoreItem::Awake() {
    const engine::Ref<engine::Object> self(this);
    if (engine::Button* button = purchaseButton.Get()) {
        button->onClick.Add(self, [this] { Purchase(); });
        button->SetInteractable(true);
    }
    ItemCountersHook::refresh().Add(self, [this] { Refresh(); });
}

void NimboStoreItem::OnEnable() { Refresh(); }

std::string NimboStoreItem::TitleOf(const NimboStore::Item& offer) {
    std::string text = offer.DisplayName();
    const std::string about = offer.DisplayDescription();
    // An empty description adds nothing, so the title stays without the line break and the size
    // tag of the format.
    if (!about.empty())
        text += engine::Format(kDescriptionFormat, about);
    return text;
}

std::string NimboStoreItem::PriceOf(const NimboStore::Item& offer) const {
    switch (offer.purchaseType) {
    case PurchaseType::SoftCurrency:
        // A cost of 50 with the default coinIcon gives 50 followed by the sprite named Gem.
        return engine::Format(kPriceFormat, offer.cost, coinIcon);
    case PurchaseType::RewardedVideo:
        return LocalizationAssistant::GetPhrase(kWatchKey);
    case PurchaseType::IAP:
        // Without a store in the scene the result is the same text that MarketPrice gives for a
        // product with no known price.
        if (const NimboStore* store = NimboStore::main.Get())
            return store->MarketPrice(offer.iap);
        return NimboStore::kNotAvailablePrice;
    }
    return {};
}

bool NimboStoreItem::IsAvailable(const NimboStore::Item& offer) {
    const bool shown = offer.alwaysAvaliable || offer.avaliableWhen.GetResult();
    // Only a shown coin offer goes on to the balance check. With a cost of 50, a balance of 50 is
    // enough and 49 is not; without a loaded profile the offer is unavailable.
    if (!shown || offer.purchaseType != PurchaseType::SoftCurrency)
        return shown;
    const std::shared_ptr<CurrentUser> user = CurrentUser::main();
    return user && user->Item(ItemID::coin) >= offer.cost;
}

void NimboStoreItem::Refresh() {
    if (!item)
        return;
    if (engine::Text* text = title.Get())
        text->SetText(TitleOf(*item));
    if (engine::Button* button = purchaseButton.Get())
        button->SetInteractable(IsAvailable(*item));
    if (engine::Image* image = icon.Get())
        image->SetSprite(item->icon);
    if (engine::Text* text = price.Get())
        text->SetText(PriceOf(*item));
}

void NimboStoreItem::Purchase() {
    if (!item)
        return;
    // Raised only while this widget lives: a pending in-app grant may outlast it.
    const engine::Ref<NimboStoreItem> self(this);
    const auto action = [self] {
        if (NimboStoreItem* widget = self.Get(); widget && widget->item)
            widget->item->onPurchase.Raise();
    };
    switch (item->purchaseType) {
    case PurchaseType::SoftCurrency:
        // Checked before the event is sent, so a press the player cannot pay for is not reported
        // as a purchase.
        if (!NimboStore::ItemPack::CanPay(item->cost))
            return;
        NimboAnalytics::Event("Purchase", "PurchaseID:" + item->id, "Price:" + std::to_string(item->cost));
        NimboStore::ItemPack::Purchase(item->pack, action, item->cost);
        return;
    case PurchaseType::RewardedVideo:
        NimboAnalytics::Event("Rewarded Ad Request");
        return;
    case PurchaseType::IAP:
        if (NimboStore* store = NimboStore::main.Get())
            store->PurchaseIAP(item->iap, item->pack, action);
        return;
    }
}
