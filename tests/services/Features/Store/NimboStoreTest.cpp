/*
 * Tests the store from catalogue to purchase: filling the list with headings and offers, showing
 * and selling one offer, and reading the catalogue from scene data. Fill tests adjust the sleeping
 * store of the fixture, register templates and then start it, because the fill runs in Start.
 * Widget tests skip the fill, build a single widget from the template and hand it one offer after
 * another. Purchases are judged by their traces in shared state: the profile in memory, its stored
 * copy, the played sounds and the analytics record, which is why some tests clear that record
 * halfway.
 */
#include "services/Features/Store/NimboStore.h"

#include "engine/base/JsonMapper.h"
#include "engine/data/ObjectReader.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "core/Assistants/ItemCountersHook.h"
#include "core/DebugPanel/DebugPanel.h"
#include "services/Features/Store/NimboStoreGroup.h"
#include "services/Features/Store/NimboStoreItem.h"
#include "services/Features/Store/StoreFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The expected widgets are in list order, and the expected items are the ids left in the catalogue
// after the fill. Where all four ids remain, the fill must have stopped before it dropped the
// in-app offer.
struct FillCase {
    const char* name;
    std::vector<std::string> templates;
    bool container;
    bool orphan; // an offer naming no heading
    std::vector<std::string> widgets;
    std::vector<std::string> items;
};

class StoreFillTest : public StoreTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(StoreFillTest, FillBuildsHeadingsWithTheirOffersAndDropsInAppOffers) {
    const FillCase& c = GetParam();
    MakeContent(c.templates);
    if (!c.container)
        store->container = nullptr;
    // The sample headings use 11, 12 and 13, so 99 matches none of them. Such an offer gets no
    // widget but stays in the catalogue.
    if (c.orphan)
        store->items.push_back(Offer("lost", PurchaseType::SoftCurrency, 99));
    StartStore();
    EXPECT_EQ(WidgetNames(), c.widgets);
    EXPECT_EQ(ItemIds(), c.items);
}

const std::vector<std::string> kAll = {"moves3", "glove2", "video1", "coins_big"};
const std::vector<std::string> kSold = {"moves3", "glove2", "video1"};
// The "special" heading has just the in-app offer, which is dropped, and "empty" has no offers, so
// neither gets a heading widget.
const std::vector<std::string> kSample = {"Group boosters", "Item moves3", "Item glove2", "Item video1"};

// Without the container or either template, both the list and the catalogue stay untouched. The
// case names have no spaces because gtest accepts just letters, digits and underscores in them.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreFillTest,
    ::testing::Values(
        FillCase{"sample", {"StoreItem", "StoreGroup"}, true, false, kSample, kSold},
        FillCase{"orphan", {"StoreItem", "StoreGroup"}, true, true, kSample, {"moves3", "glove2", "video1", "lost"}},
        FillCase{"nocontainer", {"StoreItem", "StoreGroup"}, false, false, {}, kAll},
        FillCase{"noitemtemplate", {"StoreGroup"}, true, false, {}, kAll},
        FillCase{"nogrouptemplate", {"StoreItem"}, true, false, {}, kAll}),
    [](const ::testing::TestParamInfo<FillCase>& p) { return std::string(p.param.name); });

TEST_F(StoreTest, WidgetsSitUnderTheListAtScaleOneAndCarryTheirRecords) {
    // A list scaled by 2 exposes a wrong way of attaching: children that kept their world scale
    // would end up with a local scale of 0.5.
    container->transform().SetLocalScale(engine::Vector3(2.0f, 2.0f, 2.0f));
    MakeContent({"StoreItem", "StoreGroup"});
    // The boosters heading is marked as localized, so its texts come from keys built on its id.
    // The phrases have to be there before the fill creates the heading.
    Phrase("item/boosters/name", "Boosters");
    Phrase("item/boosters/description", "Help for hard levels");
    StartStore();
    const engine::Transform& list = container->transform();
    // One heading and the three offers left after the fill; the last child, index 3, is the video
    // offer.
    ASSERT_EQ(list.childCount(), 4);
    for (int i = 0; i < list.childCount(); ++i)
        EXPECT_EQ(list.GetChild(i).localScale(), engine::Vector3(1.0f, 1.0f, 1.0f)) << i;
    const NimboStoreGroup* heading = list.GetChild(0).gameObject().GetComponent<NimboStoreGroup>();
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->title->text(), "Boosters");
    EXPECT_EQ(heading->description->text(), "Help for hard levels");
    const NimboStoreItem* offer = list.GetChild(3).gameObject().GetComponent<NimboStoreItem>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->item->id, "video1");
}

TEST_F(StoreTest, OpeningTheStoreKeepsTheCoinsAndOffersADevelopmentCommand) {
    MakeContent({"StoreItem", "StoreGroup"});
    // Well above the 100000 that the command sets, so both a reset on opening and a command that
    // adds instead of sets would be noticed.
    SetCoins(250000);
    StartStore();
    EXPECT_EQ(Balance(), 250000);
    EXPECT_TRUE(Events("Item Count Changed").size() == 1u); // the SetCoins above only
    // Skipping this late keeps the checks above running in builds of either kind.
    if (!DebugPanel::kDevelopmentBuild)
        GTEST_SKIP() << "development commands exist in development builds only";
    ASSERT_TRUE(DebugPanel::RunCommand(NimboStore::kDevelopmentCoinsCommand));
    EXPECT_EQ(Balance(), 100000);
}

// One offer widget made from the template, showing `offer`.
class StoreItemTest : public StoreTest {
protected:
    // The first call registers the templates and makes the widget; later calls reuse it, so a
    // refresh has to replace whatever the previous offer left behind. Assigning the item alone
    // changes nothing visible until Refresh runs.
    NimboStoreItem& Show(const Item& offer) {
        if (!widget) {
            MakeContent({"StoreItem", "StoreGroup"});
            widget = Content::GetItem<NimboStoreItem>("StoreItem");
        }
        widget->item = offer;
        widget->Refresh();
        return *widget;
    }
    // Needs an earlier Show, since the widget is null until then.
    bool Interactable() const { return widget->purchaseButton->interactable(); }

    NimboStoreItem* widget = nullptr;
};

TEST_F(StoreItemTest, TitlePriceAndStateFollowTheOfferAndTheProfile) {
    Phrase("item/moves3/name", "Extra moves");
    Phrase("item/moves3/description", "Three more moves");
    Phrase("store/watch", "Watch");
    // Wakes the store without running the frame that StartStore adds for the fill.
    storeObject->SetActive(true); // the store answers the in-app prices
    store->marketItemPrices["priced"] = "$0.99";

    Item plain = Video("video1");
    Item noPhrase = Coins("nophrase", 10, {});
    Item priced = InApp("priced");
    Item glove = Coins("glove2", 500, {});
    glove.alwaysAvaliable = false;
    glove.avaliableWhen = AtMost(ItemID::glove, 5);
    struct Case {
        const char* name;
        Item offer;
        int coins;
        int gloves;
        // An empty title or price means that the text is not checked in that case, not that it
        // should be empty.
        std::string title;
        std::string price;
        bool interactable;
    };
    // Coins are enough from the exact price on: 200 of 200 enables the button, 199 does not. The
    // glove offer costs 500 and needs at most 5 gloves, and both must hold: 1000 coins with 6
    // gloves fails, and so does 499 coins with 5 gloves.
    const Case cases[] = {
        {"coins, enough", Coins("moves3", 200, {}), 200, 0, "Extra moves\n<size=60%>Three more moves</size>",
         "200<sprite name=\"Gem\">", true},
        {"coins, one short", Coins("moves3", 200, {}), 199, 0, "Extra moves\n<size=60%>Three more moves</size>",
         "200<sprite name=\"Gem\">", false},
        {"video, plain name", plain, 0, 0, "Free coins", "Watch", true},
        {"missing phrases show their keys", noPhrase, 10, 0,
         "item/nophrase/name\n<size=60%>item/nophrase/description</size>", "", true},
        {"in-app without a price", InApp("coins_big"), 0, 0, "", "N/A", true},
        {"in-app with a price", priced, 0, 0, "", "$0.99", true},
        {"condition holds", glove, 1000, 5, "", "", true},
        {"condition fails", glove, 1000, 6, "", "", false},
        {"condition holds, coins short", glove, 499, 5, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile has to be set before Show, because the refresh in there reads the coin and
        // glove counts.
        SetCoins(c.coins);
        user->Item(ItemID::glove, c.gloves);
        NimboStoreItem& shown = Show(c.offer);
        if (!c.title.empty()) {
            EXPECT_EQ(shown.title->text(), c.title);
        }
        if (!c.price.empty()) {
            EXPECT_EQ(shown.price->text(), c.price);
        }
        EXPECT_EQ(Interactable(), c.interactable);
        // The widget is shared by the cases, so this also shows that the icon changes with the
        // offer.
        EXPECT_EQ(shown.icon->sprite(), c.offer.icon);
    }
}

TEST_F(StoreItemTest, AnInventoryChangeRefreshesTheButton) {
    SetCoins(199);
    Show(Coins("moves3", 200, {}));
    EXPECT_FALSE(Interactable());
    SetCoins(200);
    // There is no second Show: the widget has to take in the new balance through the hook.
    ItemCountersHook::RefreshAll();
    EXPECT_TRUE(Interactable());
}

// Here paid is the expected outcome, and it decides which set of checks the test runs.
struct PurchaseCase {
    const char* name;
    int cost;
    int coins;
    bool paid;
};

class StorePurchaseTest : public StoreItemTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(StorePurchaseTest, PurchaseTakesCoinsGrantsSavesAndReportsOnlyWhenPaid) {
    const PurchaseCase& c = GetParam();
    SetCoins(c.coins);
    const int moves = user->Item(ItemID::extramoves);
    // SetCoins records an event of its own, which would break the check for an empty record after
    // a refused purchase.
    NimboAnalytics::ClearRecorded();
    int raised = 0;
    NimboStoreItem& shown = Show(Coins("moves3", c.cost, {{ItemID::extramoves, 3}}));
    // Show replaces the widget's item, so the listener has to be added afterwards and to the
    // widget's own record.
    shown.item->onPurchase.Add([&raised] { ++raised; });
    shown.purchaseButton->Press();
    if (c.paid) {
        EXPECT_EQ(Balance(), c.coins - c.cost);
        EXPECT_EQ(user->Item(ItemID::extramoves), moves + 3);
        // A paid purchase also writes the profile to storage; the refused branch expects that
        // nothing was stored at all.
        EXPECT_NE(StoredProfile().find("<user"), std::string::npos);
        EXPECT_EQ(Played(), std::vector<std::string>{"Buy"});
        EXPECT_EQ(Events("Purchase"),
                  (std::vector<std::vector<std::string>>{{"PurchaseID:moves3", "Price:" + std::to_string(c.cost)}}));
        EXPECT_EQ(raised, 1);
    } else {
        EXPECT_EQ(Balance(), c.coins);
        EXPECT_EQ(user->Item(ItemID::extramoves), moves);
        EXPECT_EQ(StoredProfile(), "<none>");
        EXPECT_TRUE(Played().empty());
        EXPECT_TRUE(NimboAnalytics::Recorded().empty());
        EXPECT_EQ(raised, 0);
    }
}

// Paying with the last 200 coins is allowed. A cost of -5 is refused although 1000 coins would
// cover it, as subtracting it would raise the balance to 1005.
INSTANTIATE_TEST_SUITE_P(Cases, StorePurchaseTest,
                         ::testing::Values(PurchaseCase{"enough", 200, 1000, true},
                                           PurchaseCase{"exactly", 200, 200, true},
                                           PurchaseCase{"short", 200, 150, false},
                                           PurchaseCase{"negativecost", -5, 1000, false}),
                         [](const ::testing::TestParamInfo<PurchaseCase>& p) { return std::string(p.param.name); });

TEST_F(StoreItemTest, VideoOffersOnlyReportAndInAppOffersWaitForTheirGrant) {
    storeObject->SetActive(true);
    // Links the offer's product id to the SKU that the purchase event reports later.
    store->iaps = {{"coins_big", "com.bistro.coins_big"}};
    SetCoins(10);
    // Calls Purchase directly, without the button. A video offer reports its request and grants
    // none of its 50 coins here.
    Show(Video("video1")).Purchase();
    EXPECT_EQ(Events("Rewarded Ad Request").size(), 1u);
    EXPECT_EQ(Balance(), 10);
    EXPECT_TRUE(Played().empty());

    // Buying in-app leaves the balance alone and puts the grant into iap_reward. Calling that adds
    // the pack: 10 + 5000 = 5010.
    Show(InApp("coins_big")).Purchase();
    EXPECT_EQ(Events("IAP Purchase Button Pressed"), (std::vector<std::vector<std::string>>{{"PurchaseID:coins_big"}}));
    EXPECT_EQ(Balance(), 10);
    store->iap_reward();
    EXPECT_EQ(Balance(), 5010);
    // No market price was set for this product, so the event carries the same N/A that the widget
    // shows.
    EXPECT_EQ(Events("IAP Purchased"), (std::vector<std::vector<std::string>>{
                                           {"PurchaseID:coins_big", "SKU:com.bistro.coins_big", "Price:N/A"}}));
    EXPECT_NE(StoredProfile().find("<user"), std::string::npos);

    // An unknown product leaves the pending grant as it was.
    NimboAnalytics::ClearRecorded();
    // Puts a grant that does nothing in place, so an event after the next call could come just
    // from a grant set by the unknown product.
    store->iap_reward = [] {};
    Show(InApp("unknown")).Purchase();
    store->iap_reward();
    EXPECT_TRUE(Events("IAP Purchased").empty());
    EXPECT_EQ(store->GetIAPByID("unknown"), nullptr);
    ASSERT_NE(store->GetIAPByID("coins_big"), nullptr);
}

TEST(NimboStoreStuff, EqualityHashCloneAndKeys) {
    NimboStore::Group heading;
    heading.id = "boosters";
    heading.instanceID = 7;
    // New ties the offer to the heading by copying the heading's instanceID, 7, into group.
    NimboStore::Item offer = NimboStore::Item::New(heading);
    offer.id = "moves3";
    offer.pack = {{ItemID::extramoves, 3}};
    EXPECT_EQ(offer.group, 7);

    NimboStore::Stuff same;
    same.id = "other";
    same.instanceID = 7;
    // Equality looks at instanceID alone: "boosters" and "other" are equal because both carry 7.
    // The cast to the base type picks this comparison.
    EXPECT_TRUE(static_cast<const NimboStore::Stuff&>(heading) == same);
    // The hash uses the same field as equality, so equal records get equal hashes, as unordered
    // containers require.
    EXPECT_EQ(std::hash<NimboStore::Stuff>()(same), std::hash<int>()(7));
    EXPECT_EQ(heading.ToString(), "boosters");
    EXPECT_EQ(NimboStore::Stuff().ToString(), "");

    const NimboStore::Item copy = offer.Clone();
    EXPECT_EQ(copy.id, "moves3-clone");
    // A clone gets an instanceID of its own; with a shared one it would compare equal to its
    // source.
    EXPECT_NE(copy.instanceID, offer.instanceID);
    ASSERT_EQ(copy.pack.size(), 1u);
    EXPECT_EQ(copy.pack[0].itemCount, 3);
    EXPECT_EQ(heading.Clone().id, "boosters-clone");
}

TEST_F(StoreTest, RequiredKeysListLocalizedOffersThenHeadings) {
    // Keys come in pairs, name then description. The video and in-app offers and the other two
    // headings are not localized, so they add none: two offers and one heading give six keys.
    EXPECT_EQ(store->RequriedLocalizationKeys(),
              (std::vector<std::string>{"item/moves3/name", "item/moves3/description", "item/glove2/name",
                                        "item/glove2/description", "item/boosters/name", "item/boosters/description"}));
}

} // namespace

namespace {

// The offer refers to its heading by instanceID 5. Pack items are given by name or by number, as
// with "77". The test of wrong shapes looks for exact pieces of this text, so a change in spacing
// or values here must be repeated there.
const char* kCatalogue = R"({"name": "Store", "components": [{"type": "NimboStore",
    "groups": [{"id": "boosters", "localized": true, "instanceID": 5}],
    "items": [{"id": "moves3", "instanceID": 6, "group": 5, "purchaseType": "SoftCurrency", "cost": 200,
               "icon": "icon_moves", "pack": [{"itemID": "extramoves", "itemCount": 3}, {"itemID": "77", "itemCount": 2}],
               "alwaysAvaliable": false,
               "avaliableWhen": {"comparionOperator": "EqualLess",
                                 "valueA": {"source": "Item", "compareItemID": "glove"}, "valueB": {"value": 5}}}],
    "iaps": [{"id": "coins_big", "sku": "com.bistro.coins_big"}],
    "storeItemContent": "StoreItem", "storeGroupContent": "StoreGroup"}]})";

TEST_F(StoreTest, TheCatalogueReadsFromSceneDataAndGrantsUnnamedItemsByNumber) {
    const auto go = engine::ObjectReader::ReadPrefab(kCatalogue, "Store.json", "Store", nullptr);
    const NimboStore* read = go->GetComponent<NimboStore>();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->items.size(), 1u);
    const Item& offer = read->items[0];
    EXPECT_EQ(offer.group, read->groups.at(0).instanceID);
    EXPECT_EQ(offer.cost, 200);
    EXPECT_FALSE(offer.alwaysAvaliable);
    EXPECT_EQ(offer.avaliableWhen.comparionOperator, Comparer::Operator::EqualLess);
    ASSERT_EQ(offer.pack.size(), 2u);
    EXPECT_EQ(offer.pack[1].itemID, static_cast<ItemID>(77));
    EXPECT_EQ(read->iaps.at(0).sku, "com.bistro.coins_big");

    SetCoins(200);
    ASSERT_TRUE(NimboStore::ItemPack::Purchase(offer.pack, {}, offer.cost));
    // The profile counts an item it has no entry for as 1, so a pack of 2 brings it to 3, the
    // number in the stored element below.
    EXPECT_EQ(user->Item(static_cast<ItemID>(77)), 1 + 2);
    EXPECT_NE(StoredProfile().find("<item item=\"77\" count=\"3\"/>"), std::string::npos) << StoredProfile();
}

TEST_F(StoreTest, CatalogueDataOfTheWrongShapeIsRefusedWithItsPlace) {
    struct Case {
        std::string from;
        std::string to;
        std::string message;
    };
    // Each case swaps one fragment and expects the path of the failing value. An unknown field
    // such as "amount" is reported at the object holding it, so that path ends at pack/0.
    const Case cases[] = {
        {R"("cost": 200)", R"("cost": "200")", "Store.json: /components/0/items/0/cost"},
        {R"("purchaseType": "SoftCurrency")", R"("purchaseType": "Gems")",
         "Store.json: /components/0/items/0/purchaseType"},
        {R"("itemCount": 3)", R"("itemCount": 3, "amount": 1)", "Store.json: /components/0/items/0/pack/0"},
        {R"("group": 5)", R"("group": {"id": "boosters"})", "Store.json: /components/0/items/0/group"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string text = kCatalogue;
        const std::size_t at = text.find(c.from);
        // Stops the test if the catalogue no longer contains the fragment, as the replacement
        // would then have no valid position.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        try {
            engine::ObjectReader::ReadPrefab(text, "Store.json", "Store", nullptr);
            // Reached just when the reader accepted the text. An exception of another type passes
            // the handler below and fails the test as well.
            ADD_FAILURE() << "read without an error";
        } catch (const engine::JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
