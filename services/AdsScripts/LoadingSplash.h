#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Routine.h"

#include <memory>
#include <string>

namespace engine {
class SceneLoadOperation;
} // namespace engine

/// The launch scene's splash: loads `loadscene` in the background with its activation held,
/// and lets it activate once the ad manager says the start-up ad phase is over. Without an ad
/// manager there is nothing to wait for: the load is released at once, with a warning.
class LoadingSplash : public engine::Behaviour {
    ENGINE_OBJECT(LoadingSplash, engine::Behaviour)

public:
    std::string loadscene = "Restaurant";

    void Start() override;

    /// The load is held now.
    bool IsHolding() const;
    /// The held load was let go.
    bool released() const { return releasedLoad; }

private:
    engine::Routine LoadRoutine();

    std::shared_ptr<engine::SceneLoadOperation> operation; // null before the start or when refused
    bool releasedLoad = false;
};
