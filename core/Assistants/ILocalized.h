#pragma once

#include <string>
#include <vector>

/// A component that shows phrases lists the keys it needs, so that the phrase files can be
/// checked against them. Nothing at run time depends on the lists.
class ILocalized {
public:
    virtual ~ILocalized() = default;

    /// The phrase keys this component looks up.
    virtual std::vector<std::string> RequriedLocalizationKeys() const = 0;
};
