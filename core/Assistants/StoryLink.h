#pragma once

#include <functional>

/// The match-three side's way back to the story. The story layer installs it when its
/// controller exists; with nothing installed the story is not active and a return is refused
/// with an error, so a level played on its own simply stays in the match-three scene.
class StoryLink {
public:
    struct Hooks {
        std::function<bool()> isActive;                                // is the story game running
        std::function<void(int level, bool won, int reward)> returnTo; // back to the story scene
    };

    /// Replaces the installed hooks (empty members fall back to the defaults).
    static void Install(Hooks hooks);
    /// Back to the defaults.
    static void Reset();

    /// True only while an installed story says so.
    static bool IsStoryActive();
    /// Hands the result of a level to the story. False (and an error in the log) when no story
    /// is installed or it is not active.
    static bool ReturnToStory(int level, bool won, int reward);
};
