/*
 * Plays one spoken line as a script step, with one static `bubble` shared by all actions of this
 * class. The start hook creates it hidden, each `Logic` fills it, shows it, waits for a tap and
 * hides it, and the end hook kills it. Because the bubble can die during any wait, the routine
 * looks it up again through the handle after each one. Localized lines also depend on the
 * `KeyPath` that a settings action has set by the time the line is spoken.
 */
#include "match/Features/Dialogue/ActionSay.h"

#include "engine/base/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/RectTransform.h"

#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/LocalizationAssistant.h"
#include "match/Features/Dialogue/ActionSettings.h"
#include "match/Features/Dialogue/Character.h"
#include "match/Features/Dialogue/Dialogue.h"
#include "match/Features/Dialogue/SpeechBubble.h"

#include <pugixml.hpp>

engine::Ref<SpeechBubble> ActionSay::bubble;

void ActionSay::Serialize(pugi::xml_node& element) const {
    WriteInt(element, "corner", static_cast<int>(corner));
    WriteBool(element, "localized", localized);
    if (localized)
        WriteText(element, "key", key);
    else
        WriteText(element, "text", text);
}

// `localized` is read before the line itself, as it decides whether `key` or `text` is read; the
// other one keeps its default.
std::optional<std::string> ActionSay::Deserialize(const pugi::xml_node& element) {
    int cornerValue = static_cast<int>(corner);
    // Only 0 and 1 pass, so the cast below gets a checked number; on a problem `corner` stays as
    // it was.
    if (std::optional<std::string> problem = ReadInt(element, "corner", 0, 1, cornerValue))
        return problem;
    corner = static_cast<ActionCharacter::Corner>(cornerValue);
    ReadBool(element, "localized", localized);
    if (localized)
        ReadText(element, "key", key);
    else
        ReadText(element, "text", text);
    return std::nullopt;
}

void ActionSay::OnDialogueStart() {
    // The hook runs on every action, so the first one makes the bubble and the later ones find it
    // here.
    if (bubble)
        return;
    const SpeechBubble* source = Content::GetTemplate<SpeechBubble>();
    if (!source) {
        engine::Log::Warning("ActionSay: the registry has no speech-bubble template; lines are not shown");
        return;
    }
    SpeechBubble* made = Content::Emit<SpeechBubble>(source);
    if (!made)
        return;
    const Dialogue* runner = dialogue.Get();
    if (engine::Transform* stage = runner ? runner->Stage() : nullptr)
        made->transform().SetParent(stage, false);
    if (auto* rect = made->gameObject().GetComponent<engine::RectTransform>()) {
        // Anchors at the parent's corners with zero offsets stretch the bubble over the whole
        // stage.
        rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        rect->SetOffsetMin({0.0f, 0.0f});
        rect->SetOffsetMax({0.0f, 0.0f});
    }
    made->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    made->gameObject().SetActive(false);
    bubble = engine::Ref<SpeechBubble>(*made);
}

std::string ActionSay::PhraseKey(const std::string& phraseKey) {
    // With key path "intro", "hello" gives "dialogue/intro/hello"; with none it gives
    // "dialogue//hello".
    return "dialogue/" + ActionSettings::KeyPath.value_or(std::string()) + "/" + phraseKey;
}

std::string ActionSay::Line() const { return localized ? LocalizationAssistant::GetPhrase(PhraseKey(key)) : text; }

engine::Routine ActionSay::Logic() {
    const std::string line = Line();
    SpeechBubble* said = bubble.Get();
    if (!said) {
        engine::Log::Warning("ActionSay: no speech bubble to say \"" + line + "\"; the line is skipped");
        co_return;
    }
    said->Say(line, ActionCharacter::Current(corner));
    if (!said->gameObject().activeSelf()) {
        engine::Routine show = said->Show();
        co_yield engine::Yield(std::move(show));
    }
    // The test reads the static handle each time, so a bubble that dies ends the wait instead of
    // blocking the script.
    co_yield engine::Yield(engine::WaitUntil([] {
        const SpeechBubble* shown = bubble.Get();
        return !shown || shown->clicked;
    }));
    if (SpeechBubble* shown = bubble.Get()) {
        engine::Routine hide = shown->Hide();
        co_yield engine::Yield(std::move(hide));
    }
}

void ActionSay::OnDialogueComplete() {
    if (SpeechBubble* made = bubble.Get())
        made->Kill();
    bubble = nullptr;
}

ActionInfo::StatePairs ActionSay::GetState() const { return {{"Last Speach", localized ? "@" + key : text}}; }

std::string ActionSay::GetDetails() const {
    return std::string(ActionCharacter::CornerName(corner)) + ": " + (localized ? "@" + key : text);
}
