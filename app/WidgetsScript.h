#pragma once

/// The match-three screen widgets' automation: `dump widgets` with the level grid under
/// `levelGrid` (null without a grid).
class WidgetsScript {
public:
    static void Install();
};
