#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include "match/SessionInfo.h"

namespace engine {
class Image;
} // namespace engine

/// An image shown once its star is reached (see `ScoreStar::IsFilled`).
class StarImageActivator : public engine::Behaviour {
    ENGINE_OBJECT(StarImageActivator, engine::Behaviour)

public:
    StarImageActivator() = default;

    StarType starType = StarType::First;
    bool fromCurrentScore = true;
    engine::Ref<engine::Image> image; // the Image on the same object when unset

    void Awake() override;
    /// The image is enabled exactly when the star is filled.
    void OnEnable() override;
};
