#include "story/World/RestaurantSortingLayers.h"

#include "engine/render/SortingLayers.h"

void RestaurantSortingLayers::Register() {
    if (engine::SortingLayers::IdOf(Floor) < 0)
        engine::SortingLayers::AddBack(Floor);
}

namespace {

// Before any template is read: the world template names this layer.
[[maybe_unused]] const bool registered = (RestaurantSortingLayers::Register(), true);

} // namespace
