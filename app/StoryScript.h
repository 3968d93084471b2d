#pragma once

/// The story's automation: `dump story`, `dump restaurant-camera`, `dump characters`,
/// `wait-until story=none|busy|task|options|out-of-coins|name-entry|idle|completed`, and the
/// `story tap|walk|special|reset-special` commands on the restaurant's characters.
class StoryScript {
public:
    static void Install();
};
