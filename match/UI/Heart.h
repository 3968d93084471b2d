#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <optional>

namespace engine {
class Image;
} // namespace engine

/// One life of the lives row: opaque while the player has that life, filling in with the next
/// life's refill while it is the one pending, transparent beyond.
class Heart : public engine::Behaviour {
    ENGINE_OBJECT(Heart, engine::Behaviour)

public:
    Heart() = default;

    int number = 0;                   // the heart's index in the row, from 0
    engine::Ref<engine::Image> image; // the Image on the same object when unset
    engine::Color color = engine::Color::White();

    /// Takes the image and makes it opaque in `color`.
    void Awake() override;
    /// The image's alpha := `Opacity(number)`; unchanged without a profile.
    void Update() override;

    /// 1 while no life is pending; else 1 below the life count, the refill progress at it and 0
    /// above it. None without a profile.
    static std::optional<float> Opacity(int number);
};
