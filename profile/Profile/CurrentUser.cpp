/*
 * Keeps the player's profile in memory and converts it to XML and back. SetMain installs one
 * profile for the whole process and schedules its life system. Item counts go through the two Item
 * overloads, which the += and -= of ItemRef also use, so absent items get their initial count and
 * changes reach analytics. Changes stay in memory until Save is called. Serialize and Deserialize
 * share element and attribute names, so they must be changed together.
 */
#include "profile/Profile/CurrentUser.h"

#include "engine/base/NumberText.h"
#include "engine/base/Xml.h"
#include "engine/platform/Device.h"

#include "profile/Common/TextRepair.h"
#include "profile/Profile/LifeSystemTask.h"
#include "profile/Profile/ProfileAssistant.h"
#include "profile/Profile/UserUtils.h"
#include "profile/Timing/TrueTime.h"
#include "services/Features/Analytics/NimboAnalytics.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// The one holder of the loaded profile, empty until SetMain fills it; being a local static, it
// exists from its first use.
std::shared_ptr<CurrentUser>& MainProfile() {
    static std::shared_ptr<CurrentUser> profile;
    return profile;
}

/// Reads the attributes of one element of the stored profile, failing with the element's place.
class ElementReader {
public:
    // Keeps views of the text and the source name, not copies, so both must outlive the reader, as
    // must the document that owns the node.
    ElementReader(std::string_view documentText, std::string_view documentSource, const pugi::xml_node& element)
        : text(documentText), source(documentSource), node(element) {}

    // Never returns, so the callers below can use their value straight after the check.
    [[noreturn]] void Fail(const std::string& problem) const {
        throw engine::Xml::ErrorAt(text, source, node, "<" + std::string(node.name()) + "> " + problem);
    }

    // An attribute that is present but empty passes here; Int then leaves the verdict to ParseInt.
    std::string_view Required(const char* name) const {
        const std::optional<std::string_view> value = engine::Xml::Attribute(node, name);
        if (!value)
            Fail(std::string("lacks the attribute \"") + name + "\"");
        return *value;
    }

    int Int(const char* name) const {
        const std::string_view value = Required(name);
        const std::optional<int> number = engine::ParseInt(value);
        if (!number)
            Fail(std::string("has ") + name + "=\"" + std::string(value) + "\", which is not a 32-bit whole number");
        return *number;
    }

    pugi::xml_node Child(const char* name) const {
        const pugi::xml_node child = node.child(name);
        if (!child)
            Fail(std::string("lacks its element <") + name + ">");
        return child;
    }

private:
    std::string_view text;
    std::string_view source;
    pugi::xml_node node;
};

} // namespace

// A new profile takes this device's identifier; Deserialize replaces it when the stored text has
// one.
CurrentUser::CurrentUser() : hardwareID(engine::Device::uniqueIdentifier()) {}

// The life system needs the shared pointer to its user, which does not exist yet inside the
// constructor, so it is attached in a second step. Profiles should be made here, not with a bare
// constructor call.
std::shared_ptr<CurrentUser> CurrentUser::Create() {
    std::shared_ptr<CurrentUser> user(new CurrentUser());
    user->lifeSystem = std::make_shared<LifeSystemTask>(user);
    return user;
}

const std::shared_ptr<CurrentUser>& CurrentUser::main() { return MainProfile(); }

void CurrentUser::SetMain(std::shared_ptr<CurrentUser> user) {
    MainProfile() = std::move(user);
    // Null is allowed and leaves no profile loaded, with nothing to schedule.
    if (MainProfile())
        MainProfile()->Initialize();
}

void CurrentUser::Initialize() { TrueTime::Schedule(lifeSystem); }

// The first entry for the item in the assistant's first-start inventory wins; without an assistant
// or an entry the count is 1.
int CurrentUser::InitialCount(ItemID id) {
    if (const ProfileAssistant* assistant = ProfileAssistant::main.Get())
        for (const InitialItem& entry : assistant->firstStartInventory)
            if (entry.type == id)
                return entry.initialCount;
    return 1;
}

// Reading has a side effect: an absent item is stored with its initial count, so later reads and
// the saved text agree with what was returned. Code that must not change the profile should look
// in `inventory` itself.
int CurrentUser::Item(ItemID id) {
    if (const int* count = inventory.Find(id))
        return *count;
    return inventory.Set(id, InitialCount(id));
}

void CurrentUser::Item(ItemID id, int value) {
    // Reads through the getter, so an absent item is compared with its initial count: setting a
    // new item to 5 when that is 1 reports a change of 4.
    const int old = Item(id);
    if (value != old) {
        // Taken in 64 bits, because the difference of two ints can exceed an int: from -2000000000
        // to 2000000000 is 4000000000.
        const std::int64_t change = std::int64_t{value} - old;
        NimboAnalytics::Event("Item Count Changed", static_cast<double>(change),
                              std::vector<std::string>{"ItemID:" + kItemIDTable.ToString(id),
                                                       "Balance:" + std::to_string(change),
                                                       "Total:" + std::to_string(value)});
    }
    inventory.Set(id, value);
}

CurrentUser::ItemRef& CurrentUser::ItemRef::operator+=(int delta) {
    // Saturates instead of wrapping: a count never turns negative by being raised.
    const std::int64_t sum = std::int64_t{user->Item(id)} + delta;
    // Clamped before the cast, so adding 10 to INT_MAX - 3 gives INT_MAX.
    user->Item(id, static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX)));
    return *this;
}

CurrentUser::ItemRef& CurrentUser::ItemRef::operator-=(int delta) {
    // The limits are those of int, not zero: taking 5 from 3 stores -2, so a caller that must not
    // go below zero checks the count first.
    const std::int64_t difference = std::int64_t{user->Item(id)} - delta;
    user->Item(id, static_cast<int>(std::clamp<std::int64_t>(difference, INT_MIN, INT_MAX)));
    return *this;
}

// Works on a copy and stores it at the end. If `change` throws, the old record stays, and `change`
// may itself touch `sessions` without leaving a dangling reference. A level without a record
// starts from the defaults, and is stored even when `change` is empty.
void CurrentUser::UpdateLevelStatistic(int levelNumber, const std::function<void(LevelStatistic&)>& change) {
    LevelStatistic record;
    if (const LevelStatistic* existing = sessions.Find(levelNumber))
        record = *existing;
    if (change)
        change(record);
    sessions.Set(levelNumber, record);
}

void CurrentUser::Save() { UserUtils::WriteProfileOnDevice(*this); }

void CurrentUser::Serialize(pugi::xml_node& root) const {
    // Left out for a profile never saved; Deserialize accepts its absence.
    if (lastSave)
        root.append_attribute("lastSave").set_value(std::to_string(lastSave->Ticks()).c_str());
    // Texts typed by the player may hold bytes that XML or the preferences cannot keep.
    root.append_attribute("id").set_value(TextRepair::ToXmlText(userID).c_str());
    root.append_attribute("device").set_value(TextRepair::ToXmlText(hardwareID).c_str());
    root.append_attribute("name").set_value(TextRepair::ToXmlText(name).c_str());

    pugi::xml_node life = root.append_child("life");
    if (lifeSystem)
        lifeSystem->Serialize(life);
    // These two are written empty, and Deserialize does not look at them.
    root.append_child("dailyspin");
    root.append_child("rewardedspin");

    pugi::xml_node items = root.append_child("inventory");
    for (const auto& [id, count] : inventory) {
        pugi::xml_node item = items.append_child("item");
        // Stored by number, not by name, so renumbering ItemID would change the meaning of saved
        // profiles.
        item.append_attribute("item").set_value(static_cast<int>(id));
        item.append_attribute("count").set_value(count);
    }
    pugi::xml_node levels = root.append_child("sessions");
    for (const auto& [number, record] : sessions) {
        pugi::xml_node session = levels.append_child("session");
        session.append_attribute("level").set_value(number);
        session.append_attribute("score").set_value(record.bestScore);
        session.append_attribute("total").set_value(record.totalCount);
        session.append_attribute("successed").set_value(record.successedCount);
        session.append_attribute("failed").set_value(record.failedCount);
        session.append_attribute("escaped").set_value(record.escapedCount);
    }
}

std::string CurrentUser::Serialize() const {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("user");
    Serialize(root);
    return engine::Xml::ToText(root, engine::Xml::Layout::Compact);
}

// Builds a separate profile from stored text and leaves the loaded one alone. The three texts and
// lastSave may be missing, but the inventory, sessions and life elements must be there. A bad
// value throws with its place in the text, so a partly read profile is never returned.
std::shared_ptr<CurrentUser> CurrentUser::Deserialize(std::string_view text, std::string_view source) {
    pugi::xml_document document;
    engine::Xml::Parse(document, text, source);
    const pugi::xml_node root = document.document_element();
    const ElementReader user(text, source, root);

    std::shared_ptr<CurrentUser> profile = Create();
    if (const auto ticks = engine::Xml::Attribute(root, "lastSave")) {
        const std::optional<std::int64_t> value = engine::ParseLong(*ticks);
        // Checked before DateTime is built, so only ticks within the calendar get there.
        if (!value || *value < 0 || *value > engine::kMaxDateTimeTicks)
            user.Fail("has lastSave=\"" + std::string(*ticks) + "\", which is not a tick count of the calendar");
        profile->lastSave = engine::DateTime(*value);
    }
    if (const auto value = engine::Xml::Attribute(root, "name"))
        profile->name = std::string(*value);
    if (const auto value = engine::Xml::Attribute(root, "id"))
        profile->userID = std::string(*value);
    if (const auto value = engine::Xml::Attribute(root, "device"))
        profile->hardwareID = std::string(*value);

    // The element itself is required but may be empty. Entries go straight into the map, bypassing
    // Item, so loading reports no changes to analytics.
    for (const pugi::xml_node node : user.Child("inventory").children("item")) {
        const ElementReader item(text, source, node);
        const int id = item.Int("item");
        // The number is not checked against the known items, so an unknown one is kept and written
        // back by the next save.
        profile->inventory.Set(static_cast<ItemID>(id), item.Int("count"));
    }

    std::int64_t total = 0;
    for (const pugi::xml_node node : user.Child("sessions").children("session")) {
        const ElementReader session(text, source, node);
        LevelStatistic record;
        const int number = session.Int("level");
        record.bestScore = session.Int("score");
        record.totalCount = session.Int("total");
        record.successedCount = session.Int("successed");
        record.failedCount = session.Int("failed");
        record.escapedCount = session.Int("escaped");
        profile->sessions.Set(number, record);
    }
    // Summed from the finished map and not while reading, so a level listed twice counts once:
    // with totals 3 and then 4, the later record stands and adds 4.
    for (const auto& [number, record] : profile->sessions)
        total += record.totalCount;
    // The session count has no attribute of its own; it is rebuilt as the sum of plays, held
    // within int.
    profile->sessionCount = static_cast<int>(std::clamp<std::int64_t>(total, INT_MIN, INT_MAX));

    const pugi::xml_node life = user.Child("life");
    profile->lifeSystem = std::make_shared<LifeSystemTask>(profile);
    try {
        profile->lifeSystem->Deserialize(life);
    } catch (const std::invalid_argument& e) {
        // The life system's error does not carry the element's place, so it is thrown again with
        // it.
        ElementReader(text, source, life).Fail(e.what());
    }
    // Reached only after everything was read, so a profile that failed is never scheduled.
    TrueTime::Schedule(profile->lifeSystem);
    return profile;
}
