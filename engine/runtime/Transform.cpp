/*
 * Stores position, rotation and scale relative to the parent and derives world values on each read
 * by walking up the parents, so no cached world value can go stale. World setters convert into the
 * parent's space and then use the local setters, which mark the whole subtree as changed. The
 * hierarchy itself is held by owning lists, one per parent and one for a scene's roots;
 * reparenting and reordering move the owning pointer between or within them.
 */
#include "engine/runtime/Transform.h"

#include "engine/base/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include <cmath>
#include <stdexcept>

namespace engine {

ENGINE_REGISTER(Transform) {}

namespace {
// One counter shared by all transforms, so a single comparison tells a reader whether any of them
// moved.
std::uint64_t& Changes() {
    static std::uint64_t changes = 0;
    return changes;
}
} // namespace

std::uint64_t Transform::ChangeCount() { return Changes(); }

// World values depend on the parents, so the mark goes down through all descendants. The counter
// rises once per visited object: moving an object with two childless children adds 3.
void Transform::MarkChanged() {
    ++Changes();
    hasChanged = true;
    GameObject& go = gameObject();
    for (std::size_t i = 0; i < go.ChildCount(); ++i)
        go.GetChild(i).transform().MarkChanged();
}

void Transform::SetLocalPosition(const Vector3& v) {
    localPos = v;
    MarkChanged();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // A quaternion that is already unit is kept bit for bit: normalising it again moves its
    // last bits (about a third of the time), so copies and reloads would drift.
    const float lengthSquared = glm::dot(q, q);
    // The tolerance is on the squared length; anything further off is normalised, because the
    // world-space products and inverses expect unit rotations.
    localRot = std::fabs(lengthSquared - 1.0f) <= 1e-6f ? q : glm::normalize(q);
    MarkChanged();
}

void Transform::SetLocalScale(const Vector3& v) {
    localScl = v;
    MarkChanged();
}

Vector3 Transform::localEulerAngles() const { return QuaternionToEuler(localRot); }

void Transform::SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(EulerToQuaternion(degrees)); }

Transform* Transform::parent() const {
    GameObject* p = gameObject().Parent();
    return p ? &p->transform() : nullptr;
}

// Returns this transform itself when it has no parent.
Transform& Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent())
        t = p;
    return const_cast<Transform&>(*t);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 p = local;
    // Each level applies scale, then rotation, then position, from the inside out. Without
    // rotation, (1,0,0) under scale 2 at (5,0,0) becomes (7,0,0); a parent of scale 3 at (0,1,0)
    // then makes it (21,1,0).
    for (const Transform* t = this; t; t = t->parent())
        p = t->localRot * (t->localScl * p) + t->localPos;
    return p;
}

// Like TransformPoint but without the positions: a vector is turned and scaled, not moved.
Vector3 Transform::TransformVector(const Vector3& local) const {
    Vector3 v = local;
    for (const Transform* t = this; t; t = t->parent())
        v = t->localRot * (t->localScl * v);
    return v;
}

// Only rotation applies, so the length of the direction is kept whatever the scales are.
Vector3 Transform::TransformDirection(const Vector3& local) const { return rotation() * local; }

// Translation times rotation times scale, which applies the scale first and so matches the order
// in TransformPoint.
glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPos);
    m = m * glm::mat4_cast(localRot);
    return glm::scale(m, localScl);
}

glm::mat4 Transform::LocalToWorld() const {
    glm::mat4 m = LocalMatrix();
    // A parent's matrix goes on the left because it acts after the child's.
    for (const Transform* t = parent(); t; t = t->parent())
        m = t->LocalMatrix() * m;
    return m;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(LocalToWorld()); }

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    const glm::vec4 p = worldToLocalMatrix() * glm::vec4(world, 1.0f);
    return Vector3(p);
}

Vector3 Transform::InverseTransformVector(const Vector3& world) const {
    // The fourth component is 0, which drops the translation; InverseTransformPoint passes 1 to
    // keep it.
    const glm::vec4 v = glm::inverse(LocalToWorld()) * glm::vec4(world, 0.0f);
    return Vector3(v);
}

Vector3 Transform::InverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }

Vector3 Transform::position() const {
    const Transform* p = parent();
    // The local position is already expressed in the parent's space, so the walk starts at the
    // parent and leaves out this object's own rotation and scale.
    return p ? p->TransformPoint(localPos) : localPos;
}

void Transform::SetPosition(const Vector3& v) {
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(v) : v);
}

Quaternion Transform::rotation() const {
    Quaternion q = localRot;
    for (const Transform* t = parent(); t; t = t->parent())
        q = t->localRot * q;
    return q;
}

void Transform::SetRotation(const Quaternion& q) {
    const Transform* p = parent();
    // World rotation is parent times local, so the local one is the parent's inverse times the
    // wanted world rotation.
    SetLocalRotation(p ? glm::inverse(p->rotation()) * q : q);
}

Vector3 Transform::eulerAngles() const { return QuaternionToEuler(rotation()); }

void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(EulerToQuaternion(degrees)); }

Vector3 Transform::lossyScale() const {
    Vector3 s = localScl;
    for (const Transform* t = parent(); t; t = t->parent())
        s *= t->localScl;
    return s;
}

Vector3 Transform::right() const { return rotation() * Vector3(1.0f, 0.0f, 0.0f); }
Vector3 Transform::up() const { return rotation() * Vector3(0.0f, 1.0f, 0.0f); }
Vector3 Transform::forward() const { return rotation() * Vector3(0.0f, 0.0f, 1.0f); }

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    const Quaternion r = EulerToQuaternion(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the object's own
    // axes.
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRot * r);
}

void Transform::ResetLocal() {
    localPos = Vector3(0.0f);
    localRot = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    localScl = Vector3(1.0f);
    MarkChanged();
}

int Transform::childCount() const { return static_cast<int>(gameObject().ChildCount()); }

Transform& Transform::GetChild(int index) const {
    GameObject& go = gameObject();
    if (index < 0 || static_cast<std::size_t>(index) >= go.ChildCount())
        throw std::out_of_range("Transform child out of bounds");
    return go.GetChild(static_cast<std::size_t>(index)).transform();
}

// Takes one path part per pass and goes down a level: "a/b" finds child "a", then its child "b".
// An empty path gives this transform, and "a/" gives the same as "a". The first child with a
// matching name is taken with no way back, so a later sibling of the same name is not searched.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (int i = 0; i < t->childCount(); ++i)
            if (t->GetChild(i).gameObject().GetName() == part) {
                next = &t->GetChild(i);
                break;
            }
        if (!next)
            return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

// A transform counts as a child of itself; SetParent relies on this to refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other)
            return true;
    return false;
}

std::vector<std::unique_ptr<GameObject>>* Transform::OwnerList(GameObject& go) {
    if (GameObject* p = go.Parent())
        return &p->children;
    if (Scene* s = go.scene())
        return &s->roots;
    return nullptr;
}

// A detached object has no list and reports 0, the same as a first sibling.
int Transform::GetSiblingIndex() const {
    auto* list = OwnerList(gameObject());
    if (!list)
        return 0;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == &gameObject())
            return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto* list = OwnerList(gameObject());
    if (!list || list->empty())
        return;
    const int from = GetSiblingIndex();
    int to = index < 0 ? 0 : index;
    if (to >= static_cast<int>(list->size()))
        to = static_cast<int>(list->size()) - 1;
    if (from == to)
        return;
    std::unique_ptr<GameObject> self = std::move((*list)[static_cast<std::size_t>(from)]);
    list->erase(list->begin() + from);
    // The index is that of the finished list: moving A to 2 in A, B, C, D first leaves B, C, D and
    // then gives B, C, A, D. For the last place it equals the shortened list's size, which inserts
    // at the end.
    list->insert(list->begin() + to, std::move(self));
    gameObject().MarkTreeChanged();
    MarkChanged();
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
// The large index is clamped to the last place by SetSiblingIndex.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& go = gameObject();
    Transform* oldParent = parent();
    if (newParent == oldParent)
        return;
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("Can't set the parent of '" + go.GetName() + "': the new parent is one of its own children.");
        return;
    }
    Scene* scene = go.scene();
    // With neither a scene nor a parent, no list owns the object, so there is no owning pointer to
    // move.
    if (!scene && !oldParent) {
        Log::Error("Can't set the parent of '" + go.GetName() +
                   "': it is not in a scene; place it with AddChild or Scene::AddRoot.");
        return;
    }
    // World values are computed from the current parents, so they have to be read before the
    // object is relinked.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    const bool wasLive = go.IsLive();
    go.MarkTreeChanged(); // the tree it leaves

    // Holds ownership between the two lists; erasing the entry without moving the pointer out
    // first would destroy the object.
    std::unique_ptr<GameObject> self;
    if (oldParent) {
        auto& list = oldParent->gameObject().children;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == &go) {
                self = std::move(*it);
                list.erase(it);
                break;
            }
    } else {
        self = scene->Detach(go);
    }
    if (newParent) {
        self->parent = &newParent->gameObject();
        self->owningScene = nullptr;
        newParent->gameObject().children.push_back(std::move(self));
    } else {
        scene->AdoptRoot(std::move(self));
    }

    // The fields are written directly so that the single MarkChanged below covers them all.
    // Without worldPositionStays the local values stay as they are, and the object takes its place
    // relative to the new parent.
    if (worldPositionStays) {
        if (newParent) {
            localPos = newParent->InverseTransformPoint(worldPos);
            localRot = glm::normalize(glm::inverse(newParent->rotation()) * worldRot);
            const Vector3 ps = newParent->lossyScale();
            // Divides per axis: a world scale of 6 under a parent scale of 2 becomes 3. An axis
            // where the parent's scale is 0 can't be divided and takes the world scale instead.
            localScl = Vector3(ps.x != 0.0f ? worldScale.x / ps.x : worldScale.x,
                               ps.y != 0.0f ? worldScale.y / ps.y : worldScale.y,
                               ps.z != 0.0f ? worldScale.z / ps.z : worldScale.z);
        } else {
            localPos = worldPos;
            localRot = worldRot;
            localScl = worldScale;
        }
    }
    go.MarkTreeChanged(); // the tree it joins
    MarkChanged();

    // Activation is compared across the move and acted on last, so lifecycle code sees the new
    // parent and the final transform, and nothing runs when the state did not change.
    const bool nowLive = go.IsLive();
    if (wasLive && !nowLive)
        Lifecycle::Deactivate(go);
    else if (!wasLive && nowLive)
        Lifecycle::Activate(go);
}

} // namespace engine
