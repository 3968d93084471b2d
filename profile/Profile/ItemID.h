#pragma once

#include "engine/base/EnumTable.h"

#include <cstddef>
#include <functional>

/// Inventory items of the match-three profile, stored by number. A number without a name (read
/// from a saved profile) is kept as it is and written back unchanged.
enum class ItemID : int {
    coin = 0,     // the match-three coin balance
    life = 1,     // the number of lives
    lifeslot = 2, // the life capacity
    extramoves = 10,
    paint = 11,
    surprise = 12,
    pearl = 13,
    spin = 14,
    glove = 100,
    firework = 101,
    tornado = 102,
    Raindbow = 103,
    RocketBooster = 104,
    DirectionalBombBooster = 105,
    Swap = 106,
};

inline constexpr engine::EnumName<ItemID> kItemIDNames[] = {
    {ItemID::coin, "coin"},
    {ItemID::life, "life"},
    {ItemID::lifeslot, "lifeslot"},
    {ItemID::extramoves, "extramoves"},
    {ItemID::paint, "paint"},
    {ItemID::surprise, "surprise"},
    {ItemID::pearl, "pearl"},
    {ItemID::spin, "spin"},
    {ItemID::glove, "glove"},
    {ItemID::firework, "firework"},
    {ItemID::tornado, "tornado"},
    {ItemID::Raindbow, "Raindbow"},
    {ItemID::RocketBooster, "RocketBooster"},
    {ItemID::DirectionalBombBooster, "DirectionalBombBooster"},
    {ItemID::Swap, "Swap"},
};
inline constexpr engine::EnumTable<ItemID> kItemIDTable{"ItemID", kItemIDNames};
constexpr const engine::EnumTable<ItemID>& EnumTableOf(ItemID) { return kItemIDTable; }

/// Hash of an item id, for maps keyed by it.
struct ItemIDHash {
    std::size_t operator()(ItemID id) const noexcept { return std::hash<int>()(static_cast<int>(id)); }
};
