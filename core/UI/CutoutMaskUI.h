#pragma once

#include "engine/ui/Image.h"

/// An image that shows only outside the mask it sits under: it draws with the stencil
/// comparison NotEqual, whatever its shared material says, and leaves that material unchanged.
class CutoutMaskUI : public engine::Image {
    ENGINE_OBJECT(CutoutMaskUI, engine::Image)

public:
    CutoutMaskUI() = default;

    engine::CompareFunction stencilComparison() const override { return engine::CompareFunction::NotEqual; }
};
