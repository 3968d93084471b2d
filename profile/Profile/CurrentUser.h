#pragma once

#include "engine/base/Ticks.h"

#include "profile/Common/InsertionOrderedMap.h"
#include "profile/Profile/ItemID.h"
#include "profile/Profile/User.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pugi {
class xml_node;
} // namespace pugi

/// The match-three profile: inventory by `ItemID`, level statistics, lives and ids. The loaded
/// profile is `main()`; it is read from the stored preference "currentUser" when the
/// match-three scene's `ProfileAssistant` is created and written back at the save points.
///
/// Always held by `std::shared_ptr` (its lives task refers back to it weakly): make one with
/// `Create` or `Deserialize`.
class CurrentUser : public User, public std::enable_shared_from_this<CurrentUser> {
public:
    class LifeSystemTask;

    /// One inventory count, readable and writable like an int: `user[ItemID::coin] += 100`.
    /// Reads and writes go through `Item`. Valid while its profile lives.
    class ItemRef {
    public:
        ItemRef(CurrentUser& owner, ItemID item) : user(&owner), id(item) {}
        operator int() const { return user->Item(id); }
        ItemRef& operator=(int value) {
            user->Item(id, value);
            return *this;
        }
        ItemRef& operator+=(int delta);
        ItemRef& operator-=(int delta);

    private:
        CurrentUser* user;
        ItemID id;
    };

    /// A fresh profile: no items, no records, the device's id, and its own lives task (not yet
    /// registered with the clock).
    static std::shared_ptr<CurrentUser> Create();

    /// The loaded profile; null before one is loaded. Read it at each use: "Clear Data"
    /// replaces it.
    static const std::shared_ptr<CurrentUser>& main();
    /// Makes `user` the loaded profile and registers its lives task with the clock (`Initialize`).
    static void SetMain(std::shared_ptr<CurrentUser> user);

    std::string userID;
    std::string hardwareID; // the device's id when the profile was made
    InsertionOrderedMap<ItemID, int, ItemIDHash> inventory;
    std::shared_ptr<LifeSystemTask> lifeSystem; // owned by this profile; never null
    int sessionCount = 0;                       // ended plays; rebuilt on reading, not stored
    std::optional<engine::DateTime> lastSave;   // read and written, never set by the game

    /// Registers the lives task with the clock.
    void Initialize();

    /// The count of `id`. An item not in the inventory yet is first added with its starting
    /// count: the first `ProfileAssistant::firstStartInventory` entry of that type, else 1.
    int Item(ItemID id);
    /// Sets the count of `id` (adding the item as above first). A change is reported to
    /// analytics as "Item Count Changed". Never saves: the caller saves at its save point.
    void Item(ItemID id, int value);
    ItemRef operator[](ItemID id) { return ItemRef(*this, id); }

    /// Applies `change` to the level's record, creating an all-zero record when missing.
    void UpdateLevelStatistic(int levelNumber, const std::function<void(LevelStatistic&)>& change);

    /// Writes the profile into the stored preferences (`UserUtils::WriteProfileOnDevice`).
    /// Throws `engine::IoError` when the preferences cannot be written.
    void Save();

    /// The profile's XML element as text.
    std::string Serialize() const;
    /// Fills `root` (an element named "user") with the profile.
    void Serialize(pugi::xml_node& root) const;
    /// Reads a profile from its XML text; its lives task is registered with the clock. Throws
    /// `engine::XmlError` naming `source` and the line:column of the fault (not XML, a missing
    /// element or attribute, a text that is not a number).
    static std::shared_ptr<CurrentUser> Deserialize(std::string_view text, std::string_view source);

    /// The starting count of an item for a new profile (see `Item`).
    static int InitialCount(ItemID id);

private:
    CurrentUser();
};
