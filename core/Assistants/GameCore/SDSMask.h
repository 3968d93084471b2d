#pragma once

#include "engine/runtime/Behaviour.h"

#include <string>
#include <vector>

/// Removes its object when an optional feature it needs is switched off: every name in
/// `requirements` must be one of `Content.main`'s `SDSymbols`.
class SDSMask : public engine::Behaviour {
    ENGINE_OBJECT(SDSMask, engine::Behaviour)

public:
    SDSMask() = default;

    std::vector<std::string> requirements; // feature names

    /// Destroys the object when a requirement is missing. Without a Content it logs
    /// "Content manager is not found" and keeps the object.
    void Awake() override;
};
