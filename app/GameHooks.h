#pragma once

/// Installs the game layers' automation commands and dumps into the driver. The driver never
/// includes game headers; this and the installers it calls (BoardScript) are the places that do.
class GameHooks {
public:
    static void Install();
};
