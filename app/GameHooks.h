#pragma once

/// Installs the game layers' automation commands and dumps into the driver. The driver never
/// includes game headers; this is the one place that does.
class GameHooks {
public:
    static void Install();
};
