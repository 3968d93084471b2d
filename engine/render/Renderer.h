#pragma once

#include "engine/base/Bounds.h"
#include "engine/render/DrawList.h"
#include "engine/runtime/Behaviour.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RenderView;

/// Base of everything the world pass draws: sorting layer and order, a per-instance
/// material property bag, bounds and the enabled flag. Each enabled renderer on a live
/// object is drawn by every camera whose culling mask holds the object's layer, sorted by
/// sorting layer, then order in layer, then distance from the camera (farther first), then
/// creation order.
class Renderer : public Behaviour {
    ENGINE_OBJECT(Renderer, Behaviour)

public:
    Renderer();
    ~Renderer() override;

    /// The sorting layer by name; an unknown name sorts as "Default" (one warning per name).
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    /// Per-instance material values ("_Hue", "_TintColor", "_MainTex"...), copied into
    /// every draw item of this renderer.
    MaterialProperties material;

    int sortingLayerID() const;
    void SetSortingLayerID(int id);
    void SetSortingLayerName(std::string_view layerName) { sortingLayerName = std::string(layerName); }

    void GetPropertyBlock(MaterialProperties& out) const { out = material; }
    void SetPropertyBlock(const MaterialProperties& properties) { material = properties; }

    /// World-space box around what the renderer draws.
    virtual Bounds bounds() const;
    /// True when a camera drew it in the last rendered frame.
    bool isVisible() const;

    /// Appends this renderer's items for one camera to the draw list. Called by the world
    /// pass only, for enabled renderers on live objects, in sorted order.
    virtual void Submit(const RenderView& view) const = 0;
    /// Distance from the camera used for sorting; the transform's position by default.
    virtual float SortDepth(const RenderView& view) const;

    /// Every renderer object in creation order, live or not (the world pass filters).
    static const std::vector<Renderer*>& All();

    /// Track whether the renderer is enabled on a live object, so the world pass need not
    /// walk every object's parents each frame. Final: a renderer type must not replace them.
    void OnEnable() final { drawable = true; }
    void OnDisable() final { drawable = false; }
    /// Enabled on a live object (between OnEnable and OnDisable).
    bool IsDrawable() const { return drawable; }

protected:
    /// Appends an item with this renderer's identity, sorting and material filled in; the
    /// reference is valid until the next item is added.
    DrawItem& AddItem(DrawKind kind, const RenderView& view) const;
    /// The transform's world position, kept while no transform changed and the tree stayed
    /// (the world pass asks for it to sort and again to draw).
    Vector3 WorldPosition() const;
    /// The world vectors of the local x and y axes (`Transform::TransformVector`), kept the same way.
    Vector3 WorldAxisX() const;
    Vector3 WorldAxisY() const;
    /// `Transform::lossyScale`, kept the same way.
    Vector3 WorldLossyScale() const;

private:
    // World values of the transform, each read once after a transform or the tree changed.
    struct Placement {
        std::uint64_t changes = 0;
        std::uint64_t version = 0; // 0: nothing read yet
        bool hasPosition = false, hasAxes = false, hasScale = false;
        Vector3 position{0.0f, 0.0f, 0.0f};
        Vector3 axisX{0.0f, 0.0f, 0.0f};
        Vector3 axisY{0.0f, 0.0f, 0.0f};
        Vector3 lossyScale{0.0f, 0.0f, 0.0f};
    };
    Placement& Placed() const;

    friend class RenderSystem;
    bool drawable = false;         // OnEnable ran and OnDisable has not
    mutable int visibleFrame = -1; // RenderSystem frame that last drew it
    mutable int frameLayerId = 0;  // sorting layer id resolved by this frame's world pass
    mutable std::string cachedLayerName = "Default";
    mutable int cachedLayerId = 0;
    mutable Placement placed;
};

} // namespace engine
