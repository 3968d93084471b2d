/*
 * Keeps the enabled canvases in one shared registry, fits each root canvas to its screen or
 * camera, and walks what they draw from back to front. OnEnable and OnDisable maintain the
 * registry, and the static passes work on the list AllCanvases filters from it.
 * ForceUpdateCanvases places each root before running its layout, since the layout works inside
 * the size UpdateRoot sets. VisitDrawn then sorts the canvases and lets each one's CanvasBatch
 * call the visitor. Nested canvases take their scale and event camera from the root.
 */
#include "engine/ui/Canvas.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/CanvasBatch.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutPlan.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRenderPass.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace engine {

ENGINE_REGISTER(Canvas) {
    type.Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("sortingLayerID", &Canvas::sortingLayerID)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
}

// There are no fields to describe, but the empty block is still needed: the macro defines
// StaticType and registers the type by name.
ENGINE_REGISTER(GraphicRaycaster) {}

namespace {

struct CanvasRegistry {
    std::vector<Ref<Canvas>> enabled; // in enable order
    std::uint64_t nextOrder = 1;
};

CanvasRegistry& Registry() {
    static CanvasRegistry registry;
    return registry;
}

// Every canvas between this one and the root is enabled (a disabled one hides its subtree).
bool CanvasesAboveEnabled(const Canvas& canvas) {
    for (const Canvas* c = canvas.parentCanvas(); c; c = c->parentCanvas())
        if (!c->enabled())
            return false;
    return true;
}

} // namespace

// Constructor and destructor are defined here because the unique_ptr members need CanvasBatch and
// LayoutPlan as complete types to delete them.
Canvas::Canvas() = default;
Canvas::~Canvas() = default;

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    return root->scale;
}

void Canvas::SetScaleFactor(float value) {
    // Zero, negative and NaN values all fail the comparison and become 1. On a nested canvas the
    // value is only stored, because UpdateRoot returns early and scaleFactor reads the root.
    manualScale = value > 0.0f ? value : 1.0f;
    UpdateRoot();
}

Canvas* Canvas::parentCanvas() const {
    const std::uint64_t now = gameObject().TreeVersion();
    // The hierarchy is searched only when TreeVersion differs from the version of the last search.
    // The search starts at the parent object, otherwise the canvas would find itself.
    if (now != parentVersion) {
        const GameObject* p = gameObject().Parent();
        parentCache = Ref<Canvas>(p ? p->GetComponentInParent<Canvas>() : nullptr);
        parentVersion = now;
    }
    return parentCache.Get();
}

bool Canvas::isRootCanvas() const { return parentCanvas() == nullptr; }

Canvas* Canvas::rootCanvas() const {
    const Canvas* at = this;
    while (const Canvas* up = at->parentCanvas())
        at = up;
    return const_cast<Canvas*>(at);
}

const Camera* Canvas::EventCamera() const {
    const Canvas* root = rootCanvas();
    // The root's mode decides, so a nested canvas's own renderMode and worldCamera have no effect
    // here.
    switch (root->renderMode) {
    case RenderMode::ScreenSpaceOverlay:
        return nullptr;
    case RenderMode::ScreenSpaceCamera:
        return root->worldCamera.Get();
    case RenderMode::WorldSpace:
        if (const Camera* c = root->worldCamera.Get())
            return c;
        return Camera::main();
    }
    return nullptr;
}

Vector2 Canvas::WorldToScreenPoint(const Vector3& world) const {
    return RectTransformUtility::WorldToScreenPoint(EventCamera(), world);
}

bool Canvas::ReceivesRaycasts() const {
    // An enabled raycaster counts only if its object also has a Canvas. One that fails either test
    // does not end the search, which goes on up to the top object.
    for (const GameObject* at = &gameObject(); at; at = at->Parent())
        if (const GraphicRaycaster* r = at->GetComponent<GraphicRaycaster>(); r && r->enabled())
            if (at->GetComponent<Canvas>())
                return true;
    return false;
}

void Canvas::UpdateRoot() {
    if (IsDestroyed() || !isRootCanvas())
        return;
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt)
        return;
    // A world-space canvas keeps its authored position, rotation and size; only the scale factor
    // is set.
    if (renderMode == RenderMode::WorldSpace) {
        scale = manualScale;
        return;
    }
    const Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.Get() : nullptr;
    const Rect pixels =
        cam ? cam->pixelRect()
            : Rect(0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    float s = (scaler && scaler->enabled()) ? scaler->ComputeScaleFactor(pixels.size()) : manualScale;
    // Written as a negation so that NaN is caught too. The size is divided by s below, so it must
    // be positive and finite.
    if (!(s > 0.0f) || !std::isfinite(s))
        s = 1.0f;
    scale = s;

    Vector3 position;
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float worldScale = s;
    const Vector2 centre = pixels.center();
    if (cam) {
        position = cam->ScreenToWorldPoint({centre.x, centre.y, planeDistance});
        rotation = cam->transform().rotation();
        // Converts canvas units to world units so that the canvas fills the orthographic view.
        // With orthographicSize 5, a height of 1000 pixels and s = 2, the result is 2 * 5 / 1000 *
        // 2 = 0.02; the canvas is 1000 / 2 = 500 units high, and 500 * 0.02 = 10 is the full view
        // height.
        worldScale = pixels.height > 0.0f ? 2.0f * cam->orthographicSize / pixels.height * s : s;
    } else {
        position = {centre.x, centre.y, 0.0f};
    }
    Transform& t = transform();
    // Each setter runs only on a real difference, so repeating this every frame leaves an
    // unchanged transform untouched.
    if (t.position() != position)
        t.SetPosition(position);
    if (t.rotation() != rotation)
        t.SetRotation(rotation);
    Vector3 local(worldScale, worldScale, worldScale);
    // Divides out the parent's scale to reach the wanted world scale: 2 under a parent scaled by 4
    // gives a local 0.5. An axis the parent scales to zero keeps worldScale instead of dividing by
    // zero.
    if (const Transform* parent = t.parent()) {
        const Vector3 ps = parent->lossyScale();
        local = {ps.x != 0.0f ? worldScale / ps.x : worldScale, ps.y != 0.0f ? worldScale / ps.y : worldScale,
                 ps.z != 0.0f ? worldScale / ps.z : worldScale};
    }
    if (t.localScale() != local)
        t.SetLocalScale(local);
    // The size is in canvas units: 1920 x 1080 pixels at s = 1.5 give 1280 x 720.
    rt->DriveAsCanvasRoot(pixels.size() / s);
}

void Canvas::Awake() {
    // UpdateRoot does nothing without a RectTransform, so one is added when missing.
    if (!GetComponent<RectTransform>())
        gameObject().AddComponent<RectTransform>();
    UIRenderPass::Install();
    EventSystem::Install();
}

void Canvas::OnEnable() {
    CanvasRegistry& r = Registry();
    // The counter only grows, so a canvas that is switched off and on again moves behind others of
    // equal sortingOrder.
    enableOrder = r.nextOrder++;
    r.enabled.push_back(Ref<Canvas>(this));
    resizeToken = Screen::resized().Add(Ref<Object>(this), [this] { UpdateRoot(); });
    UpdateRoot();
}

void Canvas::OnDisable() {
    auto& list = Registry().enabled;
    // Entries whose canvas no longer exists are dropped in the same pass.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Ref<Canvas>& c) { return !c.IsValid() || c.Get() == this; }),
               list.end());
    Screen::resized().Remove(resizeToken);
    resizeToken = 0;
}

std::vector<Canvas*> Canvas::AllCanvases() {
    // Callers get a separate list, so a callback that enables or disables a canvas cannot disturb
    // their loop over it.
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& ref : Registry().enabled)
        if (Canvas* c = ref.Get(); c && c->enabled() && c->gameObject().IsLive())
            out.push_back(c);
    return out;
}

void Canvas::UpdateRootCanvases() {
    for (Canvas* c : AllCanvases())
        if (c->isRootCanvas())
            c->UpdateRoot();
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : AllCanvases()) {
        if (!c->isRootCanvas())
            continue;
        c->UpdateRoot();
        if (RectTransform* rt = c->GetComponent<RectTransform>()) {
            if (!c->layout)
                c->layout = std::make_unique<LayoutPlan>();
            // The layout run brings the tree in line first; a root switched off by a layout
            // callback of an earlier canvas is only brought in line.
            if (rt->gameObject().activeInHierarchy())
                c->layout->Run(*rt);
            else
                rt->SyncTree();
        }
    }
}

void Canvas::VisitInDrawOrder(const UIVisitor& visit) {
    VisitDrawn([&visit](const UIDrawnObject& drawn) { visit(drawn.object, drawn.context); });
}

void Canvas::VisitDrawn(const UIDrawnVisitor& visit) {
    struct Batch {
        Canvas* canvas;
        Canvas* root;
        int group; // 0: camera and world canvases, 1: overlays (drawn last, in front)
        int order;
        std::uint64_t enabled;
    };
    std::vector<Batch> batches;
    for (Canvas* c : AllCanvases()) {
        Canvas* up = c->parentCanvas();
        // A nested canvas gets its own batch only if it overrides sorting and no canvas above it
        // is disabled.
        if (up && (!c->overrideSorting || !CanvasesAboveEnabled(*c)))
            continue;
        Canvas* root = c->rootCanvas();
        // A camera canvas without a camera counts as an overlay, while a world-space canvas stays
        // in group 0 even when no camera is found.
        const int group = root->EventCamera() == nullptr && root->renderMode != RenderMode::WorldSpace ? 1 : 0;
        batches.push_back({c, root, group, c->sortingOrder, c->enableOrder});
    }
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        // Compares group, then order, then enable order: (0, 5, 1) comes before (0, 5, 3), and
        // both before (1, -10, 2), since an overlay's low order never moves it behind group 0.
        return std::tie(a.group, a.order, a.enabled) < std::tie(b.group, b.order, b.enabled);
    });
    for (const Batch& b : batches) {
        if (b.canvas->IsDestroyed() || !b.canvas->enabled())
            continue; // a visitor earlier in this walk switched it off
        UIContext base;
        base.canvas = b.canvas;
        base.root = b.root;
        base.camera = b.root->EventCamera();
        // The camera is read once per canvas and walk, not once per point it maps.
        CameraProjection projection;
        // `projection` lives for one pass of this loop, so the pointer in the context must not be
        // kept after Visit returns.
        if (base.camera) {
            projection = base.camera->Projection();
            base.projection = &projection;
        }
        if (!b.canvas->batch)
            b.canvas->batch = std::make_unique<CanvasBatch>();
        b.canvas->batch->Visit(*b.canvas, base, visit);
    }
}

int Canvas::batchBuildCount() const { return batch ? batch->buildCount() : 0; }

// The plan is created only when ForceUpdateCanvases handles this canvas as a root, so until then
// both layout counts are 0.
int Canvas::layoutBuildCount() const { return layout ? layout->buildCount() : 0; }

int Canvas::layoutRunCount() const { return layout ? layout->layoutCount() : 0; }

} // namespace engine
