#pragma once

namespace engine {

/// The UI toolkit's render pass (RenderSystem order 100, after the world): lays out every canvas
/// (roots placed, RectTransforms in line, layout groups and fitters rebuilt), then submits the
/// UIImage and UIText items of every canvas in draw order.
class UIRenderPass {
public:
    static constexpr int Order = 100;

    /// Adds the pass once. Canvases call it when they wake.
    static void Install();
    /// One run of the pass (what RenderSystem calls).
    static void Run();
};

} // namespace engine
