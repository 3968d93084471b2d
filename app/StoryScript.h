#pragma once

/// The story's automation: `dump story` and
/// `wait-until story=none|busy|task|options|out-of-coins|name-entry|idle|completed`.
class StoryScript {
public:
    static void Install();
};
