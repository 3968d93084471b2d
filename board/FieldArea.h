#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

namespace engine {
class RectTransform;
} // namespace engine

/// Marks the rectangle of the user interface that the board is fitted into (`GameCamera`). Its
/// image, if any, is only a guide for authoring and is switched off when it starts. The
/// measurements are static, in canvas units, and are taken again by `UpdateParameters`.
class FieldArea : public engine::Behaviour {
    ENGINE_OBJECT(FieldArea, engine::Behaviour)

public:
    FieldArea() = default;

    /// The field area enabled last; null once it is destroyed.
    inline static engine::Ref<FieldArea> main;
    inline static engine::Vector2 position{0.0f, 0.0f};    // the rectangle's anchored position
    inline static engine::Vector2 size{0.0f, 0.0f};        // the rectangle's width and height
    inline static engine::Vector2 screen_size{0.0f, 0.0f}; // the size of the rectangle's parent

    engine::Ref<engine::RectTransform> rect; // the object's own rectangle

    /// `main`, or else the first active field area of the active scene; null when there is none.
    /// Valid for the current call.
    static FieldArea* Main();

    void Awake() override;
    /// Switches the object's image off.
    void Start() override;
    /// Becomes `main`, measures itself and has the field camera refit, when there is one.
    void OnEnable() override;

    /// Takes `position`, `size` and `screen_size` from `rect`; nothing when it is not set.
    void UpdateParameters();
};
