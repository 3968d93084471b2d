/*
 * Routes a component's object-level queries through its owner, with gameObject() as the checked
 * access that throws when unattached.
 */
#include "engine/runtime/Component.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

namespace engine {

ENGINE_REGISTER(Component) {}

Component::Component() = default;
Component::~Component() = default;

GameObject& Component::gameObject() const {
    if (!owner)
        throw MissingReference("The component is not attached to a game object.");
    return *owner;
}

Transform& Component::transform() const { return gameObject().transform(); }

bool Component::CompareTag(std::string_view value) const { return gameObject().CompareTag(value); }

void Component::SetName(std::string value) {
    // The owner is renamed first because the move below gives the string away; an unattached
    // component renames only itself.
    if (owner)
        owner->SetName(value);
    Object::SetName(std::move(value));
}

} // namespace engine
