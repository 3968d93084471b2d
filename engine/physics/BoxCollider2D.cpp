#include "engine/physics/BoxCollider2D.h"

#include "engine/base/BoxRaycast.h"
#include "engine/data/FieldCodec.h"
#include "engine/physics/Physics2D.h"
#include "engine/runtime/Transform.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat2x2.hpp>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

namespace engine {

ENGINE_REGISTER(BoxCollider2D) { type.Field("size", &BoxCollider2D::size); }

namespace {

// The transform seen on the world XY plane: local (x, y) to world (x, y), an affine map.
// It carries the rotation about z, the lossy scale and the skew of uneven parent scales.
struct PlaneMap {
    glm::mat2 linear{1.0f};
    glm::mat2 inverse{1.0f};
    Vector2 origin{0.0f, 0.0f};
    bool degenerate = false;
};

PlaneMap MapOf(const Transform& t) {
    PlaneMap m;
    const Vector3 o = t.TransformPoint(Vec3::Zero());
    const Vector3 ax = t.TransformVector({1.0f, 0.0f, 0.0f});
    const Vector3 ay = t.TransformVector({0.0f, 1.0f, 0.0f});
    m.origin = {o.x, o.y};
    m.linear = glm::mat2(Vector2(ax.x, ax.y), Vector2(ay.x, ay.y));
    const float det = glm::determinant(m.linear);
    m.degenerate = !(std::fabs(det) > 1e-12f);
    if (!m.degenerate)
        m.inverse = glm::inverse(m.linear);
    return m;
}

} // namespace

BoxCollider2D::BoxCollider2D() = default;
BoxCollider2D::~BoxCollider2D() = default;

bool BoxCollider2D::OverlapPoint(const Vector2& point) const {
    const PlaneMap m = MapOf(transform());
    if (m.degenerate)
        return false;
    const Vector2 local = m.inverse * (point - m.origin) - offset;
    const Vector2 half = glm::abs(size) * 0.5f;
    return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y;
}

void BoxCollider2D::WorldBounds(Vector2& low, Vector2& high) const {
    const PlaneMap m = MapOf(transform());
    if (m.degenerate) {
        low = Vector2(1.0f);
        high = Vector2(-1.0f);
        return;
    }
    const Vector2 half = glm::abs(size) * 0.5f;
    low = high = m.origin + m.linear * (offset - half);
    for (const Vector2 corner : {Vector2(half.x, -half.y), Vector2(-half.x, half.y), half}) {
        const Vector2 at = m.origin + m.linear * (offset + corner);
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    // The exact test maps the point back through the inverse: allow for its rounding.
    const Vector2 margin = (glm::abs(low) + glm::abs(high) + (high - low)) * 1e-4f + 1e-6f;
    low -= margin;
    high += margin;
}

Vector4 BoxCollider2D::ShapeKey() const { return {offset.x, offset.y, size.x, size.y}; }

bool BoxCollider2D::IntersectRay(const Vector2& origin, const Vector2& direction, float maxDistance,
                                 RaycastHit2D& hit) const {
    const PlaneMap m = MapOf(transform());
    if (m.degenerate)
        return false;
    // The map is affine, so a ray keeps its parameter in local space: t is a world distance.
    const Vector2 o = m.inverse * (origin - m.origin) - offset;
    const Vector2 d = m.inverse * direction;
    const Vector2 half = glm::abs(size) * 0.5f;
    if (std::fabs(o.x) <= half.x && std::fabs(o.y) <= half.y) {
        hit.point = origin;
        hit.normal = -direction;
        hit.distance = 0.0f;
        return true;
    }
    float tNear = 0.0f;
    int entryAxis = -1;
    if (!RayEntersBox<2>(o, d, half, maxDistance, tNear, entryAxis))
        return false;
    Vector2 localNormal{0.0f, 0.0f};
    localNormal[entryAxis] = d[entryAxis] > 0.0f ? -1.0f : 1.0f;
    hit.point = origin + direction * tNear;
    hit.normal = glm::normalize(glm::transpose(m.inverse) * localNormal);
    hit.distance = tNear;
    return true;
}

} // namespace engine
