/*
 * Lays out UI rectangles, writes the result into each object's local x and y, and finds where
 * screen rays meet those rectangles. The setters first adopt Transform moves made elsewhere, then
 * change the layout values, raise the shared shape epoch if the shape differs, and sync this
 * object or its whole subtree, parents before children. Sizes, lookups and poses are cached
 * against the tree version, the epoch or the transform change count, so a layout value outside
 * those counters has to reset syncedVersion when it changes. The ray functions sync a rectangle
 * before they read its pose.
 */
#include "engine/ui/RectTransform.h"

#include "engine/base/Ray.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace engine {

// Registered through the setters rather than the fields, so a value set by name also adopts
// outside moves, raises the epoch and reaches the Transforms below.
ENGINE_REGISTER(RectTransform) {
    type.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
        .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot);
}

namespace {

// An object at the root gets the default handle, so Adopt can compare parents without a special
// case for having none.
ObjectHandle ParentHandle(const GameObject& go) {
    const GameObject* p = go.Parent();
    return p ? p->GetHandle() : ObjectHandle{};
}

int Index(RectTransform::Axis axis) { return axis == RectTransform::Axis::Horizontal ? 0 : 1; }

// Moves on whenever any rectangle's shape (anchors, pivot, size) changes: a rectangle's size
// depends on those of the rectangles above it.
std::uint64_t& ShapeEpoch() {
    // Starts at 1 while a rectangle's rectShapes starts at 0, so the first rect() call computes
    // instead of returning the empty cache.
    static std::uint64_t epoch = 1;
    return epoch;
}

} // namespace

void RectTransform::OnAttached() {
    // Keep the object where it is: its current local position becomes the anchored position.
    const Vector3 local = transform().localPosition();
    const Vector2 here(local.x, local.y);
    anchored = here - AnchorReference(parentRect());
    written = true;
    lastWritten = here;
    lastParent = ParentHandle(gameObject());
}

// Exposes the epoch read-only; callers can keep the number and compare it later to learn whether
// sizes may have changed.
std::uint64_t RectTransform::ShapeVersion() { return ShapeEpoch(); }

RectTransform* RectTransform::parentRectTransform() const {
    const std::uint64_t now = gameObject().TreeVersion();
    if (now != parentVersion) {
        const GameObject* p = gameObject().Parent();
        parentCache = Ref<RectTransform>(p ? p->GetComponent<RectTransform>() : nullptr);
        parentVersion = now;
    }
    return parentCache.Get();
}

Rect RectTransform::parentRect() const {
    const RectTransform* p = parentRectTransform();
    return p ? p->rect() : Rect();
}

Vector2 RectTransform::AnchorReference(const Rect& parent) const {
    const Vector2 t = anchorMinValue + (anchorMaxValue - anchorMinValue) * pivotValue;
    return parent.position() + parent.size() * t;
}

Rect RectTransform::rect() const {
    const std::uint64_t tree = gameObject().TreeVersion();
    if (rectShapes != ShapeEpoch() || rectVersion != tree) {
        // Recurses up through the parents, whose own caches end the climb early. For a parent 200
        // wide, anchors 0.25 to 0.75 and a size delta of 20, the width is 200 * 0.5 + 20 = 120;
        // with pivot 0.5, x is -60.
        const Rect p = parentRect();
        const Vector2 size = p.size() * (anchorMaxValue - anchorMinValue) + sizeDeltaValue;
        rectCache = Rect(-pivotValue.x * size.x, -pivotValue.y * size.y, size.x, size.y);
        rectShapes = ShapeEpoch();
        rectVersion = tree;
    }
    return rectCache;
}

RectTransform::Shape RectTransform::CurrentShape() const {
    return {anchorMinValue, anchorMaxValue, pivotValue, sizeDeltaValue};
}

// Leaves the epoch alone when a setter stored the values already there, since raising it makes all
// cached sizes stale and takes every synced subtree out of line.
void RectTransform::ShapeChangedFrom(const Shape& before) const {
    if (!(CurrentShape() == before))
        ++ShapeEpoch();
}

// Compares the Transform with what the last sync wrote and treats a difference as a move made
// elsewhere. Under the same parent, lastWritten x 10, a Transform at x 15 and anchored x 3 give
// anchored x 8. Until something has been written there is no position to compare with, so it
// returns at once.
void RectTransform::Adopt() const {
    if (!written || IsDestroyed())
        return;
    const Vector3 local = transform().localPosition();
    const Vector2 here(local.x, local.y);
    const ObjectHandle parent = ParentHandle(gameObject());
    if (!(parent == lastParent)) {
        // Reparented. A kept local position means the layout values were meant to stay; a
        // changed one means the world position was kept, so the anchored position follows it.
        if (here != lastWritten)
            anchored = here - AnchorReference(parentRect());
        lastParent = parent;
        lastWritten = here;
    } else if (here != lastWritten) {
        anchored += here - lastWritten;
        lastWritten = here;
    }
}

void RectTransform::SyncTransform() const {
    if (IsDestroyed() || InLine())
        return;
    // Has to come before the write below, which would otherwise put the old position back over a
    // move made elsewhere.
    Adopt();
    Transform& t = transform();
    const Vector3 local = t.localPosition();
    const Vector2 target = AnchorReference(parentRect()) + anchored;
    // An equal position is not written again, because a write moves the transform change count on
    // and so makes cached poses and synced subtrees look stale.
    if (target.x != local.x || target.y != local.y)
        t.SetLocalPosition({target.x, target.y, local.z});
    written = true;
    lastWritten = target;
    lastParent = ParentHandle(gameObject());
}

void RectTransform::SyncChildren() const {
    const GameObject& go = gameObject();
    const std::uint64_t now = go.TreeVersion();
    if (now != belowVersion) {
        below.clear();
        for (std::size_t i = 0; i < go.ChildCount(); ++i) {
            const GameObject& child = go.GetChild(i);
            if (RectTransform* rt = child.GetComponent<RectTransform>()) {
                below.emplace_back(rt);
            } else {
                // A plain object in between: its UI descendants lay out in its zero rectangle,
                // but they may still have moves to take over.
                for (std::size_t j = 0; j < child.ChildCount(); ++j)
                    if (RectTransform* grandchild = child.GetChild(j).GetComponent<RectTransform>())
                        below.emplace_back(grandchild);
            }
        }
        belowVersion = now;
    }
    // An entry whose Ref no longer resolves is skipped; the others recurse, and each returns early
    // if its own subtree is still in line.
    for (const Ref<RectTransform>& ref : below)
        if (const RectTransform* rt = ref.Get())
            rt->SyncTree();
}

bool RectTransform::InLine() const {
    // A sync writes a Transform only where it differs, so once in line the subtree stays in line
    // until a transform, a shape or the tree changes.
    return syncedChanges == Transform::ChangeCount() && syncedShapes == ShapeEpoch() &&
           syncedVersion == gameObject().TreeVersion();
}

void RectTransform::SyncTree() const {
    if (InLine())
        return;
    SyncTransform();
    SyncChildren();
    // Read after the syncs above, whose writes move the transform count on themselves; values
    // taken earlier would leave this subtree out of line at the next call.
    syncedChanges = Transform::ChangeCount();
    syncedShapes = ShapeEpoch();
    syncedVersion = gameObject().TreeVersion();
}

Vector2 RectTransform::anchoredPosition() const {
    Adopt();
    return anchored;
}

void RectTransform::SetAnchorMin(Vector2 value) {
    Adopt();
    const Shape before = CurrentShape();
    anchorMinValue = value;
    ShapeChangedFrom(before);
    SyncTree();
}

void RectTransform::SetAnchorMax(Vector2 value) {
    Adopt();
    const Shape before = CurrentShape();
    anchorMaxValue = value;
    ShapeChangedFrom(before);
    SyncTree();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Adopt();
    const Shape before = CurrentShape();
    anchorMinValue = min;
    anchorMaxValue = max;
    ShapeChangedFrom(before);
    SyncTree();
}

void RectTransform::SetPivot(Vector2 value) {
    Adopt();
    const Shape before = CurrentShape();
    pivotValue = value;
    ShapeChangedFrom(before);
    SyncTree();
}

// Syncs this object alone, because children are placed against its local rectangle, which the
// anchored position does not enter. None of the counters InLine compares covers that position, so
// without the reset SyncTransform could return before writing it.
void RectTransform::SetAnchoredPosition(Vector2 value) {
    Adopt();
    anchored = value;
    syncedVersion = 0; // the anchored position changed: not in line any more
    SyncTransform();
}

void RectTransform::SetSizeDelta(Vector2 value) {
    Adopt();
    const Shape before = CurrentShape();
    sizeDeltaValue = value;
    ShapeChangedFrom(before);
    SyncTree();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDeltaValue * pivotValue; }

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDeltaValue * (Vector2(1.0f, 1.0f) - pivotValue);
}

// Moves the lower-left corner and keeps offsetMax, by sharing the shift between size and position.
// On one axis with anchored 0, size delta 100 and pivot 0.5, the offsets are -50 and 50; setting
// -30 gives a shift of 20, size delta 80 and anchored 10, so the offsets become -30 and 50.
void RectTransform::SetOffsetMin(Vector2 value) {
    Adopt();
    const Shape before = CurrentShape();
    const Vector2 offset = value - (anchored - sizeDeltaValue * pivotValue);
    sizeDeltaValue -= offset;
    anchored += offset * (Vector2(1.0f, 1.0f) - pivotValue);
    ShapeChangedFrom(before);
    syncedVersion = 0; // the anchored position changed: not in line any more
    SyncTree();
}

// The mirror case, which keeps offsetMin. From the same start, setting 70 gives a shift of 20,
// size delta 120 and anchored 10, so the offsets become -50 and 70.
void RectTransform::SetOffsetMax(Vector2 value) {
    Adopt();
    const Shape before = CurrentShape();
    const Vector2 offset = value - (anchored + sizeDeltaValue * (Vector2(1.0f, 1.0f) - pivotValue));
    sizeDeltaValue += offset;
    anchored += offset * pivotValue;
    ShapeChangedFrom(before);
    syncedVersion = 0; // the anchored position changed: not in line any more
    SyncTree();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Adopt();
    const Shape before = CurrentShape();
    const int i = Index(axis);
    const Rect p = parentRect();
    // Solves the size formula in rect() for the size delta: a wanted size of 120 in a parent 200
    // wide with anchors 0.25 to 0.75 needs 120 - 100 = 20.
    sizeDeltaValue[i] = size - p.size()[i] * (anchorMaxValue[i] - anchorMinValue[i]);
    ShapeChangedFrom(before);
    SyncTree();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    Adopt();
    const Shape before = CurrentShape();
    const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    anchorMinValue[i] = anchor;
    anchorMaxValue[i] = anchor;
    sizeDeltaValue[i] = size;
    // Places the pivot so that the near side ends up inset from the edge. For Right with inset 10,
    // size 50 and pivot 0.5, anchored is -10 - 25 = -35, which puts the right side at -10. For
    // Left it is 10 + 25 = 35, with the left side at 10.
    anchored[i] = end ? -inset - size * (1.0f - pivotValue[i]) : inset + size * pivotValue[i];
    ShapeChangedFrom(before);
    syncedVersion = 0; // the anchored position changed: not in line any more
    SyncTree();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMax(), 0.0f),
            Vector3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    // TransformPoint reads the Transform, so a pending layout change has to be written there
    // first.
    SyncTransform();
    std::array<Vector3, 4> corners = GetLocalCorners();
    const Transform& t = transform();
    for (Vector3& c : corners)
        c = t.TransformPoint(c);
    return corners;
}

void RectTransform::DriveAsCanvasRoot(Vector2 size) {
    const Vector2 zero(0.0f, 0.0f), half(0.5f, 0.5f);
    // Compared before the assignments, so driving the root again with the same size neither raises
    // the epoch nor walks the children.
    const bool shapeChanged =
        anchorMinValue != zero || anchorMaxValue != zero || pivotValue != half || sizeDeltaValue != size;
    anchorMinValue = zero;
    anchorMaxValue = zero;
    pivotValue = half;
    sizeDeltaValue = size;
    if (shapeChanged)
        ++ShapeEpoch();
    const Vector3 local = transform().localPosition();
    const Vector2 here(local.x, local.y);
    // Needs the new anchors and pivot assigned above. It inverts the formula in SyncTransform, so
    // a later sync against the same parent rectangle leaves the Transform where the canvas put it.
    anchored = here - AnchorReference(parentRect());
    written = true;
    lastWritten = here;
    lastParent = ParentHandle(gameObject());
    if (shapeChanged)
        SyncChildren();
}

// ---- RectTransformUtility ----

Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, Vector2 screenPoint) {
    if (camera)
        return camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
    // Overlay canvases: world units are screen pixels, seen along +z.
    return Ray({screenPoint.x, screenPoint.y, -100.0f}, {0.0f, 0.0f, 1.0f});
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& world) {
    if (!camera)
        return {world.x, world.y};
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

// Callers sync the rectangle first, as the pose is read from the Transform and knows nothing of
// pending layout values.
const RectTransform::WorldPose& RectTransform::Pose() const {
    const std::uint64_t changes = Transform::ChangeCount();
    const std::uint64_t version = gameObject().TreeVersion();
    if (pose.changes != changes || pose.version != version) {
        const Transform& t = transform();
        pose.normal = t.rotation() * Vector3(0.0f, 0.0f, -1.0f);
        pose.position = t.position();
        pose.toLocal = t.worldToLocalMatrix();
        pose.changes = changes;
        pose.version = version;
    }
    return pose;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& world) {
    return RayToWorldPointInRectangle(rect, ScreenPointToRay(camera, screenPoint), world);
}

bool RectTransformUtility::RayToWorldPointInRectangle(const RectTransform& rect, const Ray& ray, Vector3& world) {
    rect.SyncTransform();
    const RectTransform::WorldPose& pose = rect.Pose();
    const Vector3 normal = pose.normal;
    const Vector3 onPlane = pose.position;
    const float denom = glm::dot(ray.direction, normal);
    // A ray almost parallel to the plane would divide by nearly zero. The absolute value lets rays
    // through from either side of the plane; on failure the output point stays untouched.
    if (std::fabs(denom) < 1e-6f)
        return false;
    const float distance = glm::dot(onPlane - ray.origin, normal) / denom;
    // Planes behind the ray's origin do not count. An overlay ray starts at z -100, so an
    // unrotated rectangle at z 0 is hit at distance 100, while one at z -150 gives -50 and is
    // missed.
    if (distance < 0.0f)
        return false;
    world = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& local) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world))
        return false;
    const glm::vec4 p = rect.Pose().toLocal * glm::vec4(world, 1.0f);
    local = {p.x, p.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    return RectangleContainsRay(rect, ScreenPointToRay(camera, screenPoint));
}

bool RectTransformUtility::RectangleContainsRay(const RectTransform& rect, const Ray& ray) {
    Vector3 world;
    if (!RayToWorldPointInRectangle(rect, ray, world))
        return false;
    // The Transform's origin is the pivot and rect() is relative to the pivot, so the local point
    // can be tested against it without an offset.
    const glm::vec4 p = rect.Pose().toLocal * glm::vec4(world, 1.0f);
    return rect.rect().Contains({p.x, p.y});
}

} // namespace engine
