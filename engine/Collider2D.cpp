/*
 * Keeps the collider known to Physics2D exactly between OnEnable and OnDisable; its depth is the
 * world z of its transform.
 */
#include "engine/Collider2D.h"

#include "engine/FieldCodec.h"
#include "engine/Physics2D.h"
#include "engine/Transform.h"

namespace engine {

ENGINE_REGISTER(Collider2D) { type.Field("offset", &Collider2D::offset); }

Collider2D::Collider2D() = default;
Collider2D::~Collider2D() = default;

float Collider2D::Depth() const { return transform().position().z; }

void Collider2D::OnEnable() { Physics2D::Register(*this); }

void Collider2D::OnDisable() { Physics2D::Unregister(*this); }

} // namespace engine
