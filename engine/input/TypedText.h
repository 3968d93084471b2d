#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The text typed in a frame, beside the key state of `Input`: what the window's text-input
/// events carry (capitals, accents, any character a keyboard or input method gives). Typed
/// text is queued like keys and applied at the frame's PlatformEvents phase, together with
/// them, so it is seen for one whole frame.
class TypedText {
public:
    /// The text typed in this frame (UTF-8, in the order typed). Valid for this frame only.
    static const std::string& inputString();
    /// Queues typed text. Control characters and broken UTF-8 bytes are dropped (a typed name
    /// never carries a line break or corrupt text); text left empty queues nothing.
    static void Inject(std::string_view utf8);
    /// Texts still waiting for a frame.
    static int PendingCount();
    /// The frame's step, called by `Input::ApplyQueuedEvents`: the last frame's text goes and
    /// the queued text becomes this frame's.
    static void ApplyQueued();
};

} // namespace engine
