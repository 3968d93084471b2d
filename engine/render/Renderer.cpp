/*
 * Keeps the list of existing renderers and supplies what the world pass reads from each: layer id,
 * sort depth and world placement. Construction and destruction maintain the list in creation
 * order. Layer ids and transform values are cached in mutable members and read again when their
 * source changes, so const drawing code can ask for them repeatedly at little cost. AddItem fills
 * a new draw item from this state and relies on the world pass having set frameLayerId before
 * Submit.
 */
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderView.h"
#include "engine/render/SortingLayers.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include <algorithm>
#include <set>

namespace engine {
namespace {

// Never destroyed: renderers on prefab prototypes, which are statics too, leave it when the
// program ends, after any static list of this file would be gone.
std::vector<Renderer*>& Registry() {
    static auto* renderers = new std::vector<Renderer*>();
    return *renderers;
}

} // namespace

ENGINE_REGISTER(Renderer) {
    type.Field("sortingLayerName", &Renderer::sortingLayerName).Field("sortingOrder", &Renderer::sortingOrder);
}

// The derived part is not built yet at this point; drawable is still false, so the world pass
// skips the object.
Renderer::Renderer() { Registry().push_back(this); }

Renderer::~Renderer() {
    auto& all = Registry();
    // Usually the newest renderers die first: search from the back.
    const auto it = std::find(all.rbegin(), all.rend(), this);
    // base() of a reverse iterator points one past its element, so std::next(it).base() is the
    // element itself. Erasing, rather than swapping with the last, preserves creation order, the
    // final sort key.
    if (it != all.rend())
        all.erase(std::next(it).base());
}

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

int Renderer::sortingLayerID() const {
    // The lookup runs when the name differs from the last one resolved. An unknown name is cached
    // as Default too, so it is not looked up again until the name changes.
    if (sortingLayerName != cachedLayerName) {
        cachedLayerName = sortingLayerName;
        const int id = SortingLayers::IdOf(sortingLayerName);
        if (id < 0) {
            static std::set<std::string> reported;
            if (reported.insert(sortingLayerName).second)
                Log::Warning("Renderer: unknown sorting layer '" + sortingLayerName + "' on '" +
                             gameObject().GetName() + "'; it sorts as Default (register it with SortingLayers::Add)");
        }
        cachedLayerId = id < 0 ? SortingLayers::DefaultId : id;
    }
    return cachedLayerId;
}

void Renderer::SetSortingLayerID(int id) {
    // The name is what is stored; the id is resolved from it at the next sortingLayerID call. An
    // id without a name becomes Default.
    const std::string& layerName = SortingLayers::NameOf(id);
    sortingLayerName = layerName.empty() ? std::string("Default") : layerName;
}

Bounds Renderer::bounds() const { return Bounds(transform().position(), Vector3(0.0f, 0.0f, 0.0f)); }

// After frame 7 is drawn the count is 8 and the stamp 7, so they match. The first test is needed
// before any frame, when 0 - 1 equals the unset stamp of -1.
bool Renderer::isVisible() const { return visibleFrame >= 0 && visibleFrame == RenderSystem::FrameCount() - 1; }

float Renderer::SortDepth(const RenderView& view) const { return view.Depth(WorldPosition()); }

Renderer::Placement& Renderer::Placed() const {
    const std::uint64_t changes = Transform::ChangeCount();
    const std::uint64_t version = gameObject().TreeVersion();
    // A change to any transform or to this object's tree drops the whole cache. Only the flags and
    // counters matter after the reset: each value is read again when first asked for.
    if (placed.version == 0 || placed.changes != changes || placed.version != version) {
        placed = Placement{};
        placed.changes = changes;
        placed.version = version;
    }
    return placed;
}

Vector3 Renderer::WorldPosition() const {
    Placement& p = Placed();
    if (!p.hasPosition) {
        p.position = transform().position();
        p.hasPosition = true;
    }
    return p.position;
}

Vector3 Renderer::WorldAxisX() const {
    Placement& p = Placed();
    // Both axes are read under one flag, which is what lets WorldAxisY rely on this method.
    if (!p.hasAxes) {
        p.axisX = transform().TransformVector({1.0f, 0.0f, 0.0f});
        p.axisY = transform().TransformVector({0.0f, 1.0f, 0.0f});
        p.hasAxes = true;
    }
    return p.axisX;
}

Vector3 Renderer::WorldAxisY() const {
    // Called for its side effect: it refreshes the cache and fills axisY, so it must come before
    // the read.
    WorldAxisX();
    return placed.axisY;
}

Vector3 Renderer::WorldLossyScale() const {
    Placement& p = Placed();
    if (!p.hasScale) {
        p.lossyScale = transform().lossyScale();
        p.hasScale = true;
    }
    return p.lossyScale;
}

DrawItem& Renderer::AddItem(DrawKind kind, const RenderView& view) const {
    DrawItem& item = DrawList::Add(kind);
    item.source = GetHandle();
    item.objectName = gameObject().GetName();
    item.sortingLayer = frameLayerId;
    item.sortingOrder = sortingOrder;
    item.camera = view.index;
    if (!material.empty())
        item.material = material;
    // A camera that covers part of the screen clips its items to its viewport, so they cannot
    // spill over a neighbouring camera's picture.
    if (!view.fullScreen) {
        item.clipped = true;
        item.clipRect = view.viewport;
    }
    return item;
}

} // namespace engine
