#pragma once

#include "core/Assistants/GameCore/int2.h"

/// Whether a generator at a cell may drop one particular chip.
class GeneratedChipController {
public:
    virtual ~GeneratedChipController() = default;
    virtual bool CanItBeGenerated(const Tavrik::GameCore::int2& position) = 0;
};
