#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include "services/Features/Store/NimboStore.h"

#include <optional>

namespace engine {
class Text;
} // namespace engine

/// The store's heading widget: the heading's name and description. It refreshes when enabled
/// and on every inventory counter refresh.
class NimboStoreGroup : public engine::Behaviour {
    ENGINE_OBJECT(NimboStoreGroup, engine::Behaviour)

public:
    NimboStoreGroup() = default;

    // --- Settings (template data) ---
    engine::Ref<engine::Text> title;       // may be null
    engine::Ref<engine::Text> description; // may be null

    std::optional<NimboStore::Group> group; // set by the store; none on the template

    /// Adds `Refresh` to the item counters' refresh.
    void Awake() override;
    void OnEnable() override;
    /// Shows the heading's name and description (phrases when localized); nothing without one.
    void Refresh();
};
