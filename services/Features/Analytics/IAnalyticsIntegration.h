#pragma once

#include "engine/runtime/SubclassTable.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Base of an analytics back end. The game has none; a back end added later gets the
/// facade's events through the forwarding below: every form ends in `Event(eventName)`
/// unless the back end overrides a richer one.
class IAnalyticsIntegration {
public:
    /// A back end's saved settings: its type name and its members as JSON.
    struct Parameters {
        std::string typeName;
        std::string json;
    };

    using Segmentation = std::map<std::string, std::string>;

    virtual ~IAnalyticsIntegration() = default;

    /// Every concrete back end of the program, in a fixed order (none in this game).
    static const engine::SubclassTable<IAnalyticsIntegration>& allTypes();

    virtual void Initialize() {}
    virtual std::string GetName() const = 0;
    virtual void Event(std::string_view eventName) = 0;
    /// Forwards to `Event(eventName)`.
    virtual void Event(std::string_view eventName, double sum);
    /// Forwards to `Event(eventName)`.
    virtual void Event(std::string_view eventName, const Segmentation& segmentation);
    /// Turns the keys into a segmentation (`KeysToSementation`; empty when they do not
    /// convert) and forwards to `Event(eventName, segmentation)`.
    virtual void Event(std::string_view eventName, const std::vector<std::string>& keys);
    virtual void Event(std::string_view eventName, double sum, const std::vector<std::string>& keys);

    /// Each text split at ':' maps its first part to its second ("ItemID:coin" -> ItemID = coin).
    /// None when a text has no colon or a key repeats.
    static std::optional<Segmentation> KeysToSementation(const std::vector<std::string>& keys);

    /// The type name and the members as JSON (the base has none: "{}").
    virtual Parameters Serialize() const;
    /// The back end saved in `parameters`; none in this game, whatever it holds.
    static std::unique_ptr<IAnalyticsIntegration> Deserialize(const Parameters& parameters);
};
