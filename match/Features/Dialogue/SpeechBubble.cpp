/*
 * Displays one line of speech, keeps an arrow stretched towards the speaker and records the
 * player's tap. `Say` prepares text, arrow and click area for a line, and `LateUpdate` then refits
 * the arrow every frame so that it follows a moving portrait. `OnClick` sets `clicked`, which
 * stays set until the next `Say`, so a waiting script can poll it. `Show` and `Hide` wrap the
 * object's active state around their clips.
 */
#include "match/Features/Dialogue/SpeechBubble.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "board/Items/Presentation/ContentAnimator.h"
#include "core/Assistants/GameCore/Utils.h"
#include "match/Features/Dialogue/Character.h"
#include "match/Features/Dialogue/CharacterPose.h"

#include <glm/geometric.hpp>

using Tavrik::GameCore::Utils;

ENGINE_REGISTER(SpeechBubble) {
    type.Field("arrow", &SpeechBubble::arrow)
        .Field("label", &SpeechBubble::label)
        .Field("clickHandler", &SpeechBubble::clickHandler);
}

void SpeechBubble::Initialize() {
    animator = gameObject().GetComponent<ContentAnimator>();
    // The click area stays off until `Say` turns it on, so a tap before the first line is not
    // recorded.
    if (engine::Button* button = clickHandler.Get()) {
        button->gameObject().SetActive(false);
        button->onClick.Add(*this, &SpeechBubble::OnClick);
    }
}

void SpeechBubble::Say(const std::string& line, Character* character) {
    if (engine::Text* text = label.Get())
        text->SetText(line);
    // A missing character and a character without a pose both end in the branch that hides the
    // arrow.
    const CharacterPose* pose = character ? character->currentPose.Get() : nullptr;
    engine::RectTransform* pointer = arrow.Get();
    if (pose && pointer) {
        pointer->gameObject().SetActive(true);
        arrowConnector = pose->bubbleConnector;
        if (const engine::Transform* connector = arrowConnector.Get()) {
            engine::Transform& t = pointer->transform();
            const engine::Vector3 scale = t.localScale();
            // The sign mirrors the arrow: with the arrow at x = 3 and the connector at x = 1 it is
            // 1, the other way round it is -1. `LateUpdate` keeps this x scale and rewrites only
            // the length.
            const float side = t.position().x > connector->position().x ? 1.0f : -1.0f;
            t.SetLocalScale({side, scale.y, 1.0f});
        }
    } else {
        if (pointer)
            pointer->gameObject().SetActive(false);
        arrowConnector = nullptr;
    }
    clicked = false;
    if (engine::Button* button = clickHandler.Get())
        button->gameObject().SetActive(true);
}

// Turning the click area off lets one line take one tap.
void SpeechBubble::OnClick() {
    clicked = true;
    if (engine::Button* button = clickHandler.Get())
        button->gameObject().SetActive(false);
}

void SpeechBubble::LateUpdate() {
    const engine::Transform* connector = arrowConnector.Get();
    engine::RectTransform* pointer = arrow.Get();
    if (!connector || !pointer || !pointer->gameObject().activeSelf())
        return;
    engine::Transform& t = pointer->transform();
    // The position comes first, because the local offset read next, and the angle made from it,
    // depend on it.
    t.SetPosition(connector->position());
    const engine::Vector3 local = t.localPosition();
    t.SetLocalEulerAngles({0.0f, 0.0f, Utils::Angle(engine::Vector2{local.x, local.y}) + 90.0f});
    const engine::Transform* parent = t.parent();
    // The world distance is divided by the parent's world scale because the length is set as a
    // local scale: a distance of 3 under a scale of 0.5 gives 6. With a zero scale the previous
    // length stays, which avoids a division by zero.
    if (parent && parent->lossyScale().y != 0.0f) {
        const float length = glm::distance(parent->position(), connector->position()) / parent->lossyScale().y;
        t.SetLocalScale({t.localScale().x, length, 1.0f});
    }
}

engine::Routine SpeechBubble::Show() {
    // The object must be active before its clip can play.
    gameObject().SetActive(true);
    if (ContentAnimator* player = animator.Get())
        co_yield engine::Yield(player->PlayAndWait("Show"));
}

// Runs on the script's object: the bubble may die while it waits, so only the handle is
// trusted after the wait.
engine::Routine SpeechBubble::Hide() {
    const engine::Ref<SpeechBubble> self(*this);
    if (ContentAnimator* player = animator.Get())
        co_yield engine::Yield(player->PlayAndWait("Hide"));
    if (SpeechBubble* me = self.Get())
        me->gameObject().SetActive(false);
}

std::string SpeechBubble::text() const {
    const engine::Text* text = label.Get();
    return text ? text->text() : std::string();
}

// Reads the arrow's own flag, so it can be true while the bubble's object is off.
bool SpeechBubble::arrowShown() const {
    const engine::RectTransform* pointer = arrow.Get();
    return pointer && pointer->gameObject().activeSelf();
}
