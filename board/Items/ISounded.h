#pragma once

#include <string>
#include <vector>

/// A component that names the sounds its object's `ContentSound` may be asked to play.
class ISounded {
public:
    virtual ~ISounded() = default;
    /// Logical sound names, in the order the component lists them.
    virtual std::vector<std::string> GetSoundNames() const = 0;
};
