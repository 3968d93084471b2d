#pragma once

#include "engine/base/EnumTable.h"
#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {

/// How a canvas scaler turns the screen size into the canvas scale factor.
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
/// How ScaleWithScreenSize compares the screen with the reference resolution.
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

inline constexpr EnumName<ScaleMode> kScaleModeNames[] = {{ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                                                          {ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}};
inline constexpr EnumTable<ScaleMode> kScaleModeTable{"ScaleMode", kScaleModeNames};
constexpr const EnumTable<ScaleMode>& EnumTableOf(ScaleMode) { return kScaleModeTable; }

inline constexpr EnumName<ScreenMatchMode> kScreenMatchModeNames[] = {
    {ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
    {ScreenMatchMode::Expand, "Expand"},
    {ScreenMatchMode::Shrink, "Shrink"}};
inline constexpr EnumTable<ScreenMatchMode> kScreenMatchModeTable{"ScreenMatchMode", kScreenMatchModeNames};
constexpr const EnumTable<ScreenMatchMode>& EnumTableOf(ScreenMatchMode) { return kScreenMatchModeTable; }

/// Sets the scale factor of the root canvas on the same object. With ScaleWithScreenSize the
/// canvas is `referenceResolution` units big along the matched side whatever the screen:
/// MatchWidthOrHeight blends, in log space, the width ratio (match 0) and the height ratio
/// (match 1); Expand takes the smaller ratio (the whole reference fits), Shrink the larger.
/// The canvas reads it every time it lays itself out (each frame, on a resize, on enable).
class CanvasScaler : public Behaviour {
    ENGINE_OBJECT(CanvasScaler, Behaviour)

public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f; // 0: match the width, 1: the height
    float scaleFactor = 1.0f;        // ConstantPixelSize: the factor itself

    /// The scale factor for a screen (or camera rectangle) of this size, in pixels.
    float ComputeScaleFactor(Vector2 screenSize) const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
