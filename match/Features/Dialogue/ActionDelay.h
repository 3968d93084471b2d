#pragma once

#include "match/Features/Dialogue/ActionInfo.h"

/// Waits a number of seconds of game time. The seconds are the element's text, read and
/// written with "." whatever the locale; a negative delay ends at once.
class ActionDelay : public ActionInfo {
public:
    float seconds = 1.0f;

    std::string ClassName() const override { return "ActionDelay"; }
    void Serialize(pugi::xml_node& element) const override;
    /// Unreadable when the text is not a finite number ("NaN", "Infinity", "1,5"); an empty text
    /// keeps the default.
    std::optional<std::string> Deserialize(const pugi::xml_node& element) override;
    engine::Routine Logic() override;
    /// "2.50 sec."
    std::string GetDetails() const override;
};
