#pragma once

#include "engine/base/EnumTable.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/TypeInfo.h"

#include "core/Assistants/GameCore/SingletonAssistant.h"
#include "core/Assistants/ILocalized.h"
#include "profile/Profile/ItemID.h"
#include "profile/References/Comparer.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class LayoutGroup;
} // namespace engine

/// The match-three scene's coin store: the catalogue of offers under headings (scene data) and
/// the widgets built from it when the scene starts. Offers are paid with the profile's coins or
/// by a rewarded video; in-app offers have no purchasing back end and are taken out of the list
/// when the store is built.
class NimboStore : public SingletonAssistant<NimboStore>, public ILocalized {
    ENGINE_OBJECT(NimboStore, engine::Behaviour)

public:
    /// What offers and headings share: an id, a name and a description (phrases when
    /// `localized`), and the `instanceID` that identifies it.
    struct Stuff {
        ENGINE_STRUCT(Stuff)
        static constexpr const char* kNameKey = "item/{0}/name";
        static constexpr const char* kDescriptionKey = "item/{0}/description";

        std::string id;
        bool localized = false;
        std::string Name;
        std::string Descrition;
        int instanceID = 0;

        std::string NameKey() const;
        std::string DescriptionKey() const;
        /// The phrase of the name key when localized, else `Name`.
        std::string DisplayName() const;
        /// The phrase of the description key when localized, else `Descrition`.
        std::string DisplayDescription() const;
        /// The id.
        std::string ToString() const { return id; }

        /// Equal when both have the same `instanceID`, whatever else differs.
        friend bool operator==(const Stuff& a, const Stuff& b) { return a.instanceID == b.instanceID; }
    };

    /// A heading of the list.
    struct Group : Stuff {
        ENGINE_STRUCT(Group)
        /// A heading with a freshly drawn `instanceID`.
        static Group New();
        /// A copy with "-clone" after the id and a freshly drawn `instanceID`.
        Group Clone() const;
    };

    /// One grant of an offer: `itemCount` more of `itemID`.
    struct ItemPack {
        ENGINE_STRUCT(ItemPack)
        ItemID itemID = ItemID::coin; // a number without a name is kept as the profile keeps it
        int itemCount = 0;

        /// Whether the loaded profile can pay `cost` coins: `cost` >= 0 and at least that many.
        static bool CanPay(int cost);
        /// Takes `cost` coins and grants the packs, only when `CanPay(cost)`. True when it did.
        static bool Purchase(const std::vector<ItemPack>& packs, const std::function<void()>& action, int cost);
        /// The grant: every pack's items, then `action` (when set), the profile saved, every
        /// counter refreshed and the sound "Buy". Nothing without a loaded profile.
        static void Purchase(const std::vector<ItemPack>& packs, const std::function<void()>& action);
    };

    /// An offer.
    struct Item : Stuff {
        ENGINE_STRUCT(Item)
        enum class PurchaseType { IAP = 0, RewardedVideo = 1, SoftCurrency = 2 };
        friend constexpr const engine::EnumTable<PurchaseType>& EnumTableOf(PurchaseType);

        std::string icon; // sprite name
        int group = 0;    // the `instanceID` of its heading
        PurchaseType purchaseType = PurchaseType::SoftCurrency;
        std::string iap; // in-app product id
        int cost = 1;    // coins
        std::vector<ItemPack> pack;
        engine::Event<> onPurchase; // raised by a purchase's grant; not scene data
        ItemID type = ItemID::coin; // kept with the data; nothing reads it
        bool alwaysAvaliable = true;
        Comparer avaliableWhen; // read when not `alwaysAvaliable`

        /// An offer in `heading` with a freshly drawn `instanceID`.
        static Item New(const Group& heading);
        /// A copy with "-clone" after the id and a freshly drawn `instanceID`; packs copied too.
        Item Clone() const;
    };

    /// An in-app product.
    struct IAP {
        ENGINE_STRUCT(IAP)
        std::string id;
        std::string sku;
    };

    static constexpr const char* kNotAvailablePrice = "N/A";

    NimboStore() = default;

    // --- Catalogue and settings (scene data) ---
    std::vector<Item> items;   // the offers; in-app ones are removed when the store is built
    std::vector<Group> groups; // the headings, in display order
    std::vector<IAP> iaps;
    engine::Ref<engine::LayoutGroup> container; // where the widgets go; null: the store stays empty
    std::string storeItemContent;               // template name of an offer widget
    std::string storeGroupContent;              // template name of a heading widget

    // --- Run time ---
    engine::Event<> onPurchase;                          // a hook for scene code; the store never raises it
    std::map<std::string, std::string> marketItemPrices; // price text by product id; empty in this game
    std::function<void()> iap_reward = [] {};            // grant of a pending in-app purchase; nothing calls it

    /// Registers the development command that sets the coins to 100000.
    void Awake() override;
    /// Builds the widgets.
    void Start() override;

    /// Takes the in-app offers out of `items` and creates, under the container, a heading widget
    /// "Group " + id followed by one offer widget "Item " + id per offer of that heading, for
    /// each heading in order that has offers. Nothing without a container or either template.
    void FillTheStore();

    /// The product with that id; null when none.
    const IAP* GetIAPByID(const std::string& id) const;
    /// The product's price text, or "N/A" when `marketItemPrices` has none.
    std::string MarketPrice(const std::string& id) const;
    /// Reports the button press and, when the product exists, makes `iap_reward` the grant.
    void PurchaseIAP(const std::string& id, const std::vector<ItemPack>& packs, std::function<void()> action);
    void InitializePurchasing() {}
    void UpdatePrices() {}
    void BuyProductID(const std::string&) {}

    /// The name and description keys of every localized offer, then of every localized heading.
    std::vector<std::string> RequriedLocalizationKeys() const override;

    static constexpr int kDevelopmentCoins = 100000;
    static constexpr const char* kDevelopmentCoinsCommand = "Set 100000 Coins";
};

inline constexpr engine::EnumName<NimboStore::Item::PurchaseType> kPurchaseTypeNames[] = {
    {NimboStore::Item::PurchaseType::IAP, "IAP"},
    {NimboStore::Item::PurchaseType::RewardedVideo, "RewardedVideo"},
    {NimboStore::Item::PurchaseType::SoftCurrency, "SoftCurrency"},
};
inline constexpr engine::EnumTable<NimboStore::Item::PurchaseType> kPurchaseTypeTable{"PurchaseType",
                                                                                      kPurchaseTypeNames};
constexpr const engine::EnumTable<NimboStore::Item::PurchaseType>& EnumTableOf(NimboStore::Item::PurchaseType) {
    return kPurchaseTypeTable;
}

/// Stuffs hash by `instanceID`.
template <>
struct std::hash<NimboStore::Stuff> {
    std::size_t operator()(const NimboStore::Stuff& s) const noexcept { return std::hash<int>()(s.instanceID); }
};
