/*
 * Ties a 2D shape's enabled state to its place in the Physics2D registry, and reads depth from the
 * transform on each call so that ordering follows a moved object.
 */
#include "engine/physics/Collider2D.h"

#include "engine/data/FieldCodec.h"
#include "engine/physics/Physics2D.h"
#include "engine/runtime/Transform.h"

namespace engine {

ENGINE_REGISTER(Collider2D) { type.Field("offset", &Collider2D::offset); }

Collider2D::Collider2D() = default;
Collider2D::~Collider2D() = default;

float Collider2D::Depth() const { return transform().position().z; }

void Collider2D::OnEnable() { Physics2D::Register(*this); }

void Collider2D::OnDisable() { Physics2D::Unregister(*this); }

} // namespace engine
