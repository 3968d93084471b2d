#pragma once

#include <string>
#include <vector>

/// A component that names the clips its object's `ContentAnimator` may be asked to play.
class IAnimated {
public:
    virtual ~IAnimated() = default;
    /// Logical clip names, in the order the component lists them.
    virtual std::vector<std::string> GetAnimationNames() const = 0;
};
