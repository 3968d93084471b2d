/*
 * Turns a UI element's rectangle, colour and tint into draw items, redoing only the work whose
 * inputs changed. Setters raise dirty flags; Submit then asks GetMesh for local quads,
 * MakeProjector for the placement on screen and ProjectedCorners for list pixels, and adds one
 * item per quad. GetMesh must run before ProjectedCorners, because the rebuild count it raises is
 * part of the stamp that decides whether old corners still hold. Component lookups and world axes
 * are cached against version counters, so a frame without changes mostly compares numbers. Tint,
 * group alpha and clipping enter at the item stage and leave the mesh alone.
 */
#include "engine/ui/Graphic.h"

#include "engine/anim/AnimationProperties.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

#include <glm/geometric.hpp>

#include <cstring>

namespace engine {

// The colour is written through SetColor, so a write by name also marks the mesh dirty;
// raycastTarget can be a bare field because no cached data depends on it.
ENGINE_REGISTER(Graphic) {
    type.Property("color", &Graphic::color, &Graphic::SetColor).Field("raycastTarget", &Graphic::raycastTarget);
}

namespace {
// Clips fade every Image and Text through their base's colour; one write per sample marks the
// graphic dirty once.
const bool graphicColorAnimated = [] {
    // Runs during static initialisation; the bool exists only to trigger the call. The casts are
    // unchecked, so the component passed in must be a Graphic.
    AnimationProperties::RegisterColor(
        "Graphic", "color", [](Component& c) { return static_cast<Graphic&>(c).color(); },
        [](Component& c, const Color& v) { static_cast<Graphic&>(c).SetColor(v); });
    return true;
}();
} // namespace

// With no camera, height 1080, origin (100, 200) and both axes scaled by 2, local (10, 5) becomes
// world (120, 210) and list point (120, 870). The flip comes last because all three branches yield
// y-up screen points.
Vector2 UIProjector::ToList(const Vector3& local) const {
    const Vector3 world = origin + axisX * local.x + axisY * local.y + axisZ * local.z;
    Vector2 screen(world.x, world.y);
    if (projection) {
        const Vector3 s = projection->WorldToScreenPoint(world);
        screen = {s.x, s.y};
    } else if (camera) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        screen = {s.x, s.y};
    }
    return {screen.x, screenHeight - screen.y};
}

// Measured between two projected points, so the origin cancels out when there is no camera. Under
// a perspective camera the result holds at the local origin only, as depth changes the scale
// elsewhere.
float UIProjector::PixelsPerUnit() const {
    const Vector2 d = ToList({1.0f, 0.0f, 0.0f}) - ToList({0.0f, 0.0f, 0.0f});
    return glm::length(d);
}

namespace {
// Bit-for-bit equality of two values made of 32-bit floats (a NaN equals itself, -0 is not 0):
// what was projected from equal bits projects the same again.
template <class T>
bool SameBits(const T& a, const T& b) {
    static_assert(sizeof(T) % sizeof(std::uint32_t) == 0, "the value must be 32-bit words only");
    constexpr std::size_t n = sizeof(T) / sizeof(std::uint32_t);
    std::uint32_t x[n], y[n];
    std::memcpy(x, &a, sizeof(T));
    std::memcpy(y, &b, sizeof(T));
    std::uint32_t diff = 0;
    for (std::size_t i = 0; i < n; ++i)
        diff |= x[i] ^ y[i];
    return diff == 0;
}
// Padding would bring indeterminate bits into SameBits and make equal mappings differ; a change of
// size stops the build here.
static_assert(sizeof(CameraProjection) == 18 * sizeof(float), "CameraProjection holds floats only");
} // namespace

bool UIProjectionStamp::Matches(const UIProjector& p, int meshRebuilds) const {
    if (!recorded || rebuilds != meshRebuilds || camera != p.camera || hasProjection != (p.projection != nullptr))
        return false;
    // The same camera pointer says nothing about whether the camera moved, so without a mapping to
    // compare the points must be projected again.
    if (p.camera && !p.projection)
        return false;
    return SameBits(origin, p.origin) && SameBits(axisX, p.axisX) && SameBits(axisY, p.axisY) &&
           SameBits(axisZ, p.axisZ) && SameBits(screenHeight, p.screenHeight) &&
           (!p.projection || SameBits(projection, *p.projection));
}

void UIProjectionStamp::Record(const UIProjector& p, int meshRebuilds) {
    recorded = true;
    rebuilds = meshRebuilds;
    camera = p.camera;
    hasProjection = p.projection != nullptr;
    origin = p.origin;
    axisX = p.axisX;
    axisY = p.axisY;
    axisZ = p.axisZ;
    screenHeight = p.screenHeight;
    // Without a mapping the old one stays in the member. It is not read then, since Matches first
    // requires hasProjection to agree with the projector.
    if (p.projection)
        projection = *p.projection;
}

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

void Graphic::SetColor(Color value) {
    // Colour is baked into the quads, so a real change costs a mesh rebuild; writing the same
    // value again costs nothing.
    if (value == colorValue)
        return;
    colorValue = value;
    SetVerticesDirty();
}

// A failed lookup is cached as well: a null stays until TreeVersion moves. The cache is therefore
// only as good as that counter's coverage of component and parent changes.
const Graphic::Lookups& Graphic::Found() const {
    const std::uint64_t now = gameObject().TreeVersion();
    if (found.version != now) {
        found.rect = Ref<RectTransform>(GetComponent<RectTransform>());
        found.canvas = Ref<Canvas>(GetComponentInParent<Canvas>());
        found.mask = Ref<Mask>(GetComponent<Mask>());
        found.version = now;
    }
    return found;
}

RectTransform* Graphic::rectTransform() const { return Found().rect.Get(); }

Canvas* Graphic::canvas() const { return Found().canvas.Get(); }

float Graphic::LayoutScale() const {
    const Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

void Graphic::SetAllDirty() {
    verticesDirty = true;
    SetLayoutDirty();
    materialDirty = true;
}

void Graphic::SetVerticesDirty() { verticesDirty = true; }

void Graphic::SetLayoutDirty() {
    layoutDirty = true;
    LayoutRebuilder::MarkLayoutInputsChanged();
}

void Graphic::SetMaterialDirty() { materialDirty = true; }

float Graphic::Now(bool unscaled) { return unscaled ? Time::unscaledTime() : Time::time(); }

// A fade from 1 to 0 that started at 10 s and lasts 2 s gives k = 0.25 and 0.75 at 10.5 s. A
// default Tween has duration 0 and returns its target 1 without dividing, which is why an
// untouched tint is white. Past the end the exact target is returned, so the clamp matters only
// when the clock reads earlier than the start.
float Graphic::Evaluate(const Tween& t) {
    if (t.duration <= 0.0f)
        return t.to;
    const float k = (Now(t.unscaled) - t.start) / t.duration;
    if (k >= 1.0f)
        return t.to;
    return t.from + (t.to - t.from) * Mathf::Clamp01(k);
}

Color Graphic::tintColor() const {
    return {Evaluate(tint[0]), Evaluate(tint[1]), Evaluate(tint[2]), Evaluate(tint[3])};
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Each fade starts from the tint as it is now, so interrupting a running fade causes no jump.
    // With useAlpha false, tint[3] is not touched and an alpha fade under way continues.
    const Color now = tintColor();
    const float from[4] = {now.r, now.g, now.b, now.a};
    const float to[4] = {target.r, target.g, target.b, target.a};
    const int channels = useAlpha ? 4 : 3;
    for (int i = 0; i < channels; ++i)
        tint[i] = Tween{from[i], to[i], Now(ignoreTimeScale), duration, ignoreTimeScale};
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    tint[3] = Tween{tintColor().a, alpha, Now(ignoreTimeScale), duration, ignoreTimeScale};
}

CompareFunction Graphic::stencilComparison() const {
    if (material.floats.empty() || !material.HasFloat("_StencilComp")) // asked per graphic in every ray cast
        return CompareFunction::Equal;
    const int v = Mathf::RoundToInt(material.GetFloat("_StencilComp"));
    // Keeps the cast on a named enumerator: 6 gives NotEqual, while 9 or -1 falls back to Equal,
    // as a missing value does.
    if (v < 0 || v > static_cast<int>(CompareFunction::Always))
        return CompareFunction::Equal;
    return static_cast<CompareFunction>(v);
}

// Forwards to the virtual overload, so an override of that one governs both ways of asking.
bool Graphic::Raycast(Vector2 screenPoint, const Camera* camera) const {
    return Raycast(screenPoint, camera, RectTransformUtility::ScreenPointToRay(camera, screenPoint));
}

bool Graphic::Raycast(Vector2, const Camera*, const Ray& ray) const {
    const RectTransform* rt = rectTransform();
    return rt && RectTransformUtility::RectangleContainsRay(*rt, ray);
}

const VertexHelper& Graphic::GetMesh() {
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect();
    const float scale = LayoutScale();
    // The whole rectangle is compared, so a shift of its local position rebuilds the mesh as a
    // resize does.
    if (verticesDirty || r != meshRect || scale != meshScale) {
        mesh.Clear();
        OnPopulateMesh(mesh);
        // Modifiers run in component order, each on the quads the previous one left, so swapping
        // two of them can change the result.
        for (VertexModifier* m : gameObject().GetComponents<VertexModifier>()) {
            if (!m->isActiveAndEnabled())
                continue;
            Lifecycle::Guard(*m, "ModifyMesh", [m, this] { m->ModifyMesh(mesh); });
        }
        meshRect = r;
        meshScale = scale;
        // Cleared only after generation: if OnPopulateMesh throws, the graphic stays dirty and the
        // next call tries again.
        verticesDirty = false;
        ++rebuilds;
    }
    return mesh;
}

void Graphic::OnPopulateMesh(VertexHelper& out) {
    const RectTransform* rt = rectTransform();
    if (!rt)
        return;
    const Rect r = rt->rect();
    out.AddRect({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, colorValue);
}

UIProjector Graphic::MakeProjector(const UIContext& ctx) const {
    const std::uint64_t changes = Transform::ChangeCount();
    const std::uint64_t version = gameObject().TreeVersion();
    // ChangeCount is shared by all transforms, so a move anywhere refreshes this placement.
    // Camera, mapping and screen height are read anew on each call because neither counter is tied
    // to them here.
    if (placed.changes != changes || placed.version != version) {
        const Transform& t = transform();
        placed.origin = t.TransformPoint({0.0f, 0.0f, 0.0f});
        placed.axisX = t.TransformVector({1.0f, 0.0f, 0.0f});
        placed.axisY = t.TransformVector({0.0f, 1.0f, 0.0f});
        placed.axisZ = t.TransformVector({0.0f, 0.0f, 1.0f});
        placed.changes = changes;
        placed.version = version;
    }
    UIProjector p;
    p.origin = placed.origin;
    p.axisX = placed.axisX;
    p.axisY = placed.axisY;
    p.axisZ = placed.axisZ;
    p.camera = ctx.camera;
    p.projection = ctx.projection;
    p.screenHeight = static_cast<float>(Screen::height());
    return p;
}

DrawItem Graphic::MakeItem(DrawKind kind, const UIContext& ctx) const {
    DrawItem item;
    item.kind = kind;
    FillItem(item, ctx);
    return item;
}

DrawItem& Graphic::AddItem(DrawKind kind, const UIContext& ctx) const {
    DrawItem& item = DrawList::Add(kind);
    FillItem(item, ctx);
    return item;
}

void Graphic::FillItem(DrawItem& item, const UIContext& ctx) const {
    item.source = GetHandle();
    item.objectName = gameObject().GetName();
    // A new or kept item starts with no material values, which most graphics have too.
    if (!material.empty())
        item.material = material;
    item.clipAlpha = ctx.alpha;
    if (ctx.canvas) {
        item.sortingLayer = ctx.canvas->sortingLayerID;
        item.sortingOrder = ctx.canvas->sortingOrder;
    }
    if (ctx.clipped) {
        const float h = static_cast<float>(Screen::height());
        item.clipped = true;
        // The clip arrives with y up and the list has y down, so its top edge is the height minus
        // yMax: at height 1080, a clip with y 200 and height 100 starts at 780.
        item.clipRect = {ctx.clip.x, h - ctx.clip.yMax(), ctx.clip.width, ctx.clip.height};
        item.clipOutside = stencilComparison() == CompareFunction::NotEqual;
    }
}

void Graphic::ProjectQuad(const UIProjector& p, const UIQuad& q, Color tintNow, DrawItem& item) {
    for (std::size_t i = 0; i < 4; ++i)
        item.quad[i] = p.ToList(q.v[i].position);
    ColorQuad(q, tintNow, item);
}

void Graphic::ColorQuad(const UIQuad& q, Color tintNow, DrawItem& item) {
    item.color = q.v[0].color * tintNow;
    // Emptied first because a kept item may still hold corner colours. An empty list means
    // item.color applies to the whole quad; otherwise all four corners are listed and item.color
    // is merely the first.
    item.pointColors.clear();
    const bool same = q.v[1].color == q.v[0].color && q.v[2].color == q.v[0].color && q.v[3].color == q.v[0].color;
    if (!same)
        for (const UIVertex& v : q.v)
            item.pointColors.push_back(v.color * tintNow);
}

const std::vector<std::array<Vector2, 4>>& Graphic::ProjectedCorners(const UIProjector& p) {
    if (projectedStamp.Matches(p, rebuilds))
        return projectedQuads;
    const std::vector<UIQuad>& quads = mesh.Quads();
    projectedQuads.resize(quads.size());
    for (std::size_t i = 0; i < quads.size(); ++i)
        for (std::size_t k = 0; k < 4; ++k)
            projectedQuads[i][k] = p.ToList(quads[i].v[k].position);
    projectedPpu = p.PixelsPerUnit();
    // Recorded after the corners and the scale are both stored, so a matching stamp vouches for
    // the two together.
    projectedStamp.Record(p, rebuilds);
    return projectedQuads;
}

bool Graphic::HiddenByOwnMask() const {
    const Mask* m = Found().mask.Get();
    return m && m->MaskEnabled() && !m->showMaskGraphic;
}

void Graphic::Submit(const UIContext& ctx) {
    // Returning here skips mesh generation too, so the dirty flags stay up until the graphic is
    // shown.
    if (HiddenByOwnMask())
        return;
    const VertexHelper& m = GetMesh();
    const UIProjector p = MakeProjector(ctx);
    const Color tintNow = tintColor();
    const std::vector<std::array<Vector2, 4>>& corners = ProjectedCorners(p);
    for (std::size_t i = 0; i < m.Quads().size(); ++i) {
        std::string sprite = mainSprite(); // before the item: an override that throws adds nothing
        DrawItem& item = AddItem(DrawKind::UIImage, ctx);
        item.sprite = std::move(sprite);
        // Corners share the index order of the mesh's quads, which holds because both come from
        // the GetMesh call above.
        item.quad = corners[i];
        ColorQuad(m.Quads()[i], tintNow, item);
    }
    materialDirty = false;
}

void Graphic::Awake() {
    if (!GetComponent<RectTransform>())
        gameObject().AddComponent<RectTransform>();
}

// Goes through SetLayoutDirty as well, so enabling a graphic also notifies the layout rebuilder.
void Graphic::OnEnable() { SetAllDirty(); }

} // namespace engine
