#pragma once

#include "engine/base/EnumTable.h"
#include "engine/base/Math.h"
#include "engine/base/Rect.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class Camera;
struct CameraProjection;
class CanvasBatch;
class GameObject;
class Graphic;
class LayoutPlan;
class Selectable;

/// Where a canvas draws.
enum class RenderMode {
    ScreenSpaceOverlay, // over everything; world units are screen pixels
    ScreenSpaceCamera,  // on a plane `planeDistance` in front of `worldCamera`, filling its view
    WorldSpace,         // placed and sized by its own RectTransform, seen through `worldCamera`
};

inline constexpr EnumName<RenderMode> kRenderModeNames[] = {{RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                                                            {RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"},
                                                            {RenderMode::WorldSpace, "WorldSpace"}};
inline constexpr EnumTable<RenderMode> kRenderModeTable{"RenderMode", kRenderModeNames};
constexpr const EnumTable<RenderMode>& EnumTableOf(RenderMode) { return kRenderModeTable; }

class Canvas;

/// What the objects of a canvas inherit from above them while it is drawn or ray cast.
/// Transient: valid inside the visit that received it.
struct UIContext {
    Canvas* canvas = nullptr;       // the canvas being drawn: a root, or a nested one sorted on its own
    Canvas* root = nullptr;         // its root canvas
    const Camera* camera = nullptr; // the root's event camera; null: world units are screen pixels
    float alpha = 1.0f;             // product of the CanvasGroup alphas down to here
    bool interactable = true;       // no CanvasGroup above forbids interaction
    bool blocksRaycasts = true;     // no CanvasGroup above lets ray casts through
    bool raycaster = false;         // a GraphicRaycaster on this canvas or one above receives ray casts
    bool clipped = false;           // inside at least one Mask
    Rect clip;                      // when clipped: the masks' intersection, screen pixels (bottom-left origin)
    /// The camera's mapping, read once for the walk; null: ask `camera` (or there is none).
    const CameraProjection* projection = nullptr;
};

/// Called for every active object of every enabled canvas, in draw order (back to front).
using UIVisitor = std::function<void(GameObject&, const UIContext&)>;

/// One object of the draw walk with the UI components it draws through, found once and kept
/// between frames. Transient: valid inside the visit that received it.
struct UIDrawnObject {
    GameObject& object;
    const UIContext& context;
    std::span<const Ref<Selectable>> selectables; // in component order, disabled ones too: check each
    std::span<const Ref<Graphic>> graphics;       // the same
};
using UIDrawnVisitor = std::function<void(const UIDrawnObject&)>;

/// The root of a piece of user interface. Every object below it with a RectTransform and a
/// Graphic draws in sibling order (later siblings in front). Canvases draw after the world:
/// camera and world-space canvases first, then overlay canvases; among each, by
/// `sortingOrder`, then in the order they were enabled. A nested canvas draws inside its
/// parent's order unless `overrideSorting` puts it among the root canvases with its own
/// `sortingOrder`. Disabling a canvas hides everything below it.
///
/// A root screen-space canvas drives its own RectTransform and Transform: its size is the
/// screen (or the world camera's pixel rectangle) divided by the scale factor, which a
/// `CanvasScaler` on the same object computes. The canvas lays itself out on enable, on every
/// screen resize and in every frame's UI event and render phases; call `UpdateRoot` after
/// changing `renderMode`, `worldCamera` or the scaler to see the change at once.
///
/// Only canvases with a `GraphicRaycaster` (on the canvas or a canvas above it) receive pointer
/// events, as in the original engine: a canvas of floating labels without one never blocks input.
class Canvas : public Behaviour {
    ENGINE_OBJECT(Canvas, Behaviour)

public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera; // ScreenSpaceCamera: null behaves as an overlay
    float planeDistance = 100.0f;
    int sortingOrder = 0;
    int sortingLayerID = 0;
    bool overrideSorting = false; // nested canvases: sort among the roots with `sortingOrder`
    float referencePixelsPerUnit = 100.0f;

    /// The root canvas's scale: screen pixels per canvas unit.
    float scaleFactor() const;
    /// The factor used when no enabled CanvasScaler sets it.
    void SetScaleFactor(float value);

    /// No canvas above this one.
    bool isRootCanvas() const;
    /// The top-most canvas at or above this one.
    Canvas* rootCanvas() const;
    /// The nearest canvas strictly above this one; null for a root.
    Canvas* parentCanvas() const;

    /// The camera that turns the root's world space into screen pixels: null for overlay
    /// canvases (world units are pixels), `worldCamera` for camera canvases, `worldCamera` or
    /// the main camera for world-space ones. Valid for the current call.
    const Camera* EventCamera() const;
    /// Screen point (pixels, bottom-left origin) of a world point of this canvas.
    Vector2 WorldToScreenPoint(const Vector3& world) const;
    /// Whether pointer events reach this canvas (a GraphicRaycaster here or above).
    bool ReceivesRaycasts() const;

    /// Places and sizes a root canvas for the current screen and camera now.
    void UpdateRoot();

    /// Every root canvas laid out now: roots placed, RectTransforms in line, layout groups and
    /// fitters rebuilt. The render pass runs this before drawing.
    static void ForceUpdateCanvases();
    /// Root placement only (the UI event phase: cameras may have moved since the last frame).
    static void UpdateRootCanvases();
    /// Enabled canvases on live objects, in the order they were enabled. Valid for the call.
    static std::vector<Canvas*> AllCanvases();
    /// Walks every drawn object in draw order with what it inherits (see UIContext).
    static void VisitInDrawOrder(const UIVisitor& visit);
    /// The same walk, with each object's Selectables and Graphics. What each canvas draws is
    /// kept between frames and found again only after its tree changed (see CanvasBatch).
    static void VisitDrawn(const UIDrawnVisitor& visit);
    /// How many times this canvas's batch was searched out of its hierarchy (0 before its
    /// first walk).
    int batchBuildCount() const;
    /// How many times a root canvas's layout pass was searched out of its hierarchy.
    int layoutBuildCount() const;
    /// How many frames laid a root canvas's tree out (a frame in which nothing the layout reads
    /// changed skips it).
    int layoutRunCount() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float scale = 1.0f;       // set by UpdateRoot on roots
    float manualScale = 1.0f; // SetScaleFactor
    std::uint64_t enableOrder = 0;
    std::uint64_t resizeToken = 0;
    std::unique_ptr<CanvasBatch> batch; // made at the first walk
    std::unique_ptr<LayoutPlan> layout; // made at the first layout pass of a root
    // The nearest canvas above, found again when the tree's version moves on.
    mutable Ref<Canvas> parentCache;
    mutable std::uint64_t parentVersion = 0;
};

/// Marks a canvas (and the canvases below it) as a receiver of pointer events.
class GraphicRaycaster : public Behaviour {
    ENGINE_OBJECT(GraphicRaycaster, Behaviour)

public:
    GraphicRaycaster() = default;
};

} // namespace engine
