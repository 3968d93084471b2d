#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Component.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

/// Position, rotation and scale relative to the parent, and the object hierarchy. World
/// values are computed on read from the parents.
class Transform : public Component {
    ENGINE_OBJECT(Transform, Component)

public:
    Transform() = default;

    Vector3 localPosition() const { return localPos; }
    void SetLocalPosition(const Vector3& v);
    Quaternion localRotation() const { return localRot; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localScale() const { return localScl; }
    void SetLocalScale(const Vector3& v);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    Vector3 position() const;
    void SetPosition(const Vector3& v);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    /// World scale as the product of the local scales (ignores skew, like the original).
    Vector3 lossyScale() const;

    Vector3 right() const;
    Vector3 up() const;
    Vector3 forward() const;

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformVector(const Vector3& local) const;
    Vector3 InverseTransformVector(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;
    Vector3 InverseTransformDirection(const Vector3& world) const;

    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    /// Local position and rotation to zero, scale to one.
    void ResetLocal();

    /// Null at the root.
    Transform* parent() const;
    Transform& root() const;
    /// Moves this object under `newParent` (null: to the root of its scene) as the last
    /// child. With `worldPositionStays` the world position, rotation and scale are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    int childCount() const;
    /// Throws std::out_of_range for a bad index.
    Transform& GetChild(int index) const;
    /// The child with this name, or a path "a/b"; null when none.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;

    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();

    /// Set by every change of this transform or a parent; cleared by the game.
    bool hasChanged = true;

    /// Moves on with every change of any transform (position, rotation, scale, parent). A value
    /// derived from world transforms is current while this and the tree's version
    /// (`GameObject::TreeVersion`) read what they read when it was derived.
    static std::uint64_t ChangeCount();
    /// World space to this transform's local space (what InverseTransformPoint applies).
    glm::mat4 worldToLocalMatrix() const;

private:
    // The list that owns `go`: its parent's children, its scene's roots, or none (detached).
    static std::vector<std::unique_ptr<GameObject>>* OwnerList(GameObject& go);
    void MarkChanged();
    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorld() const;

    Vector3 localPos{0.0f, 0.0f, 0.0f};
    Quaternion localRot{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScl{1.0f, 1.0f, 1.0f};
};

} // namespace engine
