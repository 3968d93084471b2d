#pragma once

/// Which way a deep level's window travels.
enum class DeepLevelDirection : int {
    Down = 0,
    Up = 1,
};

/// A goal of a deep level: it decides where the window starts and how far it scrolls.
class IDeepLevelGoal {
public:
    virtual ~IDeepLevelGoal() = default;
    virtual DeepLevelDirection GetDirection() const = 0;
    /// Rows the window should move (negative: down); 0 when it should stay.
    virtual int ChangeDeepIndex() = 0;
};
