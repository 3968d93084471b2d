#pragma once

#include "engine/base/EnumTable.h"
#include "engine/base/Math.h"
#include "engine/base/Ray.h"
#include "engine/base/Rect.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/VertexModifier.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Canvas;
class Mask;
class RectTransform;
struct UIContext;

// Name tables of the draw list's UI enums, so UI components can hold them as serialized fields.
inline constexpr EnumName<ImageType> kImageTypeNames[] = {{ImageType::Simple, "Simple"},
                                                          {ImageType::Sliced, "Sliced"},
                                                          {ImageType::Tiled, "Tiled"},
                                                          {ImageType::Filled, "Filled"}};
inline constexpr EnumTable<ImageType> kImageTypeTable{"ImageType", kImageTypeNames};
constexpr const EnumTable<ImageType>& EnumTableOf(ImageType) { return kImageTypeTable; }

inline constexpr EnumName<FillMethod> kFillMethodNames[] = {{FillMethod::Horizontal, "Horizontal"},
                                                            {FillMethod::Vertical, "Vertical"},
                                                            {FillMethod::Radial90, "Radial90"},
                                                            {FillMethod::Radial180, "Radial180"},
                                                            {FillMethod::Radial360, "Radial360"}};
inline constexpr EnumTable<FillMethod> kFillMethodTable{"FillMethod", kFillMethodNames};
constexpr const EnumTable<FillMethod>& EnumTableOf(FillMethod) { return kFillMethodTable; }

/// Stencil comparisons in the usual numbering (Equal is 3, NotEqual 6).
enum class CompareFunction { Disabled, Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

/// Turns a graphic's local points into draw-list pixels (top-left origin, y down) for one frame.
/// UI transforms are affine, so the origin and axes are projected once per graphic.
struct UIProjector {
    Vector3 origin{0.0f, 0.0f, 0.0f}; // world position of the local origin
    Vector3 axisX{1.0f, 0.0f, 0.0f};  // world vectors of the local unit axes
    Vector3 axisY{0.0f, 1.0f, 0.0f};
    Vector3 axisZ{0.0f, 0.0f, 1.0f};
    const Camera* camera = nullptr; // null: world units are screen pixels
    /// The camera's mapping read for this walk; null: ask `camera`.
    const CameraProjection* projection = nullptr;
    float screenHeight = 0.0f;

    Vector2 ToList(const Vector3& local) const;
    /// List pixels per local unit along x (the canvas scale times the object's own scale).
    float PixelsPerUnit() const;
};

/// What a graphic's list points were projected from: the projector (origin, axes, camera
/// mapping, screen height, compared bit for bit) and the mesh's rebuild count. Points projected
/// under a stamp that still matches are the ones projecting again would give.
class UIProjectionStamp {
public:
    /// True when `p` and `meshRebuilds` read as recorded. Never for a projector whose camera has
    /// no mapping read for the walk (it asks the camera itself).
    bool Matches(const UIProjector& p, int meshRebuilds) const;
    void Record(const UIProjector& p, int meshRebuilds);

private:
    bool recorded = false;
    int rebuilds = 0;
    const Camera* camera = nullptr;
    bool hasProjection = false;
    Vector3 origin{0.0f, 0.0f, 0.0f};
    Vector3 axisX{0.0f, 0.0f, 0.0f};
    Vector3 axisY{0.0f, 0.0f, 0.0f};
    Vector3 axisZ{0.0f, 0.0f, 0.0f};
    float screenHeight = 0.0f;
    CameraProjection projection; // when `hasProjection`
};

/// Base of everything a canvas draws (Image, Text, and game graphics such as particle quads).
///
/// A graphic generates its mesh (quads in local space, colour baked in) only when it is
/// dirty: a setter that changes what it shows marks its vertices dirty, and a change of its
/// rectangle's size or of the canvas scale counts too. Vertex modifiers on the same object
/// (gradients, outlines) then rewrite the quads. The render pass turns the mesh into draw
/// items every frame; the CanvasGroup alpha, the tint (cross-fades of Selectables) and material
/// values are applied there and never cost a rebuild. The list corners of the quads are kept
/// too, and projected again only when the mesh was rebuilt or the projector moved (see
/// UIProjectionStamp).
///
/// The base class shows every quad of its mesh as a UI image of `mainSprite()`; override
/// `OnPopulateMesh` to make other quads.
class Graphic : public Behaviour {
    ENGINE_OBJECT(Graphic, Behaviour)

public:
    Graphic();
    ~Graphic() override;

    Color color() const { return colorValue; }
    void SetColor(Color value);
    /// Takes part in ray casts (pointer events).
    bool raycastTarget = true;
    /// Material values for the backend ("_StencilComp" 6 makes this graphic a cutout).
    MaterialProperties material;

    /// The RectTransform on this object (added at Awake when missing); null before that.
    RectTransform* rectTransform() const;
    /// The nearest canvas at or above this object; null when none.
    Canvas* canvas() const;
    /// The scale text is laid out at: the root canvas's scale factor (1 without a canvas).
    float LayoutScale() const;

    void SetAllDirty();
    void SetVerticesDirty();
    void SetLayoutDirty();
    void SetMaterialDirty();
    bool IsVerticesDirty() const { return verticesDirty; }
    bool IsLayoutDirty() const { return layoutDirty; }
    bool IsMaterialDirty() const { return materialDirty; }
    /// Clears the layout flag (the layout pass has seen this graphic).
    void ClearLayoutDirty() { layoutDirty = false; }
    /// How many times the mesh was generated.
    int meshRebuildCount() const { return rebuilds; }

    /// Fades the tint (multiplied onto the colour at draw time) to `target` over `duration`
    /// seconds of unscaled (`ignoreTimeScale`) or game time; `useAlpha` false keeps the alpha.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    /// The tint now: white unless cross-faded.
    Color tintColor() const;

    /// The material's "_StencilComp" when set, else Equal (drawn inside the masks above).
    virtual CompareFunction stencilComparison() const;
    /// The sprite the base class's quads show; "" draws plain colour.
    virtual std::string mainSprite() const { return ""; }

    /// Whether the screen point hits this graphic's rectangle (`camera` as in RectTransformUtility).
    bool Raycast(Vector2 screenPoint, const Camera* camera) const;
    /// The same with the point's ray already made (`RectTransformUtility::ScreenPointToRay`), so
    /// that the event system makes it once per canvas rather than once per graphic. Override
    /// this one to change what a graphic takes.
    virtual bool Raycast(Vector2 screenPoint, const Camera* camera, const Ray& ray) const;

    /// The mesh, regenerated first when dirty. Valid until the next change of the graphic.
    const VertexHelper& GetMesh();
    /// The rectangle and layout scale the last `GetMesh` read (what a mesh made now would use).
    const Rect& meshRectangle() const { return meshRect; }
    float meshLayoutScale() const { return meshScale; }
    /// Adds this frame's draw items (the render pass calls it in draw order).
    virtual void Submit(const UIContext& ctx);

    void Awake() override;
    void OnEnable() override;

protected:
    /// Fills the mesh in local space; the default is the rectangle in `color()`.
    virtual void OnPopulateMesh(VertexHelper& mesh);
    /// The projector of this graphic for the frame of `ctx`.
    UIProjector MakeProjector(const UIContext& ctx) const;
    /// A draw item with the fields every UI item shares (source, sorting, alpha, clipping).
    DrawItem MakeItem(DrawKind kind, const UIContext& ctx) const;
    /// The same item made in place at the end of this frame's draw list; the reference is valid
    /// until the next item is added.
    DrawItem& AddItem(DrawKind kind, const UIContext& ctx) const;
    /// The list corners of a quad, and its corner colours when they differ (else empty).
    static void ProjectQuad(const UIProjector& p, const UIQuad& q, Color tint, DrawItem& item);
    /// The list corners of every quad of the mesh (call after `GetMesh`) under `p`, projected
    /// again only when the mesh or the projector changed. Valid until the next call.
    const std::vector<std::array<Vector2, 4>>& ProjectedCorners(const UIProjector& p);
    /// `p.PixelsPerUnit()` as of the last `ProjectedCorners`.
    float ProjectedPixelsPerUnit() const { return projectedPpu; }
    /// A quad's colour and its corner colours when they differ (else empty), as ProjectQuad sets them.
    static void ColorQuad(const UIQuad& q, Color tint, DrawItem& item);
    /// True when a Mask on this object hides its own graphic.
    bool HiddenByOwnMask() const;

private:
    struct Tween {
        float from = 1.0f, to = 1.0f;
        float start = 0.0f, duration = 0.0f;
        bool unscaled = true;
    };
    // The components a frame asks for, found again when the tree's version moves on.
    struct Lookups {
        std::uint64_t version = 0;
        Ref<RectTransform> rect;
        Ref<Canvas> canvas; // nearest at or above
        Ref<Mask> mask;     // on this object
    };
    const Lookups& Found() const;
    void FillItem(DrawItem& item, const UIContext& ctx) const;
    // The world origin and axes of the last projector, kept while no transform changed and
    // the tree stayed.
    struct Placement {
        std::uint64_t changes = 0;
        std::uint64_t version = 0;
        Vector3 origin, axisX, axisY, axisZ;
    };
    static float Now(bool unscaled);
    static float Evaluate(const Tween& t);

    Color colorValue = Color::White();
    bool verticesDirty = true;
    bool layoutDirty = true;
    bool materialDirty = true;
    VertexHelper mesh;
    Rect meshRect;
    float meshScale = 0.0f;
    int rebuilds = 0;
    Tween tint[4]; // r, g, b, a
    mutable Lookups found;
    mutable Placement placed;
    UIProjectionStamp projectedStamp;
    std::vector<std::array<Vector2, 4>> projectedQuads;
    float projectedPpu = 0.0f;
};

} // namespace engine
