#pragma once

#include "engine/base/EnumTable.h"
#include "engine/runtime/Behaviour.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

/// What a ContentSizeFitter makes of one axis.
enum class FitMode { Unconstrained, MinSize, PreferredSize };

inline constexpr EnumName<FitMode> kFitModeNames[] = {{FitMode::Unconstrained, "Unconstrained"},
                                                      {FitMode::MinSize, "MinSize"},
                                                      {FitMode::PreferredSize, "PreferredSize"}};
inline constexpr EnumTable<FitMode> kFitModeTable{"FitMode", kFitModeNames};
constexpr const EnumTable<FitMode>& EnumTableOf(FitMode) { return kFitModeTable; }

/// Sizes its own rectangle to the layout size of what is on its object (a text's preferred size,
/// a layout group's total), keeping the anchors; the pivot stays put, so the rectangle grows away
/// from it. Runs in every layout pass, before the layout groups of its object.
class ContentSizeFitter : public Behaviour, public ILayoutSelfController {
    ENGINE_OBJECT(ContentSizeFitter, Behaviour)

public:
    ContentSizeFitter() = default;

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    void FitAlongAxis(int axis);
};

} // namespace engine
