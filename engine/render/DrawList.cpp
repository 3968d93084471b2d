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

// Makes a kept item a default one of `kind` again; its strings and lists keep their buffers,
// every other field (new ones too) takes its default.
void Recycle(DrawItem& item, DrawKind kind) {
    std::string objectName = std::move(item.objectName);
    std::string sprite = std::move(item.sprite);
    std::string text = std::move(item.text);
    std::vector<TextRun> runs = std::move(item.runs);
    std::vector<Vector2> points = std::move(item.points);
    std::vector<Vector2> uvs = std::move(item.uvs);
    std::vector<Vector2> uvs2 = std::move(item.uvs2);
    std::vector<Color> pointColors = std::move(item.pointColors);
    std::vector<float> pointSizes = std::move(item.pointSizes);
    std::vector<float> pointRotations = std::move(item.pointRotations);
    std::vector<int> triangles = std::move(item.triangles);
    item = DrawItem();
    item.kind = kind;
    const auto keep = [](auto& field, auto& buffer) {
        buffer.clear();
        field = std::move(buffer);
    };
    keep(item.objectName, objectName);
    keep(item.sprite, sprite);
    keep(item.text, text);
    keep(item.runs, runs);
    keep(item.points, points);
    keep(item.uvs, uvs);
    keep(item.uvs2, uvs2);
    keep(item.pointColors, pointColors);
    keep(item.pointSizes, pointSizes);
    keep(item.pointRotations, pointRotations);
    keep(item.triangles, triangles);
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
