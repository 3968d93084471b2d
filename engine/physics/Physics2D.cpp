/*
 * Answers 2D point and ray queries over the registered colliders. Point queries pass through a
 * cached list of world boxes before the exact shape test, while rays test each live collider
 * directly. Both paths gather candidates and sort them, so single-result calls take the front
 * element and the All variants return the same order in full. The box cache is a function-local
 * static updated during queries, so even a read-only query changes shared state.
 */
#include "engine/physics/Physics2D.h"

#include "engine/physics/EnabledRegistry.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

// The live colliders, in enabling order.
EnabledRegistry<Collider2D>& R() {
    static EnabledRegistry<Collider2D> registry;
    return registry;
}

// A candidate of one query, with what the front-most rule needs.
struct Candidate {
    // A raw pointer is enough because candidates last only for one query; the cached boxes hold a
    // Ref instead.
    Collider2D* collider;
    float depth;
    std::uint64_t enabledAt;
    RaycastHit2D hit;
};

// Smaller z wins, then the later stamp: depths 0, 0 and -1 with stamps 4, 7 and 2 sort as stamps
// 2, 7, 4.
bool InFront(const Candidate& a, const Candidate& b) {
    if (a.depth != b.depth)
        return a.depth < b.depth;
    return a.enabledAt > b.enabledAt;
}

template <class Fn>
void ForEachLive(int layerMask, Fn&& fn) {
    // The layer is read from the object at query time, so a layer change needs no new
    // registration.
    const LayerMask mask(layerMask);
    for (const auto& e : R().Entries()) {
        Collider2D* c = e.item.Get();
        if (c && mask.Contains(c->gameObject().layer))
            fn(*c, e.enabledAt);
    }
}

// The broad phase of point queries: the world box of each live collider, in enabling order.
// The boxes stand while no transform has changed and the registry holds the same entries; a
// collider whose own shape values changed since is boxed again when a query reaches it.
struct Boxed {
    Ref<Collider2D> item;
    std::uint64_t enabledAt;
    Vector2 low;
    Vector2 high;
    Vector4 shape;
};

struct BoxIndex {
    // Needed because the registry version starts at 0, like the field below: matching counters
    // alone could pass for a finished build.
    bool built = false;
    std::uint64_t transforms = 0;
    std::uint64_t registry = 0;
    std::vector<Boxed> boxes;
};

void Box(Boxed& b, const Collider2D& c) {
    c.WorldBounds(b.low, b.high);
    // The key is stored with the box it belongs to, so the two must be refreshed together.
    b.shape = c.ShapeKey();
}

std::vector<Boxed>& CurrentBoxes() {
    static BoxIndex index;
    const std::uint64_t transforms = Transform::ChangeCount();
    const std::uint64_t registry = R().Version();
    // Any transform change rebuilds the whole list, even for an object without a collider, so many
    // point queries between moves share one build. The returned reference is to the static list,
    // whose elements a later rebuild replaces.
    if (!index.built || index.transforms != transforms || index.registry != registry) {
        index.boxes.clear();
        for (const auto& e : R().Entries())
            if (const Collider2D* c = e.item.Get()) {
                Boxed b{e.item, e.enabledAt, {}, {}, {}};
                Box(b, *c);
                index.boxes.push_back(b);
            }
        index.built = true;
        index.transforms = transforms;
        index.registry = registry;
    }
    return index.boxes;
}

bool Inside(const Boxed& b, const Vector2& point) {
    // Edges count as inside, and an empty box with low above high rejects every point.
    return point.x >= b.low.x && point.x <= b.high.x && point.y >= b.low.y && point.y <= b.high.y;
}

std::vector<Candidate> Overlapping(const Vector2& point, int layerMask) {
    const LayerMask mask(layerMask);
    std::vector<Candidate> found;
    // Taken by reference so that a box refreshed below stays in the cache for later queries.
    for (Boxed& b : CurrentBoxes()) {
        Collider2D* c = b.item.Get();
        if (!c)
            continue;
        // Catches an edited offset or size, which moves neither of the counters CurrentBoxes
        // checks. It must run before Inside, or a grown shape would be rejected by its old box.
        if (c->ShapeKey() != b.shape)
            Box(b, *c);
        // The cheap box test comes first and the exact shape test last, so OverlapPoint runs only
        // for near candidates on a wanted layer.
        if (!Inside(b, point) || !mask.Contains(c->gameObject().layer) || !c->OverlapPoint(point))
            continue;
        RaycastHit2D hit;
        hit.collider = Ref<Collider2D>(*c);
        hit.point = point;
        found.push_back({c, c->Depth(), b.enabledAt, hit});
    }
    std::sort(found.begin(), found.end(), InFront);
    return found;
}

std::vector<Candidate> RayHits(const Vector2& origin, const Vector2& direction, float distance, int layerMask) {
    // A negative or NaN distance becomes 0, which can still hit shapes that contain the origin.
    const float maxDistance = distance > 0.0f ? distance : 0.0f;
    const float length = glm::length(direction);
    // With no usable direction the ray becomes a point query at its origin, ordered front-most
    // first. This covers zero and NaN, and also components so large that the length overflows to
    // infinity.
    if (!(length > 0.0f) || !std::isfinite(length))
        return Overlapping(origin, layerMask);
    const Vector2 unit = direction / length;
    std::vector<Candidate> found;
    ForEachLive(layerMask, [&](Collider2D& c, std::uint64_t stamp) {
        RaycastHit2D hit;
        if (c.IntersectRay(origin, unit, maxDistance, hit)) {
            hit.collider = Ref<Collider2D>(c);
            found.push_back({&c, c.Depth(), stamp, hit});
        }
    });
    // Distance decides first. Shapes that all contain the origin tie at 0, so there the one in
    // front leads.
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.hit.distance != b.hit.distance)
            return a.hit.distance < b.hit.distance;
        return InFront(a, b);
    });
    return found;
}

} // namespace

Transform* RaycastHit2D::transform() const {
    Collider2D* c = collider.Get();
    return c ? &c->transform() : nullptr;
}

Collider2D* Physics2D::OverlapPoint(const Vector2& point, int layerMask) {
    // The mask is applied before sorting, so a collider on an excluded layer never hides one
    // behind it.
    const std::vector<Candidate> found = Overlapping(point, layerMask);
    return found.empty() ? nullptr : found.front().collider;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(const Vector2& point, int layerMask) {
    std::vector<Collider2D*> out;
    for (const Candidate& c : Overlapping(point, layerMask))
        out.push_back(c.collider);
    return out;
}

RaycastHit2D Physics2D::Raycast(const Vector2& origin, const Vector2& direction, float distance, int layerMask) {
    const std::vector<Candidate> found = RayHits(origin, direction, distance, layerMask);
    return found.empty() ? RaycastHit2D{} : found.front().hit;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(const Vector2& origin, const Vector2& direction, float distance,
                                                int layerMask) {
    std::vector<RaycastHit2D> out;
    for (const Candidate& c : RayHits(origin, direction, distance, layerMask))
        out.push_back(c.hit);
    return out;
}

void Physics2D::Register(Collider2D& collider) { R().Add(collider); }

void Physics2D::Unregister(Collider2D& collider) { R().Remove(collider); }

std::size_t Physics2D::LiveColliderCount() { return R().LiveCount(); }

} // namespace engine
