/*
 * Casts rays by testing every registered collider in turn, with no broad phase. Hits filters by
 * layer, collects each collider's own result and sorts them; the Raycast overloads take the first
 * element and RaycastAll copies the whole list. A single-hit cast therefore costs as much testing
 * and sorting as a full one.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/EnabledRegistry.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

// The live colliders, in enabling order.
EnabledRegistry<Collider>& R() {
    // Built on first use, so a collider can register however early it is enabled.
    static EnabledRegistry<Collider> registry;
    return registry;
}

struct Candidate {
    RaycastHit hit;
    std::uint64_t enabledAt;
};

std::vector<Candidate> Hits(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<Candidate> found;
    const LayerMask mask(layerMask);
    for (const auto& e : R().Entries()) {
        Collider* c = e.item.Get();
        RaycastHit hit;
        if (c && mask.Contains(c->gameObject().layer) && c->Raycast(ray, hit, maxDistance))
            found.push_back({hit, e.enabledAt});
    }
    // Stamps are unique, so the order is fully determined although std::sort is not stable.
    // Distances 2, 2 and 1 with stamps 5, 9 and 3 come out as stamps 3, 9, 5.
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.hit.distance != b.hit.distance)
            return a.hit.distance < b.hit.distance;
        return a.enabledAt > b.enabledAt;
    });
    return found;
}

} // namespace

Transform* RaycastHit::transform() const {
    Collider* c = collider.Get();
    return c ? &c->transform() : nullptr;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    const std::vector<Candidate> found = Hits(ray, maxDistance, layerMask);
    // Assigning an empty hit on a miss clears whatever the caller's `hit` held from an earlier
    // cast.
    hit = found.empty() ? RaycastHit{} : found.front().hit;
    return !found.empty();
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> out;
    for (const Candidate& c : Hits(ray, maxDistance, layerMask))
        out.push_back(c.hit);
    return out;
}

void Physics::Register(Collider& collider) { R().Add(collider); }

void Physics::Unregister(Collider& collider) { R().Remove(collider); }

std::size_t Physics::LiveColliderCount() { return R().LiveCount(); }

} // namespace engine
