#pragma once

#include "engine/base/EnumTable.h"

/// The modes of a running match-three session. The session's state machine lives in the match
/// layer; the enumeration sits here because the game events carry it.
enum class PlayingMode : int {
    NA = 0,
    Wait = 1,
    Matching = 2,
    Gravity = 3,
    Reaction = 4,
    TargetChecking = 5,
    Shuffle = 6,
    ResourceChecking = 7,
    Bonus = 8,
    YouWin = 9,
    YouLose = 10,
    Booster = 11,
};

inline constexpr engine::EnumName<PlayingMode> kPlayingModeNames[] = {
    {PlayingMode::NA, "NA"},
    {PlayingMode::Wait, "Wait"},
    {PlayingMode::Matching, "Matching"},
    {PlayingMode::Gravity, "Gravity"},
    {PlayingMode::Reaction, "Reaction"},
    {PlayingMode::TargetChecking, "TargetChecking"},
    {PlayingMode::Shuffle, "Shuffle"},
    {PlayingMode::ResourceChecking, "ResourceChecking"},
    {PlayingMode::Bonus, "Bonus"},
    {PlayingMode::YouWin, "YouWin"},
    {PlayingMode::YouLose, "YouLose"},
    {PlayingMode::Booster, "Booster"},
};
inline constexpr engine::EnumTable<PlayingMode> kPlayingModeTable{"PlayingMode", kPlayingModeNames};
constexpr const engine::EnumTable<PlayingMode>& EnumTableOf(PlayingMode) { return kPlayingModeTable; }
