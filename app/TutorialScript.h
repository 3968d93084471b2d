#pragma once

#include <string>

/// The tutorial scripts' automation: `dump tutorial` and `wait-until tutorial=NAME` (the display
/// name of the running action, "none" while no script runs).
class TutorialScript {
public:
    static void Install();
    /// The display name of the running action; "none" while no script runs, "" while the script's
    /// opening or closing clip plays.
    static std::string RunningAction();
};
