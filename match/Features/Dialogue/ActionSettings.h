#pragma once

#include "match/Features/Dialogue/ActionInfo.h"

#include <optional>
#include <string>

/// Switches the session's booster buttons, the pre-level booster page and the move hints, and
/// names the key path of the script's localized lines. Applied when the script is created
/// (before the board is shown, so a switched-off booster page is skipped) and again when the
/// action is reached.
class ActionSettings : public ActionInfo {
public:
    bool mBooster = true;
    bool sBooster = true;
    bool rollback = true; // at the end of the script the three switches return to on
    bool hints = true;
    std::string keyPath = "untitled";

    /// The key path of the running script's localized lines; none outside a script.
    static std::optional<std::string> KeyPath;

    std::string ClassName() const override { return "ActionSettings"; }
    void Serialize(pugi::xml_node& element) const override;
    std::optional<std::string> Deserialize(const pugi::xml_node& element) override;
    engine::Routine Logic() override;
    void OnDialogueCreated() override { Apply(); }
    /// With rollback the switches return to on; `KeyPath` becomes none in every case. Without
    /// a current session (the scene is going) the switches are left alone.
    void OnDialogueComplete() override;
    StatePairs GetState() const override;
    std::string GetDetails() const override;

    /// Sets the session's switches (when there is a session) and `KeyPath`.
    void Apply() const;
};
