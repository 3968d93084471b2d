/*
 * Builds the store's widgets from its lists of groups and items, and carries out purchases against
 * the current user's profile. Items point to their group by instance ID, and filling the store
 * uses that link to place offers under their heading. Coin purchases check the balance, deduct the
 * price and then share the grant routine with free and market purchases; that routine adds the
 * packs, runs the caller's action, saves and refreshes the counters. Market purchases prepare
 * their grant as a stored callback.
 */
#include "services/Features/Store/NimboStore.h"

#include "engine/base/FileSystem.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/LayoutGroup.h"

#include "core/Assistants/AudioAssistant.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/ItemCountersHook.h"
#include "core/Assistants/LocalizationAssistant.h"
#include "core/DebugPanel/DebugPanel.h"
#include "profile/Profile/CurrentUser.h"
#include "services/Features/Analytics/NimboAnalytics.h"
#include "services/Features/Store/NimboStoreGroup.h"
#include "services/Features/Store/NimboStoreItem.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

using Stuff = NimboStore::Stuff;
using StoreGroup = NimboStore::Group;
using StoreItem = NimboStore::Item;
using StorePack = NimboStore::ItemPack;
using StoreIAP = NimboStore::IAP;

namespace {

// The base's members, seen as members of the derived record (the field table wants that type).
template <class D, class M>
constexpr M D::*Member(M Stuff::*member) {
    // A pointer to a base member converts to a pointer to a derived member, so one field list
    // serves each record type built on the base.
    return static_cast<M D::*>(member);
}

template <class D>
void StuffFields(engine::StructBuilder<D>& type) {
    type.Field("id", Member<D>(&Stuff::id))
        .Field("localized", Member<D>(&Stuff::localized))
        .Field("Name", Member<D>(&Stuff::Name))
        .Field("Descrition", Member<D>(&Stuff::Descrition))
        .Field("instanceID", Member<D>(&Stuff::instanceID));
}

// The ID links items to groups, so it has to differ between records; the text id plays no part in
// that link.
int NewInstanceID() { return engine::Random::Range(INT_MIN, INT_MAX); }

// An I/O failure is logged and swallowed so that the purchase steps after the save still run.
// Other exceptions pass through.
void SaveProfile(CurrentUser& user) {
    try {
        user.Save();
    } catch (const engine::IoError& e) {
        // The grant stays in memory and goes out with the next save point.
        engine::Log::Error(std::string("store: cannot save the profile: ") + e.what());
    }
}

} // namespace

ENGINE_STRUCT_REGISTER(Stuff) { StuffFields(type); }
ENGINE_STRUCT_REGISTER(StoreGroup) { StuffFields(type); }
ENGINE_STRUCT_REGISTER(StorePack) {
    type.Field("itemID", &StorePack::itemID).Field("itemCount", &StorePack::itemCount);
}
ENGINE_STRUCT_REGISTER(StoreIAP) { type.Field("id", &StoreIAP::id).Field("sku", &StoreIAP::sku); }
ENGINE_STRUCT_REGISTER(StoreItem) {
    StuffFields(type);
    type.Field("icon", &StoreItem::icon)
        .Field("group", &StoreItem::group)
        .Field("purchaseType", &StoreItem::purchaseType)
        .Field("iap", &StoreItem::iap)
        .Field("cost", &StoreItem::cost)
        .Field("pack", &StoreItem::pack)
        .Field("type", &StoreItem::type)
        .Field("alwaysAvaliable", &StoreItem::alwaysAvaliable)
        .Field("avaliableWhen", &StoreItem::avaliableWhen);
}

ENGINE_REGISTER(NimboStore) {
    type.Field("items", &NimboStore::items)
        .Field("groups", &NimboStore::groups)
        .Field("iaps", &NimboStore::iaps)
        .Field("container", &NimboStore::container)
        .Field("storeItemContent", &NimboStore::storeItemContent)
        .Field("storeGroupContent", &NimboStore::storeGroupContent);
}

// --- Stuff ---

std::string Stuff::NameKey() const { return engine::Format(kNameKey, id); }
std::string Stuff::DescriptionKey() const { return engine::Format(kDescriptionKey, id); }
// Only localized entries go through the phrase lookup; the rest show the text stored in the
// record.
std::string Stuff::DisplayName() const { return localized ? LocalizationAssistant::GetPhrase(NameKey()) : Name; }
std::string Stuff::DisplayDescription() const {
    return localized ? LocalizationAssistant::GetPhrase(DescriptionKey()) : Descrition;
}

StoreGroup StoreGroup::New() {
    StoreGroup heading;
    heading.instanceID = NewInstanceID();
    return heading;
}

// The copy gets its own instance ID, so existing items stay with the original group and the copy
// starts without offers. An id "coins" becomes "coins-clone".
StoreGroup StoreGroup::Clone() const {
    StoreGroup copy = *this;
    copy.id += "-clone";
    copy.instanceID = NewInstanceID();
    return copy;
}

StoreItem StoreItem::New(const StoreGroup& heading) {
    StoreItem offer;
    offer.group = heading.instanceID;
    offer.instanceID = NewInstanceID();
    return offer;
}

// The group link is copied unchanged, so the clone appears under the same heading as its source.
StoreItem StoreItem::Clone() const {
    StoreItem copy = *this; // the packs are plain values: copying the list clones them
    copy.id += "-clone";
    copy.instanceID = NewInstanceID();
    return copy;
}

// --- ItemPack ---

bool StorePack::CanPay(int cost) {
    const std::shared_ptr<CurrentUser> user = CurrentUser::main();
    return user && cost >= 0 && user->Item(ItemID::coin) >= cost;
}

bool StorePack::Purchase(const std::vector<ItemPack>& packs, const std::function<void()>& action, int cost) {
    if (!CanPay(cost))
        return false;
    (*CurrentUser::main())[ItemID::coin] -= cost;
    // The price is already deducted in memory, and the grant's single save writes the deduction
    // and the packs together.
    Purchase(packs, action);
    return true;
}

void StorePack::Purchase(const std::vector<ItemPack>& packs, const std::function<void()>& action) {
    // Held for the whole grant: an action may replace the loaded profile.
    const std::shared_ptr<CurrentUser> user = CurrentUser::main();
    if (!user) {
        engine::Log::Warning("store: no profile is loaded; nothing is granted");
        return;
    }
    // Counts are added one pack at a time, so two packs of the same item with 3 and 5 raise it by
    // 8.
    for (const ItemPack& pack : packs)
        (*user)[pack.itemID] += pack.itemCount;
    if (action)
        action();
    // Saving after the action includes what the action changed in this profile. If it loaded
    // another profile, the one that received the packs is still the one saved.
    SaveProfile(*user);
    ItemCountersHook::RefreshAll();
    AudioAssistant::Shot("Buy");
}

// --- NimboStore ---

void NimboStore::Awake() {
    // Only for trying the store out: a real player's balance is never overwritten.
    DebugPanel::AddDevelopmentDelegate(kDevelopmentCoinsCommand, engine::Ref<engine::Object>(this), [] {
        // The profile is looked up when the command runs, not when it is registered, so a profile
        // loaded later is used.
        if (const std::shared_ptr<CurrentUser> user = CurrentUser::main()) {
            user->Item(ItemID::coin, kDevelopmentCoins);
            ItemCountersHook::RefreshAll();
        }
    });
}

void NimboStore::Start() { FillTheStore(); }

// Returns before touching the list when the container or either template is missing, so a store
// that cannot be drawn keeps its items.
void NimboStore::FillTheStore() {
    engine::LayoutGroup* layout = container.Get();
    if (!layout || !Content::GetTemplate(storeItemContent) || !Content::GetTemplate(storeGroupContent))
        return;
    // Market offers leave the list itself, not just the display, so later readers such as
    // RequriedLocalizationKeys no longer see them. This has to happen before pointers into the
    // list are collected below.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const Item& offer) { return offer.purchaseType == Item::PurchaseType::IAP; }),
                items.end());

    engine::Transform& parent = layout->transform();
    const auto place = [&parent](engine::GameObject& widget, const std::string& widgetName) {
        widget.SetName(widgetName);
        widget.transform().SetParent(&parent, false);
        widget.transform().SetLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    };
    for (const Group& heading : groups) {
        // Holds pointers into the item list, which must not change while the widgets are made.
        // Offers keep their list order within a group.
        std::vector<const Item*> offers;
        for (const Item& offer : items)
            if (offer.group == heading.instanceID)
                offers.push_back(&offer);
        // A group without offers gets no heading.
        if (offers.empty())
            continue;
        if (NimboStoreGroup* widget = Content::GetItem<NimboStoreGroup>(storeGroupContent)) {
            widget->group = heading;
            place(widget->gameObject(), "Group " + heading.id);
            widget->Refresh();
        }
        for (const Item* offer : offers) {
            NimboStoreItem* widget = Content::GetItem<NimboStoreItem>(storeItemContent);
            // A widget that cannot be made costs just this offer; the others are still placed.
            if (!widget)
                continue;
            widget->item = *offer;
            place(widget->gameObject(), "Item " + offer->id);
            // Refreshed last, once the widget has its data and its place in the layout.
            widget->Refresh();
        }
    }
}

// The first match wins when an id repeats. The pointer leads into the product list, so it is good
// only until that list changes.
const StoreIAP* NimboStore::GetIAPByID(const std::string& id) const {
    const auto found = std::find_if(iaps.begin(), iaps.end(), [&id](const IAP& product) { return product.id == id; });
    return found == iaps.end() ? nullptr : &*found;
}

std::string NimboStore::MarketPrice(const std::string& id) const {
    const auto found = marketItemPrices.find(id);
    return found == marketItemPrices.end() ? std::string(kNotAvailablePrice) : found->second;
}

// The button press is reported before the lookup, so a press for an unknown id is counted even
// though it goes no further. For a known product the grant is not made here: it is stored in
// iap_reward, replacing any earlier one.
void NimboStore::PurchaseIAP(const std::string& id, const std::vector<ItemPack>& packs, std::function<void()> action) {
    NimboAnalytics::Event("IAP Purchase Button Pressed", "PurchaseID:" + id);
    const IAP* product = GetIAPByID(id);
    if (!product)
        return;
    // Copied out so that the stored callback does not depend on the product pointer. The price
    // reported later is the one known at the press.
    const std::string sku = product->sku;
    const std::string price = MarketPrice(id);
    iap_reward = [packs, action = std::move(action), id, sku, price] {
        ItemPack::Purchase(packs, action);
        // The grant saved the profile it had held. This looks up the current one again, which the
        // action may have replaced.
        if (const std::shared_ptr<CurrentUser> user = CurrentUser::main())
            SaveProfile(*user);
        NimboAnalytics::Event("IAP Purchased", "PurchaseID:" + id, "SKU:" + sku, "Price:" + price);
    };
}

// Each localized entry adds its name key and then its description key, items before groups. Two
// localized items and one localized group give six keys; entries with stored text add none.
std::vector<std::string> NimboStore::RequriedLocalizationKeys() const {
    std::vector<std::string> keys;
    const auto add = [&keys](const Stuff& stuff) {
        if (!stuff.localized)
            return;
        keys.push_back(stuff.NameKey());
        keys.push_back(stuff.DescriptionKey());
    };
    for (const Item& offer : items)
        add(offer);
    for (const Group& heading : groups)
        add(heading);
    return keys;
}
