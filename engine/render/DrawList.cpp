#include "engine/render/DrawList.h"

namespace engine {
namespace {

// The items of a frame stay in `items` after Clear, so that the next frame fills them in place
// and their strings and lists keep their buffers: `used` counts this frame's. The rest is cut
// off when the list is read.
struct ListState {
    std::vector<DrawItem> items;
    std::size_t used = 0;
    Color clearColor = Color::Black();
    Vector2 screenSize{0.0f, 0.0f};
};

ListState& State() {
    static ListState state;
    return state;
}

} // namespace

float MaterialProperties::GetFloat(const std::string& name, float fallback) const {
    const auto it = floats.find(name);
    return it == floats.end() ? fallback : it->second;
}

Color MaterialProperties::GetColor(const std::string& name, Color fallback) const {
    const auto it = colors.find(name);
    return it == colors.end() ? fallback : it->second;
}

Vector4 MaterialProperties::GetVector(const std::string& name) const {
    const auto it = vectors.find(name);
    return it == vectors.end() ? Vector4(0.0f, 0.0f, 0.0f, 0.0f) : it->second;
}

std::string MaterialProperties::GetTexture(const std::string& name) const {
    const auto it = textures.find(name);
    return it == textures.end() ? std::string() : it->second;
}

Vector2 MaterialProperties::GetTextureScale(const std::string& name) const {
    const auto it = textureScales.find(name);
    return it == textureScales.end() ? Vector2(1.0f, 1.0f) : it->second;
}

namespace {

// Makes a kept item a default one of `kind` again, field by field, so that its strings and
// lists keep their buffers (a new DrawItem field must be reset here too).
void Recycle(DrawItem& item, DrawKind kind) {
    static const DrawItem fresh;
    item.kind = kind;
    item.source = fresh.source;
    item.objectName.clear();
    item.sprite.clear();
    item.placeholder = fresh.placeholder;
    item.quad = fresh.quad;
    item.color = fresh.color;
    item.sortingLayer = fresh.sortingLayer;
    item.sortingOrder = fresh.sortingOrder;
    item.depth = fresh.depth;
    item.camera = fresh.camera;
    item.text.clear();
    item.fontSize = fresh.fontSize;
    item.bold = fresh.bold;
    item.wrap = fresh.wrap;
    item.alignment = fresh.alignment;
    item.runs.clear();
    item.mesh = fresh.mesh;
    item.points.clear();
    item.uvs.clear();
    item.uvs2.clear();
    item.wrapUvs = fresh.wrapUvs;
    item.pointColors.clear();
    item.pointSizes.clear();
    item.pointRotations.clear();
    item.triangles.clear();
    if (!(item.material == fresh.material))
        item.material = fresh.material;
    item.clipAlpha = fresh.clipAlpha;
    item.imageType = fresh.imageType;
    item.fillMethod = fresh.fillMethod;
    item.fillOrigin = fresh.fillOrigin;
    item.fillAmount = fresh.fillAmount;
    item.fillClockwise = fresh.fillClockwise;
    item.preserveAspect = fresh.preserveAspect;
    item.borderScale = fresh.borderScale;
    item.clipped = fresh.clipped;
    item.clipRect = fresh.clipRect;
    item.clipOutside = fresh.clipOutside;
}

// Drops the kept items past this frame's.
std::vector<DrawItem>& Trimmed() {
    ListState& s = State();
    if (s.items.size() > s.used)
        s.items.erase(s.items.begin() + static_cast<std::ptrdiff_t>(s.used), s.items.end());
    return s.items;
}

} // namespace

void DrawList::Clear() {
    State().used = 0;
    State().clearColor = Color::Black();
}

void DrawList::Submit(DrawItem item) {
    ListState& s = State();
    if (s.used < s.items.size())
        s.items[s.used] = std::move(item);
    else
        s.items.push_back(std::move(item));
    ++s.used;
}

DrawItem& DrawList::Add(DrawKind kind) {
    ListState& s = State();
    if (s.used < s.items.size()) {
        DrawItem& item = s.items[s.used++];
        Recycle(item, kind);
        return item;
    }
    DrawItem& item = s.items.emplace_back();
    item.kind = kind;
    ++s.used;
    return item;
}

void DrawList::PopBack() {
    ListState& s = State();
    if (s.used > 0)
        --s.used;
}

std::size_t DrawList::Count() { return State().used; }

const std::vector<DrawItem>& DrawList::Items() { return Trimmed(); }

void DrawList::SetClearColor(Color color) { State().clearColor = color; }

Color DrawList::ClearColor() { return State().clearColor; }

Vector2 DrawList::ScreenSize() { return State().screenSize; }

void DrawList::SetScreenSize(Vector2 size) { State().screenSize = size; }

} // namespace engine
