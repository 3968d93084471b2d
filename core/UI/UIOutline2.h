#pragma once

#include "engine/base/Math.h"
#include "engine/ui/VertexModifier.h"

#include <vector>

/// Outlines a graphic by drawing `sides` copies of its quads behind it in `outlineColor`, copy i
/// shifted by `outlineSize` towards the angle 2π·i / `sides`. A change of the settings takes
/// effect after `SetGraphicDirty`.
class UIOutline2 : public engine::VertexModifier {
    ENGINE_OBJECT(UIOutline2, engine::VertexModifier)

public:
    UIOutline2() = default;

    float outlineSize = 0.1f;
    int sides = 9;
    engine::Color outlineColor = engine::Color::Black();

    /// The unit directions of `count` evenly spread sides (empty for none), made once per
    /// count and kept.
    static const std::vector<engine::Vector2>& Directions(int count);

    void ModifyMesh(engine::VertexHelper& mesh) override;
};
