#pragma once

#include "engine/base/EnumTable.h"
#include "engine/base/Rect.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

namespace engine {
class RectTransform;
} // namespace engine

/// Simulated devices of the editor; this game never runs in an editor, so none applies.
enum class SafeAreaSim { None = 0, iPhoneX = 1, iPhoneXsMax = 2, Pixel3XL_LSL = 3, Pixel3XL_LSR = 4 };

inline constexpr engine::EnumName<SafeAreaSim> kSafeAreaSimNames[] = {{SafeAreaSim::None, "None"},
                                                                      {SafeAreaSim::iPhoneX, "iPhoneX"},
                                                                      {SafeAreaSim::iPhoneXsMax, "iPhoneXsMax"},
                                                                      {SafeAreaSim::Pixel3XL_LSL, "Pixel3XL_LSL"},
                                                                      {SafeAreaSim::Pixel3XL_LSR, "Pixel3XL_LSR"}};
inline constexpr engine::EnumTable<SafeAreaSim> kSafeAreaSimTable{"SafeAreaSim", kSafeAreaSimNames};
constexpr const engine::EnumTable<SafeAreaSim>& EnumTableOf(SafeAreaSim) { return kSafeAreaSimTable; }

/// Fits a rectangle to the screen's safe area once, when created: its anchors become the safe
/// area divided by the screen size (an axis that is not conformed keeps the full 0..1). It does
/// not follow later changes of the safe area.
class PinToSafeArea : public engine::Behaviour {
    ENGINE_OBJECT(PinToSafeArea, engine::Behaviour)

public:
    PinToSafeArea() = default;

    engine::Ref<engine::RectTransform> Panel; // the rectangle to fit; the object's own when null
    bool ConformX = true;
    bool ConformY = true;
    bool Logging = false;
    SafeAreaSim Sim = SafeAreaSim::None;

    void Awake() override;

    /// Applies the screen's safe area when it differs from the one applied last.
    void Refresh();

private:
    void ApplySafeArea(engine::Rect area);

    engine::Rect lastSafeArea{0.0f, 0.0f, 0.0f, 0.0f};
};
