#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ray.h"
#include "engine/base/Rect.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"
#include "engine/runtime/Ref.h"

#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

class Camera;

/// The rectangle of a UI object, laid out relative to its parent's rectangle.
///
/// - Anchors (`anchorMin`, `anchorMax`) are fractions of the parent rectangle; the size is the
///   anchors' span of the parent plus `sizeDelta`.
/// - `pivot` is a fraction of the object's own rectangle; `rect()` is relative to it.
/// - `anchoredPosition` is the pivot's offset from the anchor reference point (the point between
///   the anchors that the pivot names).
///
/// In the original engine this component replaces the Transform. Here the object keeps its
/// Transform (components[0]) and a RectTransform beside it owns the UI geometry and drives the
/// Transform's local x and y (z, rotation and scale stay the Transform's own):
/// - every setter here moves the Transform of this object and of every UI descendant at once;
/// - a move of the Transform made elsewhere (an animation, `transform().SetLocalPosition`) is
///   taken over into `anchoredPosition` at the next read or layout pass;
/// - after a reparent, a Transform whose local position was kept (`SetParent(p, false)`)
///   keeps its anchored position; one whose world position was kept takes its anchored position
///   from where it now is.
/// A parent without a RectTransform counts as a rectangle of zero size at its origin. The root of
/// a screen-space canvas is driven by its `Canvas`: its world units are screen pixels (overlay)
/// or the camera's plane (world camera).
///
/// Geometry (`rect`, corners, offsets) is computed on every read from the current values.
class RectTransform : public Component {
    ENGINE_OBJECT(RectTransform, Component)

public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform() = default;

    Vector2 anchorMin() const { return anchorMinValue; }
    void SetAnchorMin(Vector2 value);
    Vector2 anchorMax() const { return anchorMaxValue; }
    void SetAnchorMax(Vector2 value);
    /// Sets both anchors at once (one move of the subtree).
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 pivot() const { return pivotValue; }
    /// Keeps the anchored position, so the rectangle moves around the new pivot.
    void SetPivot(Vector2 value);
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 value);
    Vector2 sizeDelta() const { return sizeDeltaValue; }
    void SetSizeDelta(Vector2 value);

    /// Lower-left corner relative to the lower-left anchor.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 value);
    /// Upper-right corner relative to the upper-right anchor.
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 value);

    /// The rectangle in local space, relative to the pivot (x, y is its lower-left corner).
    Rect rect() const;
    /// Local corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    /// The same corners in world space (screen pixels on an overlay canvas).
    std::array<Vector3, 4> GetWorldCorners() const;

    /// Makes the size along `axis` equal to `size` with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors to one edge of the parent, `inset` from it, with the given size along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    /// The parent's RectTransform; null when the parent has none (or at the root).
    RectTransform* parentRectTransform() const;
    /// The parent's rectangle as this one is laid out in (zero size without a parent RectTransform).
    Rect parentRect() const;

    /// Brings the Transform of this object in line with the layout values (takes over moves made
    /// through the Transform first). Called by reads and the layout pass; cheap when nothing moved.
    void SyncTransform() const;
    /// SyncTransform on this object and every descendant with a RectTransform, parents first.
    void SyncTree() const;

    /// Canvas use: drives this rectangle as a canvas root of `size`, its Transform already placed
    /// by the canvas. The anchored position is taken from the Transform.
    void DriveAsCanvasRoot(Vector2 size);

    /// Moves on whenever any rectangle's shape (anchors, pivot, size) changes.
    static std::uint64_t ShapeVersion();

protected:
    void OnAttached() override;

private:
    friend class RectTransformUtility;

    // The world pose ray casts read, kept while no transform changed and the tree stayed.
    struct WorldPose {
        std::uint64_t changes = 0;
        std::uint64_t version = 0;
        Vector3 position{0.0f, 0.0f, 0.0f};
        Vector3 normal{0.0f, 0.0f, -1.0f}; // the rectangle's plane faces -z in local space
        glm::mat4 toLocal{1.0f};
    };
    const WorldPose& Pose() const;

    struct Shape {
        Vector2 anchorMin, anchorMax, pivot, sizeDelta;
        bool operator==(const Shape&) const = default;
    };
    Shape CurrentShape() const;
    // Tells every rectangle's kept size that it may be out of date when `before` differs.
    void ShapeChangedFrom(const Shape& before) const;
    Vector2 AnchorReference(const Rect& parent) const;
    void SyncChildren() const;
    // This rectangle and everything below it were synced and nothing has changed since.
    bool InLine() const;
    // Takes over external Transform moves, so a change below starts from where the object is.
    void Adopt() const;

    Vector2 anchorMinValue{0.5f, 0.5f};
    Vector2 anchorMaxValue{0.5f, 0.5f};
    Vector2 pivotValue{0.5f, 0.5f};
    Vector2 sizeDeltaValue{100.0f, 100.0f};
    mutable Vector2 anchored{0.0f, 0.0f};
    // What the last sync wrote into the Transform, to tell our writes from other moves.
    mutable bool written = false;
    mutable Vector2 lastWritten{0.0f, 0.0f};
    mutable ObjectHandle lastParent; // the parent object at the last sync; null at the root
    // The parent's RectTransform and the rectangles SyncChildren reaches, found again when the
    // tree's version moves on.
    mutable Ref<RectTransform> parentCache;
    mutable std::uint64_t parentVersion = 0;
    mutable std::vector<Ref<RectTransform>> below;
    mutable std::uint64_t belowVersion = 0;
    // rect(), kept while no rectangle changed its shape and the tree stayed as it was.
    mutable Rect rectCache;
    mutable std::uint64_t rectShapes = 0;
    mutable std::uint64_t rectVersion = 0;
    mutable WorldPose pose;
    // What the transforms, shapes and tree read at the end of the last SyncTree: while they
    // read the same, the subtree is in line and SyncTree has nothing to do.
    mutable std::uint64_t syncedChanges = 0;
    mutable std::uint64_t syncedShapes = 0;
    mutable std::uint64_t syncedVersion = 0;
};

/// Conversions between screen points and UI rectangles. `camera` is the canvas's event camera:
/// null for an overlay canvas, whose world units are screen pixels (bottom-left origin).
class RectTransformUtility {
public:
    /// Screen point (pixels, bottom-left origin) of a world point.
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world);
    /// Where the screen point's ray meets the rectangle's plane; false when it runs parallel.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector3& world);
    /// The same point in the rectangle's local space (relative to its pivot).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector2& local);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);

    /// The ray through a screen point that the functions above use. A caller testing many
    /// rectangles against one point makes it once and passes it to the forms below.
    static Ray ScreenPointToRay(const Camera* camera, Vector2 screenPoint);
    static bool RayToWorldPointInRectangle(const RectTransform& rect, const Ray& ray, Vector3& world);
    static bool RectangleContainsRay(const RectTransform& rect, const Ray& ray);
};

} // namespace engine
