#pragma once

#include <functional>

namespace engine {

/// The frame's render phase: clears the draw list, runs the world pass (every camera, in
/// depth order, submits its visible renderers sorted back to front) and then the added
/// passes by order. The world pass has order 0; the UI toolkit's pass uses 100. Passes of
/// equal order run in the order added; a pass with a negative order runs before the world.
class RenderSystem {
public:
    static constexpr int WorldPassOrder = 0;

    /// Registers the Render phase hook. Idempotent; AddPass calls it too.
    static void Install();
    /// Adds a pass that submits draw items; returns a token for RemovePass. A pass that
    /// throws is logged and the frame goes on.
    static int AddPass(int order, std::function<void()> pass);
    static void RemovePass(int token);

    /// What the Render hook runs: one whole render of the frame into the draw list.
    static void RenderFrame();
    /// The world pass alone (appends to the draw list).
    static void SubmitWorld();

    /// Frames rendered so far.
    static int FrameCount();
};

} // namespace engine
