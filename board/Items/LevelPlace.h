#pragma once

#include <string>

class ISlotContent;

/// Where a piece comes from, for warnings about its level data: "Levels/level_00000032,
/// Dynamite at (3, 4)" (the level file of the current session, the piece's object and cell).
class LevelPlace {
public:
    static std::string Of(const ISlotContent& piece);
};
