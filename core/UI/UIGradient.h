#pragma once

#include "engine/base/EnumTable.h"
#include "engine/base/Math.h"
#include "engine/ui/VertexModifier.h"

enum class GradientDirection { Vertical = 0, Horizontal = 1 };

inline constexpr engine::EnumName<GradientDirection> kGradientDirectionNames[] = {
    {GradientDirection::Vertical, "Vertical"}, {GradientDirection::Horizontal, "Horizontal"}};
inline constexpr engine::EnumTable<GradientDirection> kGradientDirectionTable{"GradientDirection",
                                                                              kGradientDirectionNames};
constexpr const engine::EnumTable<GradientDirection>& EnumTableOf(GradientDirection) { return kGradientDirectionTable; }

/// Colours a graphic's vertices along one axis: from `StartColor` at the lowest coordinate
/// (bottom or left) to `EndColor` at the highest, the position shifted back by `Offset`.
/// A change of the settings takes effect after `SetGraphicDirty`.
class UIGradient : public engine::VertexModifier {
    ENGINE_OBJECT(UIGradient, engine::VertexModifier)

public:
    UIGradient() = default;

    GradientDirection GradientType = GradientDirection::Vertical;
    float Offset = 0.0f;
    engine::Color StartColor = engine::Color::White();
    engine::Color EndColor = engine::Color::White();

    void ModifyMesh(engine::VertexHelper& mesh) override;
};
