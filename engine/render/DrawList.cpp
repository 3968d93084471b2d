#include "engine/render/DrawList.h"

namespace engine {
namespace {

struct ListState {
    std::vector<DrawItem> items;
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

void DrawList::Clear() {
    State().items.clear();
    State().clearColor = Color::Black();
}

void DrawList::Submit(DrawItem item) { State().items.push_back(std::move(item)); }

DrawItem& DrawList::Add(DrawKind kind) {
    DrawItem& item = State().items.emplace_back();
    item.kind = kind;
    return item;
}

void DrawList::PopBack() {
    if (!State().items.empty())
        State().items.pop_back();
}

const std::vector<DrawItem>& DrawList::Items() { return State().items; }

void DrawList::SetClearColor(Color color) { State().clearColor = color; }

Color DrawList::ClearColor() { return State().clearColor; }

Vector2 DrawList::ScreenSize() { return State().screenSize; }

void DrawList::SetScreenSize(Vector2 size) { State().screenSize = size; }

} // namespace engine
