#pragma once

#include "engine/base/EnumTable.h"
#include "engine/render/Renderer.h"

#include <string>

namespace engine {

struct Sprite;

enum class SpriteDrawMode { Simple, Sliced, Tiled };

inline constexpr EnumName<SpriteDrawMode> kSpriteDrawModeNames[] = {
    {SpriteDrawMode::Simple, "Simple"}, {SpriteDrawMode::Sliced, "Sliced"}, {SpriteDrawMode::Tiled, "Tiled"}};
inline constexpr EnumTable<SpriteDrawMode> kSpriteDrawModeTable{"SpriteDrawMode", kSpriteDrawModeNames};
constexpr const EnumTable<SpriteDrawMode>& EnumTableOf(SpriteDrawMode) { return kSpriteDrawModeTable; }

/// Draws a catalogue sprite by name at its transform: the sprite's size in world units is
/// its pixel size over its pixels per unit, placed around its pivot, tinted by `color`.
/// An empty name draws nothing; a name the catalogue lacks draws the magenta placeholder.
///
/// With `faceCamera` the quad lies in the plane of the camera that draws it, at the object's
/// position, scaled by the object's lossy scale: however the object is turned (a walking
/// figure turned by its agent), the picture faces the viewer upright.
class SpriteRenderer : public Renderer {
    ENGINE_OBJECT(SpriteRenderer, Renderer)

public:
    std::string sprite; // catalogue name; "" draws nothing
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vector2 size{1.0f, 1.0f}; // world size when drawMode is Sliced or Tiled
    bool faceCamera = false;  // the quad in the camera's plane instead of the object's

    /// The catalogue entry (the placeholder for a missing name); null when `sprite` is "".
    /// Valid for the current call.
    const Sprite* spriteData() const;

    /// The sprite's quad in the world, as an axis-aligned box.
    Bounds bounds() const override;
    void Submit(const RenderView& view) const override;

private:
    /// Local corners (left, right, bottom, top) in world units, flips applied.
    void LocalEdges(const Sprite& s, float& left, float& right, float& bottom, float& top) const;

    mutable std::string resolvedName;
    mutable const Sprite* resolved = nullptr;
    mutable unsigned resolvedGeneration = 0;
};

} // namespace engine
