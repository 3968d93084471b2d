/*
 * Builds one frame's draw list: the Render phase hook empties the list, runs the added passes in
 * ascending order and slips the camera pass in at its own place among them. The passes, the sort
 * buffer and the frame counter live in one shared state reached through R(). SubmitWorld filters,
 * sorts and submits the renderers once per camera and stamps those that added items with the
 * current frame number. The counter rises after the passes are done, so a stamp from the latest
 * frame equals the count minus one.
 */
#include "engine/render/RenderSystem.h"

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderView.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Pass {
    int token;
    int order;
    std::function<void()> fn;
};

// Worked out once per renderer and camera, so the sort compares plain numbers and does not call
// the virtual SortDepth again and again.
struct SortKey {
    std::uint64_t rank; // sorting layer value, then order in layer
    float depth;
    std::size_t index; // into Renderer::All(): creation order breaks the last ties
};

struct RenderState {
    bool installed = false;
    int hookToken = 0;
    int nextToken = 1;
    int frames = 0;
    std::vector<Pass> passes;  // sorted by order, stable
    std::vector<SortKey> keys; // reused every frame
};

// Built on first use, so a pass added during another file's static initialisation already finds it
// ready.
RenderState& R() {
    static RenderState state;
    return state;
}

// A throw ends that pass alone: items it had already appended stay in the list, and the caller
// goes on with the next pass.
void RunGuarded(const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("RenderSystem: the ") + what + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string("RenderSystem: the ") + what + " failed with an unknown exception");
    }
}

// UI items name sprites the world pass never resolved: mark placeholders (and warn once).
void MarkMissingSprites() {
    auto& items = const_cast<std::vector<DrawItem>&>(DrawList::Items());
    for (DrawItem& item : items)
        if (item.kind == DrawKind::UIImage && !item.sprite.empty() && !item.placeholder)
            item.placeholder = SpriteCatalogue::Get(item.sprite).placeholder;
}

} // namespace

void RenderSystem::Install() {
    RenderState& r = R();
    if (r.installed)
        return;
    r.installed = true;
    r.hookToken = Runtime::AddPhaseHook(FramePhase::Render, &RenderSystem::RenderFrame);
}

int RenderSystem::AddPass(int order, std::function<void()> pass) {
    Install();
    RenderState& r = R();
    const int token = r.nextToken++;
    // upper_bound finds the first pass with a greater order, so a new pass lands behind its
    // equals. Adding order 0 to -5, 0, 100 puts it just before the 100.
    const auto at =
        std::upper_bound(r.passes.begin(), r.passes.end(), order, [](int o, const Pass& p) { return o < p.order; });
    r.passes.insert(at, Pass{token, order, std::move(pass)});
    return token;
}

// An unknown token matches nothing and leaves the list as it was. Tokens start at 1, so 0 can
// stand for "no pass" in a caller.
void RenderSystem::RemovePass(int token) {
    auto& passes = R().passes;
    passes.erase(std::remove_if(passes.begin(), passes.end(), [token](const Pass& p) { return p.token == token; }),
                 passes.end());
}

void RenderSystem::RenderFrame() {
    RenderState& r = R();
    DrawList::Clear();
    DrawList::SetScreenSize({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
    // A pass may add or remove passes: walk a copy.
    const std::vector<Pass> passes = r.passes;
    // The world pass runs just before the first pass of order 0 or more. The check after the loop
    // covers a list that is empty or holds negative orders alone.
    bool worldDone = false;
    for (const Pass& p : passes) {
        if (!worldDone && p.order >= WorldPassOrder) {
            RunGuarded("world pass", &RenderSystem::SubmitWorld);
            worldDone = true;
        }
        RunGuarded("render pass", p.fn);
    }
    if (!worldDone)
        RunGuarded("world pass", &RenderSystem::SubmitWorld);
    MarkMissingSprites();
    ++r.frames;
}

void RenderSystem::SubmitWorld() {
    RenderState& r = R();
    const std::vector<Camera*> cameras = Camera::allCameras();
    const float sw = static_cast<float>(Screen::width());
    const float sh = static_cast<float>(Screen::height());
    const std::vector<Renderer*>& all = Renderer::All();
    for (std::size_t ci = 0; ci < cameras.size(); ++ci) {
        const Camera& cam = *cameras[ci];
        // The draw list is cleared once, before anything is drawn, so the first camera alone
        // decides the colour; later cameras draw over what is there.
        if (ci == 0 && (cam.clearFlags == CameraClearFlags::SolidColor || cam.clearFlags == CameraClearFlags::Skybox))
            DrawList::SetClearColor(cam.backgroundColor);
        const RenderView view = RenderView::Of(cam, static_cast<int>(ci), sw, sh);
        auto& keys = r.keys;
        keys.clear();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Renderer* ren = all[i];
            if (!ren->IsDrawable())
                continue;
            const GameObject& go = ren->gameObject();
            const int layer = go.layer;
            // The range test must come first, because shifting by a negative count or by 32 is
            // undefined. Layer 5 tests the mask against 1 << 5 = 32.
            if (layer < 0 || layer > 31 || (cam.cullingMask & (1 << layer)) == 0)
                continue;
            // Stored on the renderer so that AddItem writes the same id into its items as this
            // sort used.
            ren->frameLayerId = ren->sortingLayerID();
            // Layer value and order in one integer: both offset to be non-negative.
            const auto layerValue = static_cast<std::uint64_t>(SortingLayers::ValueOf(ren->frameLayerId) & 0xFFFF);
            // Adding 0x80000000 moves the int range to 0..0xFFFFFFFF and keeps its order: -1
            // becomes 0x7FFFFFFF and 0 becomes 0x80000000. The layer value sits above these 32
            // bits, so a layer difference outweighs any difference in order.
            const auto order = static_cast<std::uint64_t>(static_cast<std::int64_t>(ren->sortingOrder) + 0x80000000LL);
            keys.push_back({(layerValue << 32) | order, ren->SortDepth(view), i});
        }
        // std::sort is not stable; without the index as last key, renderers of equal rank and
        // depth could swap places between frames and flicker.
        std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
            if (a.rank != b.rank)
                return a.rank < b.rank;
            if (a.depth != b.depth)
                return a.depth > b.depth; // farther first
            return a.index < b.index;
        });
        for (const SortKey& k : keys) {
            const Renderer* ren = all[k.index];
            // The change in count shows whether Submit added anything. A renderer that one camera
            // draws and another skips is still stamped as drawn.
            const std::size_t before = DrawList::Count();
            // Guarded per renderer, so one that throws a std::exception does not stop those sorted
            // behind it.
            try {
                ren->Submit(view);
            } catch (const std::exception& e) {
                Log::Error("RenderSystem: '" + ren->gameObject().GetName() + "' failed to draw: " + e.what());
            }
            if (DrawList::Count() != before)
                ren->visibleFrame = r.frames;
        }
    }
}

int RenderSystem::FrameCount() { return R().frames; }

} // namespace engine
