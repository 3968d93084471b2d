/*
 * Collects the UI objects one canvas draws into a flat pre-order list and walks that list, handing
 * each object and its inherited state to a visitor. Visit first asks IsCurrent whether the kept
 * list still fits and calls Build if not; Build adds the objects above a nested canvas through
 * AddAbove, then the canvas's own subtree through AddVisited. Each node refers to its components
 * by index ranges into vectors shared by the whole batch. Group, mask and ray caster values are
 * read during the walk, and a parent's result reaches its children through `below`.
 */
#include "engine/ui/CanvasBatch.h"

#include "engine/runtime/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <algorithm>

namespace engine {

namespace {

std::uint32_t Size(std::size_t n) { return static_cast<std::uint32_t>(n); }

// Rectangles that do not overlap give zero width or height, not a negative one: x ranges 0 to 100
// and 150 to 200 give x0 = 150 and x1 = 100, so the width is max(0, -50) = 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

} // namespace

CanvasBatch::CanvasBatch() = default;
CanvasBatch::~CanvasBatch() = default;

// The begin and end indices are the vector sizes before and after this object's components are
// appended, so each range is contiguous and half-open. The three casts are independent tests: a
// component that matches several types goes into each matching list.
CanvasBatch::Node CanvasBatch::MakeNode(const GameObject& go, int parent) {
    Node n;
    n.object = Ref<GameObject>(const_cast<GameObject&>(go));
    n.parent = parent;
    n.groupsBegin = Size(groups.size());
    n.selectablesBegin = Size(selectables.size());
    n.graphicsBegin = Size(graphics.size());
    for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
        Component& c = go.GetComponentAt(i);
        if (c.IsDestroyed())
            continue;
        if (auto* g = dynamic_cast<CanvasGroup*>(&c))
            groups.emplace_back(g);
        if (auto* s = dynamic_cast<Selectable*>(&c))
            selectables.emplace_back(s);
        if (auto* g = dynamic_cast<Graphic*>(&c))
            graphics.emplace_back(g);
    }
    n.groupsEnd = Size(groups.size());
    n.selectablesEnd = Size(selectables.size());
    n.graphicsEnd = Size(graphics.size());
    // A Mask clips only with a Graphic and a RectTransform on its object; both are part of the
    // shape, so only its enabled state is left for the walk.
    if (Mask* m = go.GetComponent<Mask>(); m && m->graphic() && go.GetComponent<RectTransform>())
        n.mask = Ref<Mask>(m);
    return n;
}

// Objects above form a single chain, so each node's parent is simply the node added before it.
// Build must therefore call this from the topmost object downwards.
void CanvasBatch::AddAbove(const GameObject& go, bool canvasStarts) {
    Node n = MakeNode(go, nodes.empty() ? -1 : static_cast<int>(nodes.size()) - 1);
    if (canvasStarts)
        n.raycaster = Ref<GraphicRaycaster>(go.GetComponent<GraphicRaycaster>());
    n.end = Size(nodes.size() + 1);
    nodes.push_back(std::move(n));
}

void CanvasBatch::AddVisited(GameObject& go, const Canvas& batch, int parent) {
    if (!go.activeSelf() || go.IsDestroyed())
        return;
    const bool top = &go == &batch.gameObject();
    if (!top) {
        if (Canvas* c = go.GetComponent<Canvas>()) {
            // Recorded before the early return, so that IsCurrent also watches nested canvases
            // left out of this batch and notices when one changes `overrideSorting` and belongs in
            // it again.
            nested.push_back({Ref<Canvas>(c), c->overrideSorting});
            if (!c->enabled() || c->overrideSorting)
                return; // hidden, or drawn as a batch of its own
        }
    }
    Node n = MakeNode(go, parent);
    if (top || go.GetComponent<Canvas>())
        n.raycaster = Ref<GraphicRaycaster>(go.GetComponent<GraphicRaycaster>());
    // The recursion below can reallocate `nodes`, so the node is found again by index to set its
    // end; a reference kept across the loop could dangle.
    const std::size_t index = nodes.size();
    nodes.push_back(std::move(n));
    for (std::size_t i = 0; i < go.ChildCount(); ++i)
        AddVisited(go.GetChild(i), batch, static_cast<int>(index));
    nodes[index].end = Size(nodes.size());
}

void CanvasBatch::Build(Canvas& canvas) {
    nodes.clear();
    groups.clear();
    selectables.clear();
    graphics.clear();
    nested.clear();
    std::vector<const GameObject*> chain;
    // A canvas without a parent canvas takes nothing from the objects above it, and its top node
    // gets parent -1. Otherwise the chain is gathered from the nearest parent upwards and then
    // read in reverse.
    if (canvas.parentCanvas())
        for (const GameObject* at = canvas.gameObject().Parent(); at; at = at->Parent())
            chain.push_back(at);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Canvas* c = (*it)->GetComponent<Canvas>();
        AddAbove(**it, c && c->enabled());
    }
    aboveCount = nodes.size();
    AddVisited(canvas.gameObject(), canvas, aboveCount ? static_cast<int>(aboveCount) - 1 : -1);
    version = canvas.gameObject().TreeVersion();
    built = true;
    ++builds;
}

bool CanvasBatch::IsCurrent(const Canvas& canvas) const {
    if (!built || version != canvas.gameObject().TreeVersion())
        return false;
    for (const NestedCanvas& n : nested) {
        const Canvas* c = n.canvas.Get();
        if (!c || c->overrideSorting != n.overrideSorting)
            return false;
    }
    return true;
}

void CanvasBatch::Visit(Canvas& canvas, UIContext base, const UIDrawnVisitor& visit) {
    if (walking > 0) {
        // A visitor started another walk of this batch: walk a fresh copy of the shape, so the
        // outer walk's nodes and scratch stay as they are.
        CanvasBatch fresh;
        fresh.Visit(canvas, base, visit);
        return;
    }
    if (!IsCurrent(canvas))
        Build(canvas);
    ++walking;
    // The contexts hold pointers that serve this walk only: they are dropped when it ends.
    struct Done {
        CanvasBatch& batch;
        ~Done() {
            --batch.walking;
            // Clearing keeps the vector's capacity, so the next walk of the same shape needs no
            // new allocation for it.
            batch.below.clear();
        }
    } done{*this};

    below.resize(nodes.size());
    auto applyGroups = [this](const Node& n, UIContext& ctx) {
        for (std::uint32_t i = n.groupsBegin; i < n.groupsEnd; ++i) {
            const CanvasGroup* g = groups[i].Get();
            if (!g || !g->enabled())
                continue;
            // Groups on one object apply in component order. With an inherited alpha of 0.5, a
            // group of alpha 0.8 gives 0.4, but 0.8 if it ignores its parents.
            if (g->ignoreParentGroups) {
                ctx.alpha = g->alpha;
                ctx.interactable = g->interactable;
                ctx.blocksRaycasts = g->blocksRaycasts;
            } else {
                ctx.alpha *= g->alpha;
                ctx.interactable = ctx.interactable && g->interactable;
                ctx.blocksRaycasts = ctx.blocksRaycasts && g->blocksRaycasts;
            }
        }
    };
    // A Mask clips what lies below its object, not the object itself.
    auto applyMask = [](const Node& n, UIContext& ctx) {
        const Mask* m = n.mask.Get();
        if (!m || !m->isActiveAndEnabled())
            return;
        const Rect r = m->ScreenRect(ctx.camera);
        // Nested masks narrow the clip step by step; the first one is taken as it is because
        // `clip` means nothing until `clipped` is set.
        ctx.clip = ctx.clipped ? Intersect(ctx.clip, r) : r;
        ctx.clipped = true;
    };
    // This can switch ray casting on but not off, so a nested canvas without a ray caster keeps
    // the one it inherits within the batch.
    auto applyRaycaster = [](const Node& n, UIContext& ctx) {
        if (const GraphicRaycaster* r = n.raycaster.Get(); r && r->enabled())
            ctx.raycaster = true;
    };

    // What the objects above a nested canvas give it, top down.
    UIContext above;
    // Starts from a default context and takes over the camera before the loop, because applyMask
    // needs it to compute screen rectangles.
    above.camera = base.camera;
    above.projection = base.projection;
    for (std::size_t i = 0; i < aboveCount; ++i) {
        applyRaycaster(nodes[i], above);
        applyGroups(nodes[i], above);
        applyMask(nodes[i], above);
    }
    if (aboveCount) {
        above.canvas = base.canvas;
        above.root = base.root;
        base = above;
    }

    for (std::size_t i = aboveCount; i < nodes.size();) {
        const Node& n = nodes[i];
        GameObject* go = n.object.Get();
        if (!go || !go->activeSelf()) {
            i = n.end; // switched off by a visitor earlier in this walk: skip its subtree
            continue;
        }
        // Pre-order guarantees that the parent's entry in `below` is already written. With two
        // objects above, the canvas's own object is node 2 with parent 1, which is less than 2, so
        // it starts from `base`; its children have parent 2 and read below[2].
        UIContext ctx = n.parent < static_cast<int>(aboveCount) ? base : below[static_cast<std::size_t>(n.parent)];
        applyRaycaster(n, ctx);
        applyGroups(n, ctx);
        const UIDrawnObject drawn{
            *go, ctx,
            std::span<const Ref<Selectable>>(selectables.data() + n.selectablesBegin,
                                             n.selectablesEnd - n.selectablesBegin),
            std::span<const Ref<Graphic>>(graphics.data() + n.graphicsBegin, n.graphicsEnd - n.graphicsBegin)};
        visit(drawn);
        applyMask(n, ctx);
        // Stored after the visit and the mask, so children inherit this object's groups, ray
        // caster and clip together. A skipped object leaves its entry unset, but its children are
        // skipped with it and do not read it.
        below[i] = ctx;
        ++i;
    }
}

} // namespace engine
