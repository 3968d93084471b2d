/*
 * Answers ray queries by testing the registered colliders one after another. Register and
 * Unregister maintain one shared list, Hits filters it by layer and sorts what the ray meets, and
 * the public casts take the first result or all of them. Colliders are held through Refs, so an
 * entry may outlive its object and is then skipped.
 */
#include "engine/Physics.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

// A live collider and when it was enabled; the registry is in enabling order.
struct Entry {
    Ref<Collider> collider;
    std::uint64_t enabledAt;
};

struct Registry {
    std::vector<Entry> entries;
    std::uint64_t nextStamp = 1;
};

Registry& R() {
    static Registry registry;
    return registry;
}

struct Candidate {
    RaycastHit hit;
    std::uint64_t enabledAt;
};

std::vector<Candidate> Hits(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<Candidate> found;
    const LayerMask mask(layerMask);
    for (const Entry& e : R().entries) {
        Collider* c = e.collider.Get();
        RaycastHit hit;
        if (c && mask.Contains(c->gameObject().layer) && c->Raycast(ray, hit, maxDistance))
            found.push_back({hit, e.enabledAt});
    }
    // Nearest first; at equal distance the collider enabled last wins. With stamps 3 and 7 both
    // hit at 2.0, stamp 7 comes first. The stamp makes the order definite, since std::sort does
    // not keep equal elements in place.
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
    // A miss overwrites the caller's hit with an empty one, so no earlier result lingers in it.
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

void Physics::Register(Collider& collider) {
    // Registering twice leaves one entry, moved to the end with a new stamp, so the collider then
    // counts as the latest enabled.
    Unregister(collider);
    Registry& r = R();
    r.entries.push_back({Ref<Collider>(collider), r.nextStamp++});
}

void Physics::Unregister(Collider& collider) {
    auto& entries = R().entries;
    const ObjectHandle handle = collider.GetHandle();
    // Entries of destroyed colliders go too: their Refs read null.
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [handle](const Entry& e) { return e.collider.GetHandle() == handle || !e.collider.IsValid(); }),
        entries.end());
}

std::size_t Physics::LiveColliderCount() {
    std::size_t n = 0;
    for (const Entry& e : R().entries)
        if (e.collider.IsValid())
            ++n;
    return n;
}

} // namespace engine
