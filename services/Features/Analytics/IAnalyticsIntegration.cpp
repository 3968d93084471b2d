/*
 * Supplies the default behaviour of an analytics back end: richer event forms are reduced to
 * simpler ones through virtual calls, so an override of a simpler form also receives the richer
 * calls. Item lists become a map on the way, and sums are dropped.
 */
#include "services/Features/Analytics/IAnalyticsIntegration.h"

const engine::SubclassTable<IAnalyticsIntegration>& IAnalyticsIntegration::allTypes() {
    static const engine::SubclassTable<IAnalyticsIntegration> table{};
    return table;
}

void IAnalyticsIntegration::Event(std::string_view eventName, double /*sum*/) { Event(eventName); }

void IAnalyticsIntegration::Event(std::string_view eventName, const Segmentation& /*segmentation*/) {
    Event(eventName);
}

void IAnalyticsIntegration::Event(std::string_view eventName, const std::vector<std::string>& keys) {
    // One malformed or repeated key empties the whole segmentation, but the event is still sent.
    Event(eventName, KeysToSementation(keys).value_or(Segmentation{}));
}

void IAnalyticsIntegration::Event(std::string_view eventName, double /*sum*/, const std::vector<std::string>& keys) {
    Event(eventName, KeysToSementation(keys).value_or(Segmentation{}));
}

std::optional<IAnalyticsIntegration::Segmentation>
IAnalyticsIntegration::KeysToSementation(const std::vector<std::string>& keys) {
    Segmentation result;
    for (const std::string& item : keys) {
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos)
            return std::nullopt;
        // The second part ends at the next colon, as a split at every ':' gives it.
        const std::size_t end = item.find(':', colon + 1);
        std::string key = item.substr(0, colon);
        // For "ItemID:coin:5" the colons are at 6 and 11, so the value is the 11 - 6 - 1 = 4
        // characters "coin". A text ending at its first colon gives an empty value.
        std::string value = item.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
        // emplace does not overwrite, so a repeated key shows up as a failed insertion.
        if (!result.emplace(std::move(key), std::move(value)).second)
            return std::nullopt;
    }
    return result;
}

IAnalyticsIntegration::Parameters IAnalyticsIntegration::Serialize() const { return Parameters{GetName(), "{}"}; }

std::unique_ptr<IAnalyticsIntegration> IAnalyticsIntegration::Deserialize(const Parameters& /*parameters*/) {
    return nullptr;
}
