/*
 * Gives the restaurant's layer numbers their names during static initialisation, through a helper
 * that leaves known names alone and logs a refusal instead of stopping the program.
 */
#include "story/World/RestaurantLayers.h"

#include "engine/base/Log.h"
#include "engine/runtime/Layers.h"

#include <string>

namespace {

void Name(int layer, std::string_view name) {
    // A name found under another number also counts as done, so the layer constants hold only if
    // nobody took these names earlier.
    if (engine::Layers::NameToLayer(name) >= 0)
        return;
    if (!engine::Layers::SetLayerName(layer, std::string(name)))
        engine::Log::Error("RestaurantLayers: layer " + std::to_string(layer) + " cannot be named '" +
                           std::string(name) + "'");
}

// Before any scene or template is read: the restaurant's objects name these layers.
[[maybe_unused]] const bool registered = (RestaurantLayers::Register(), true);

} // namespace

void RestaurantLayers::Register() {
    Name(BaseItemLayer, BaseItemCollider);
    Name(GroundLayer, GroundCollider);
    Name(WalkTargetLayer, WalkTargetCollider);
}
