/*
 * Maps fixed names to small functions that compute an int from the current profile or clock. `Get`
 * looks the name up and runs its function, and `Keys` lists the same table, so a new entry in
 * `References` reaches both. Yes-or-no answers come out as 1 or 0.
 */
#include "profile/References/Reference.h"

#include "profile/Profile/CurrentUser.h"
#include "profile/Profile/LifeSystemTask.h"
#include "profile/Timing/TrueTime.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace {

using Table = std::map<std::string, std::function<int()>, std::less<>>;

int ExtraLifes() {
    const std::shared_ptr<CurrentUser> user = CurrentUser::main();
    if (!user)
        return 0;
    // Widened before subtracting so that extreme counts cannot overflow an int. 7 lives with 5
    // slots give 2; 3 lives with 5 slots give -2, clamped to 0.
    const long long extra = static_cast<long long>(user->Item(ItemID::life)) - user->Item(ItemID::lifeslot);
    return static_cast<int>(std::clamp<long long>(extra, 0, INT_MAX));
}

int HasLife() {
    const std::shared_ptr<CurrentUser> user = CurrentUser::main();
    return user && user->lifeSystem && user->lifeSystem->HasLife() ? 1 : 0;
}

int TimeIsKnown() { return TrueTime::IsKnown() ? 1 : 0; }

int UnlimitedLifesSpan() {
    const std::shared_ptr<CurrentUser> user = CurrentUser::main();
    if (!user || !user->lifeSystem)
        return 0;
    // A started hour counts as a whole one: 1.25 hours give 2.
    const double hours = std::ceil(user->lifeSystem->GetUnlimitedHours());
    return static_cast<int>(std::clamp<double>(hours, INT_MIN, INT_MAX));
}

const Table& References() {
    // The names are sorted by the map, as the table lists them.
    static const Table table{{"ExtraLifes", ExtraLifes},
                             {"HasLife", HasLife},
                             {"TimeIsKnown", TimeIsKnown},
                             {"UnlimitedLifesSpan", UnlimitedLifesSpan}};
    return table;
}

} // namespace

int Reference::Get(std::string_view key) {
    const Table& table = References();
    // The table's `std::less<>` lets a `string_view` be searched without building a string.
    const auto it = table.find(key);
    return it == table.end() ? 0 : it->second();
}

const std::vector<std::string>& Reference::Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> names;
        for (const auto& [name, value] : References())
            names.push_back(name);
        return names;
    }();
    return keys;
}
