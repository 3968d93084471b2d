/*
 * Keeps a lazily built map over two parallel lists of keys and values. Lookups and writes both go
 * through `ToDictionary`, which returns the kept map or rebuilds it from the lists. Writes touch
 * the map only, so the lists stay the source for any rebuild.
 */
#include "story/Data/Parameters.h"

#include "engine/base/Log.h"
#include "engine/base/PathPart.h"

#include <algorithm>
#include <stdexcept>

namespace ZLTData::Final {

const std::map<std::string, std::string>& Parameters::ToDictionary() {
    // Only keys are compared, so a value written over a listed key survives while the view still
    // fits.
    if (keyValuePairs && keyValuePairs->size() >= m_keys.size()) {
        const bool lacksNone = std::all_of(keyValuePairs->begin(), keyValuePairs->end(), [this](const auto& entry) {
            return std::find(m_keys.begin(), m_keys.end(), entry.first) != m_keys.end();
        });
        if (lacksNone)
            return *keyValuePairs;
    }
    std::map<std::string, std::string> view;
    const std::size_t pairs = std::min(m_keys.size(), m_values.size());
    bool repeated = false;
    // `emplace` leaves an existing entry alone: keys A, A, B with values 1, 2, 3 give A=1 and B=3.
    for (std::size_t i = 0; i < pairs; ++i)
        repeated |= !view.emplace(m_keys[i], m_values[i]).second;
    if (pairs < m_keys.size() || repeated)
        engine::Log::Warning("Parameters: " + std::to_string(m_keys.size()) + " keys and " +
                             std::to_string(m_values.size()) + " values" +
                             (repeated ? ", a key repeats (its first value is kept)" : "") + "; paired " +
                             std::to_string(pairs));
    keyValuePairs = std::move(view);
    return *keyValuePairs;
}

const std::string& Parameters::TheParameterValue(const std::string& key) {
    const auto& view = ToDictionary();
    const auto found = view.find(key);
    if (found == view.end())
        throw std::out_of_range("Parameters: no parameter " + engine::QuoteForLog(key));
    // The reference points into the kept view, so a later rebuild invalidates it.
    return found->second;
}

void Parameters::SetParameterValue(const std::string& key, std::string value) {
    // Called first so that the optional holds a map before it is dereferenced.
    ToDictionary();
    (*keyValuePairs)[key] = std::move(value);
}

} // namespace ZLTData::Final
