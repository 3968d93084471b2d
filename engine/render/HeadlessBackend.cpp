/*
 * Records finished draw lists and turns them into text, with no window. A render-phase hook copies
 * the current list into a bounded history, while the lookup and JSON functions read the live list
 * directly. The hook and the history accessor share one static state.
 */
#include "engine/render/HeadlessBackend.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/runtime/Runtime.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

namespace engine {
namespace {

struct HeadlessState {
    bool hooked = false;
    int keep = 0;
    // Copies of past frames, oldest first.
    std::vector<std::vector<DrawItem>> history;
};

HeadlessState& H() {
    static HeadlessState state;
    return state;
}

// Formats as #rrggbbaa. Channels are clamped to 0..1 and then rounded, so (1, 0.5, 0, 1) gives
// "#ff8000ff".
std::string Hex(const Color& c) {
    const auto b = [](float v) { return static_cast<unsigned>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", b(c.r), b(c.g), b(c.b), b(c.a));
    return buf;
}

// Rounded to 0.01 pixel, so dumps are stable.
double R2(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

// The mean of the corners doesn't depend on their order, so flipping a sprite leaves it unchanged.
// An item whose quad was never filled gives (0, 0).
Vector2 Centre(const DrawItem& item) { return (item.quad[0] + item.quad[1] + item.quad[2] + item.quad[3]) * 0.25f; }

} // namespace

// May be called again to change the number of kept frames. The hook is added only the first time,
// since a second one would record each frame twice; it reads the limit from the shared state, so a
// new value applies from the next render phase.
void HeadlessBackend::Install(int keepFrames) {
    RenderSystem::Install(); // its hook must run before ours
    HeadlessState& h = H();
    h.keep = keepFrames < 0 ? 0 : keepFrames;
    if (h.hooked)
        return;
    h.hooked = true;
    Runtime::AddPhaseHook(FramePhase::Render, [] {
        HeadlessState& s = H();
        if (s.keep <= 0)
            return;
        // A full copy is needed because DrawList reuses its items in place for the next frame. The
        // copied `mesh` pointers are still good for their own frame only.
        s.history.push_back(DrawList::Items());
        // Loops because a later Install may have lowered the limit: with 5 frames kept and a new
        // limit of 2, the push makes 6 and four are dropped.
        while (static_cast<int>(s.history.size()) > s.keep)
            s.history.erase(s.history.begin());
    });
}

const std::vector<std::vector<DrawItem>>& HeadlessBackend::History() { return H().history; }

// Returns matches in draw order, or an empty vector. The pointers lead into the live draw list, so
// use them before it is next changed.
std::vector<const DrawItem*> HeadlessBackend::FindByObject(std::string_view objectName) {
    std::vector<const DrawItem*> out;
    for (const DrawItem& item : DrawList::Items())
        if (item.objectName == objectName)
            out.push_back(&item);
    return out;
}

const char* HeadlessBackend::KindName(DrawKind kind) {
    switch (kind) {
    case DrawKind::Sprite:
        return "Sprite";
    case DrawKind::Mesh:
        return "Mesh";
    case DrawKind::Line:
        return "Line";
    case DrawKind::Particles:
        return "Particles";
    case DrawKind::WorldText:
        return "WorldText";
    case DrawKind::UIImage:
        return "UIImage";
    case DrawKind::UIText:
        return "UIText";
    }
    // Reached only by a value outside the enum.
    return "?";
}

// Builds one line for an item; the sprite, text and point count appear only when present.
std::string HeadlessBackend::Describe(const DrawItem& item) {
    const Vector2 c = Centre(item);
    char pos[64];
    std::snprintf(pos, sizeof pos, "(%.1f, %.1f)", static_cast<double>(c.x), static_cast<double>(c.y));
    std::string what;
    if (!item.sprite.empty())
        what = " sprite=" + item.sprite + (item.placeholder ? " (placeholder)" : "");
    if (!item.text.empty())
        what += " text=\"" + item.text + "\"";
    if (!item.points.empty())
        what += " points=" + std::to_string(item.points.size());
    return std::string(KindName(item.kind)) + " " + item.objectName + what + " at " + pos +
           " color=" + Hex(item.color) + " layer=" + SortingLayers::NameOf(item.sortingLayer) +
           " order=" + std::to_string(item.sortingOrder);
}

// The ordered JSON type keeps keys in the order they are written here, so equal lists dump to
// equal strings. Most optional keys are left out at their default value, which keeps dumps short.
std::string HeadlessBackend::ToJson() {
    nlohmann::ordered_json doc;
    const Vector2 size = DrawList::ScreenSize();
    doc["screen"] = {R2(size.x), R2(size.y)};
    doc["clear"] = Hex(DrawList::ClearColor());
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const DrawItem& item : DrawList::Items()) {
        nlohmann::ordered_json j;
        j["kind"] = KindName(item.kind);
        j["object"] = item.objectName;
        const Vector2 c = Centre(item);
        j["center"] = {R2(c.x), R2(c.y)};
        j["color"] = Hex(item.color);
        j["layer"] = SortingLayers::NameOf(item.sortingLayer);
        j["order"] = item.sortingOrder;
        if (!item.sprite.empty()) {
            j["sprite"] = item.sprite;
            // A placeholder has no catalogue entry to take a shape from, so the lookup is made
            // only for the others.
            if (item.placeholder)
                j["placeholder"] = true;
            else if (const Sprite* s = SpriteCatalogue::Find(item.sprite); s && s->IsProcedural())
                j["shape"] = SpriteCatalogue::ShapeName(s->style.shape);
        }
        // Text items write their text even when it is empty, unlike Describe.
        if (item.kind == DrawKind::WorldText || item.kind == DrawKind::UIText) {
            j["text"] = item.text;
            j["fontSize"] = R2(item.fontSize);
        }
        if (!item.points.empty())
            j["points"] = item.points.size();
        if (!item.uvs2.empty())
            j["uv2"] = true;
        if (item.wrapUvs)
            j["wrapUv"] = true;
        if (item.kind == DrawKind::UIImage && item.imageType == ImageType::Filled)
            j["fill"] = R2(item.fillAmount);
        if (item.clipAlpha < 1.0f)
            j["alpha"] = R2(item.clipAlpha);
        // The three maps are merged into one object, sorted by name within each map. If a name is
        // in more than one, the later map wins: textures over colours over floats.
        if (!item.material.floats.empty() || !item.material.colors.empty() || !item.material.textures.empty()) {
            nlohmann::ordered_json m;
            for (const auto& [k, v] : item.material.floats)
                m[k] = R2(v);
            for (const auto& [k, v] : item.material.colors)
                m[k] = Hex(v);
            for (const auto& [k, v] : item.material.textures)
                m[k] = v;
            j["material"] = m;
        }
        items.push_back(std::move(j));
    }
    doc["items"] = std::move(items);
    return doc.dump();
}

} // namespace engine
