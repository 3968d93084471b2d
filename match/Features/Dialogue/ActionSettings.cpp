/*
 * Copies an action's switches into the current session and its key path into the static `KeyPath`,
 * which `ActionSay` reads to build phrase keys. `Apply` does this both at script creation and at
 * the action's own step, and the end hook undoes it. With two such actions in a script, the later
 * one's values therefore hold from creation until the first one's step.
 */
#include "match/Features/Dialogue/ActionSettings.h"

#include "match/SessionInfo.h"

#include <pugixml.hpp>

std::optional<std::string> ActionSettings::KeyPath;

void ActionSettings::Serialize(pugi::xml_node& element) const {
    WriteBool(element, "mBooster", mBooster);
    WriteBool(element, "sBooster", sBooster);
    WriteBool(element, "rollback", rollback);
    WriteBool(element, "hints", hints);
    WriteText(element, "keyPath", keyPath);
}

std::optional<std::string> ActionSettings::Deserialize(const pugi::xml_node& element) {
    ReadBool(element, "mBooster", mBooster);
    ReadBool(element, "sBooster", sBooster);
    ReadBool(element, "rollback", rollback);
    ReadBool(element, "hints", hints);
    ReadText(element, "keyPath", keyPath);
    return std::nullopt;
}

void ActionSettings::Apply() const {
    if (SessionInfo* session = SessionInfo::current.get()) {
        session->settings.mBoostersEnable = mBooster;
        session->settings.sBoostersEnable = sBooster;
        session->settings.showHints = hints;
    }
    KeyPath = keyPath;
}

engine::Routine ActionSettings::Logic() {
    Apply();
    co_return;
}

void ActionSettings::OnDialogueComplete() {
    // The switches go to on, not to their earlier values: hints that were off before the script
    // end up on. One action with rollback is enough to do this for the whole script.
    if (rollback) {
        if (SessionInfo* session = SessionInfo::current.get()) {
            session->settings.mBoostersEnable = true;
            session->settings.sBoostersEnable = true;
            session->settings.showHints = true;
        }
    }
    KeyPath.reset();
}

ActionInfo::StatePairs ActionSettings::GetState() const {
    return {{"Localization Key Format", "dialogue/" + keyPath + "/{key}"}};
}

std::string ActionSettings::GetDetails() const {
    auto onOff = [](bool v) { return v ? "on" : "off"; };
    return std::string("boosters ") + onOff(mBooster) + ", booster page " + onOff(sBooster) + ", hints " +
           onOff(hints) + (rollback ? ", rollback" : "") + ": " + keyPath;
}
