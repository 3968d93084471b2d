#pragma once

#include "engine/runtime/Ref.h"
#include "engine/ui/Canvas.h"

#include <cstdint>
#include <vector>

namespace engine {

class CanvasGroup;
class GameObject;
class Graphic;
class GraphicRaycaster;
class Mask;
class Selectable;

/// What one canvas draws as a batch of its own, kept between frames so a frame does not
/// search the hierarchy for it: the objects it visits in draw order (pre-order, siblings in
/// order, stopping at nested canvases that are disabled or sort on their own), and on each its
/// CanvasGroups, Mask, GraphicRaycaster, Selectables and Graphics. For a nested canvas it also
/// keeps what the objects above it contribute (groups, masks, ray casters).
///
/// Only the shape is kept; values are read in every walk (group alphas, mask rectangles,
/// enabled flags). The shape is rebuilt when the canvas's tree has changed
/// (`GameObject::TreeVersion`) or a nested canvas below changed `overrideSorting`.
/// A visitor that switches an object off or destroys it mid-walk hides it (and what is below)
/// in the same walk; objects it adds or moves show from the next walk on.
class CanvasBatch {
public:
    CanvasBatch();
    ~CanvasBatch();

    /// Walks the batch of `canvas` (rebuilding the kept shape first when it is out of date).
    /// `base` carries canvas, root and camera; the objects above a nested canvas apply to it.
    void Visit(Canvas& canvas, UIContext base, const UIDrawnVisitor& visit);

    /// How many times the shape was built (tests check that a static frame reuses it).
    int buildCount() const { return builds; }

private:
    struct Node {
        Ref<GameObject> object;
        int parent = -1;       // index of the parent node; -1: the batch's top (or the chain's top)
        std::uint32_t end = 0; // one past the last node of this object's subtree
        std::uint32_t groupsBegin = 0, groupsEnd = 0;
        std::uint32_t selectablesBegin = 0, selectablesEnd = 0;
        std::uint32_t graphicsBegin = 0, graphicsEnd = 0;
        Ref<Mask> mask;                  // the first Mask, when it has a Graphic and a RectTransform
        Ref<GraphicRaycaster> raycaster; // counted only where a canvas starts (the walk's rule)
    };
    struct NestedCanvas {
        Ref<Canvas> canvas;
        bool overrideSorting = false;
    };

    bool IsCurrent(const Canvas& canvas) const;
    void Build(Canvas& canvas);
    void AddAbove(const GameObject& go, bool canvasStarts);
    void AddVisited(GameObject& go, const Canvas& batch, int parent);
    Node MakeNode(const GameObject& go, int parent);

    std::uint64_t version = 0; // the tree version the shape was built from
    bool built = false;
    int builds = 0;
    std::size_t aboveCount = 0; // nodes[0, aboveCount) are the objects above a nested canvas
    std::vector<Node> nodes;
    std::vector<Ref<CanvasGroup>> groups;
    std::vector<Ref<Selectable>> selectables;
    std::vector<Ref<Graphic>> graphics;
    std::vector<NestedCanvas> nested;
    std::vector<UIContext> below; // per node: what its children inherit (scratch of the walk)
    int walking = 0;              // walks in progress (a visitor may start another walk)
};

} // namespace engine
