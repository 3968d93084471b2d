#pragma once

/// Installs the automation parts of the store, the rate prompt and the links: `dump store` and
/// `dump links` (every link the game asked to open: `url`, `opened`, `problem`).
class ServicesScript {
public:
    static void Install();
};
