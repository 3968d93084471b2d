/*
 * Builds the scene that the store tests share and offers short builders for catalogue records.
 * SetUp writes the widget prefabs into a temporary asset folder and leaves the store asleep, so a
 * test can still change its catalogue. The usual order is MakeContent, then changes to the store,
 * then StartStore, because the fill needs the templates when Start runs. Afterwards WidgetNames
 * and ItemIds read back what the fill did to the list and to the catalogue.
 */
#pragma once

#include "engine/data/Prefabs.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

#include "core/Assistants/GameCore/Content.h"
#include "services/Features/Store/NimboStore.h"
#include "services/ServicesFixture.h"

#include <string>
#include <vector>

// The store's widget templates as small prefabs, a `Content` listing them, a list to hold the
// widgets and a store (not yet awake) with the sample catalogue of the game's scene.
class StoreTest : public ServicesTest {
protected:
    using Item = NimboStore::Item;
    using Group = NimboStore::Group;
    using PurchaseType = NimboStore::Item::PurchaseType;

    // Offers point to their heading by these numbers, so they have to differ from each other.
    static constexpr int kBoosters = 11;
    static constexpr int kSpecial = 12;
    static constexpr int kEmpty = 13;

    void SetUp() override {
        ServicesTest::SetUp();
        // MakeContent looks prefabs up by name under this root, so "StoreItem" is found as
        // prefabs/StoreItem.json.
        engine::Prefabs::SetRoot(temp / "assets");
        // The component's references are paths from the prefab's root, such as Buy/Price for the
        // label inside the button. They have to match the names in the children below.
        temp.Write("assets/prefabs/StoreItem.json", R"({"components": [
            {"type": "RectTransform"},
            {"type": "NimboStoreItem", "title": {"path": "Title", "component": "Text"},
             "price": {"path": "Buy/Price", "component": "Text"},
             "purchaseButton": {"path": "Buy", "component": "Button"},
             "icon": {"path": "Icon", "component": "Image"}}],
          "children": [
            {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
            {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
            {"name": "Buy", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}],
             "children": [{"name": "Price", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})");
        temp.Write("assets/prefabs/StoreGroup.json", R"({"components": [
            {"type": "RectTransform"},
            {"type": "NimboStoreGroup", "title": {"path": "Title", "component": "Text"},
             "description": {"path": "About", "component": "Text"}}],
          "children": [
            {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
            {"name": "About", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})");

        engine::GameObject& list = engine::GameObject::Create("List");
        list.AddComponent<engine::RectTransform>();
        container = &list.AddComponent<engine::VerticalLayoutGroup>();

        storeObject = &engine::GameObject::Create("Store");
        // Switched off before the component is added, so the store does not wake with an empty
        // catalogue.
        storeObject->SetActive(false);
        store = &storeObject->AddComponent<NimboStore>();
        // Just the first heading is localized. The second receives the in-app offer and the third
        // stays without offers, which lets the fill tests cover headings that get no widget.
        store->groups = {Heading("boosters", kBoosters, true), Heading("special", kSpecial), Heading("empty", kEmpty)};
        // The order counts: the expected lists in the tests follow it, and the lines below reach
        // the glove offer by index 1.
        store->items = {Coins("moves3", 200, {{ItemID::extramoves, 3}}), Coins("glove2", 500, {{ItemID::glove, 2}}),
                        Video("video1"), InApp("coins_big")};
        store->items[1].alwaysAvaliable = false;
        store->items[1].avaliableWhen = AtMost(ItemID::glove, 5);
        store->container = container;
        store->storeItemContent = "StoreItem";
        store->storeGroupContent = "StoreGroup";
    }

    /// The template registry with these templates.
    void MakeContent(const std::vector<std::string>& names) {
        engine::GameObject& go = engine::GameObject::Create("Content");
        // The registry stays inactive while its list is filled, so it wakes with all the given
        // templates present.
        go.SetActive(false);
        auto& registry = go.AddComponent<Content>();
        // A test leaves a name out to see how the store copes without that template.
        for (const std::string& name : names)
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        go.SetActive(true);
    }

    /// Wakes the store and runs its Start (the fill).
    void StartStore() {
        storeObject->SetActive(true);
        // One frame is enough for Start to run after the store wakes.
        RunFrames(1);
    }

    // Reads the fixture's own container pointer, so it still works after a test has set the
    // store's pointer to null.
    std::vector<std::string> WidgetNames() const {
        std::vector<std::string> names;
        const engine::Transform& t = container->transform();
        for (int i = 0; i < t.childCount(); ++i)
            names.push_back(t.GetChild(i).gameObject().GetName());
        return names;
    }

    // Shows the catalogue as the fill left it, without the in-app offers once the fill has run.
    std::vector<std::string> ItemIds() const {
        std::vector<std::string> ids;
        for (const Item& offer : store->items)
            ids.push_back(offer.id);
        return ids;
    }

    static Group Heading(const std::string& id, int instance, bool localized = false) {
        Group g;
        g.id = id;
        g.instanceID = instance;
        g.localized = localized;
        g.Name = id;
        return g;
    }
    static Item Offer(const std::string& id, PurchaseType kind, int heading) {
        Item offer;
        offer.id = id;
        offer.purchaseType = kind;
        offer.group = heading;
        // Keeps the low 24 bits of the hash, which fit an int without turning negative:
        // 0x1234567890 becomes 0x567890. The same id gives the same number within a run.
        offer.instanceID = static_cast<int>(std::hash<std::string>()(id) & 0xFFFFFF);
        offer.icon = "icon_" + id;
        return offer;
    }
    // Localized, so the widget takes its title from phrases or, without them, shows the keys
    // themselves.
    static Item Coins(const std::string& id, int cost, std::vector<NimboStore::ItemPack> packs) {
        Item offer = Offer(id, PurchaseType::SoftCurrency, kBoosters);
        offer.localized = true;
        offer.cost = cost;
        offer.pack = std::move(packs);
        return offer;
    }
    // Not localized, so the widget shows Name as the title.
    static Item Video(const std::string& id) {
        Item offer = Offer(id, PurchaseType::RewardedVideo, kBoosters);
        offer.Name = "Free coins";
        offer.pack = {{ItemID::coin, 50}};
        return offer;
    }
    // The product id equals the offer id, so one string finds both the market price and the SKU
    // entry.
    static Item InApp(const std::string& id) {
        Item offer = Offer(id, PurchaseType::IAP, kSpecial);
        offer.iap = id;
        offer.pack = {{ItemID::coin, 5000}};
        return offer;
    }
    /// The inventory count of `item` at most `limit`.
    static Comparer AtMost(ItemID item, int limit) {
        Comparer c;
        // The count on the left has to be less than or equal to the number on the right: with a
        // limit of 5, a count of 5 passes and 6 fails.
        c.comparionOperator = Comparer::Operator::EqualLess;
        c.valueA.source = Comparer::Value::Source::Item;
        c.valueA.compareItemID = item;
        // This side needs no source setting; it carries the plain number to compare with.
        c.valueB.value = limit;
        return c;
    }

    engine::VerticalLayoutGroup* container = nullptr;
    engine::GameObject* storeObject = nullptr;
    NimboStore* store = nullptr;
};
