#pragma once

#include "engine/base/EnumTable.h"

#include <cstdint>

/// Kinds of ingredient chips, as level files and goals store them. `Dart` and `DartSingle`
/// share one value; a name reads as that value, and the number is what is written.
enum class IngredientId : std::int32_t {
    None = 0,
    Teacup = 25,
    Starfish = 26,
    Dart = 3700,
    DartSingle = 3700,
    Coin = 4200,
    Balloon = 4300,
};

inline constexpr engine::EnumName<IngredientId> kIngredientIdNames[] = {
    {IngredientId::None, "None"},       {IngredientId::Teacup, "Teacup"},         {IngredientId::Starfish, "Starfish"},
    {IngredientId::Dart, "Dart"},       {IngredientId::DartSingle, "DartSingle"}, {IngredientId::Coin, "Coin"},
    {IngredientId::Balloon, "Balloon"},
};
inline constexpr engine::EnumTable<IngredientId> kIngredientIdTable{"IngredientId", kIngredientIdNames};
constexpr const engine::EnumTable<IngredientId>& EnumTableOf(IngredientId) { return kIngredientIdTable; }
