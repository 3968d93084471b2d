#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Transform.h"

#include "core/Assistants/GameCore/ILiveContent.h"

#include <string>

namespace engine {
class Button;
class RectTransform;
class Text;
} // namespace engine

class Character;
class ContentAnimator;

/// The speech bubble of the tutorials: a line of text with an arrow that points at the
/// speaking portrait, and a click area that the player taps to go on.
class SpeechBubble : public ILiveContent {
    ENGINE_OBJECT(SpeechBubble, ILiveContent)

public:
    SpeechBubble() = default;

    engine::Ref<ContentAnimator> animator;         // plays "Show" and "Hide"; null without one
    engine::Ref<engine::RectTransform> arrow;      // points at the speaker; may be null
    engine::Ref<engine::Text> label;               // the line; may be null
    engine::Ref<engine::Button> clickHandler;      // covers the bubble; may be null
    bool clicked = false;                          // the player tapped since the last `Say`
    engine::Ref<engine::Transform> arrowConnector; // the point the arrow follows; null when none

    /// Takes the animator, hides the click handler and binds it to `OnClick`.
    void Initialize() override;
    /// Shows the text. With a speaker that has a pose, the arrow is shown and follows the pose's
    /// connector, flipped to the side the speaker is on; otherwise the arrow is hidden. Clears
    /// `clicked` and shows the click handler.
    void Say(const std::string& text, Character* character);
    void OnClick();
    /// Moves, turns and stretches the arrow onto its connector.
    void LateUpdate() override;
    /// Object on, then "Show" played and awaited.
    engine::Routine Show();
    /// "Hide" played and awaited, then the object off.
    engine::Routine Hide();

    /// The text shown; "" without a label.
    std::string text() const;
    /// Whether the arrow is shown.
    bool arrowShown() const;
};
