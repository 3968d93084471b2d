#pragma once

#include "engine/base/EnumTable.h"

/// Why a cell is hit. A match takes three layers off a layered piece, a bomb explosion two,
/// anything else one.
enum class HitReason : int {
    Unknown = 0,
    Matching = 1,
    BombExplosion = 2,
    Reaction = 3,
};

inline constexpr engine::EnumName<HitReason> kHitReasonNames[] = {
    {HitReason::Unknown, "Unknown"},
    {HitReason::Matching, "Matching"},
    {HitReason::BombExplosion, "BombExplosion"},
    {HitReason::Reaction, "Reaction"},
};
inline constexpr engine::EnumTable<HitReason> kHitReasonTable{"HitReason", kHitReasonNames};
constexpr const engine::EnumTable<HitReason>& EnumTableOf(HitReason) { return kHitReasonTable; }
