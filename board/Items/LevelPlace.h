#pragma once

#include <string>

class ISlotContent;

/// Where a warning about a piece's level data points: the level's resource name (when a
/// level is being played), the piece's object name and its cell, as in
/// "Levels/level_00000031, Glass at (3, 4)".
class LevelPlace {
public:
    static std::string Of(const ISlotContent& content);
};
