#pragma once

#include "engine/runtime/Ref.h"

#include "match/Features/Dialogue/ActionCharacter.h"
#include "match/Features/Dialogue/ActionInfo.h"

#include <string>

class SpeechBubble;

/// Says a line in the speech bubble, pointing at the portrait shown in the action's corner,
/// and waits until the player taps the bubble. A localized line is the phrase
/// "dialogue/{key path}/{key}"; a missing phrase shows its key.
class ActionSay : public ActionInfo {
public:
    ActionCharacter::Corner corner = ActionCharacter::Corner::Left;
    bool localized = false;
    std::string key;  // the phrase key, when localized
    std::string text; // the line, when not

    /// The one speech bubble of the running script; null when none.
    static engine::Ref<SpeechBubble> bubble;

    std::string ClassName() const override { return "ActionSay"; }
    void Serialize(pugi::xml_node& element) const override;
    std::optional<std::string> Deserialize(const pugi::xml_node& element) override;
    /// Makes the bubble, hidden, on the script's canvas when there is none.
    void OnDialogueStart() override;
    /// Without a bubble (its template missing) the line is logged and the action ends, as no
    /// tap can come.
    engine::Routine Logic() override;
    /// Kills the bubble.
    void OnDialogueComplete() override;
    StatePairs GetState() const override;
    /// "Right: @hello" for a localized line, "Left: Hello!" otherwise.
    std::string GetDetails() const override;

    /// The text the action shows.
    std::string Line() const;
    /// "dialogue/{key path}/{key}", the key path empty outside a settings action.
    static std::string PhraseKey(const std::string& key);
};
