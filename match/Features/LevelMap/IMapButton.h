#pragma once

#include "engine/runtime/Behaviour.h"

/// Base of the buttons on a level map.
class IMapButton : public engine::Behaviour {
    ENGINE_OBJECT(IMapButton, engine::Behaviour)

public:
    IMapButton() = default;

    virtual void OnClick() = 0;
};
