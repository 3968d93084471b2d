#pragma once

#include "engine/base/EnumTable.h"
#include "engine/base/Math.h"
#include "engine/runtime/Object.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Mesh;

/// What one draw item shows.
enum class DrawKind { Sprite, Mesh, Line, Particles, WorldText, UIImage, UIText };

/// Text alignment of a text item, as the UI toolkit names it.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Its name table, shared by UI texts and world texts as a serialized field.
inline constexpr EnumName<TextAnchor> kTextAnchorNames[] = {
    {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
    {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
    {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
    {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
    {TextAnchor::LowerRight, "LowerRight"}};
inline constexpr EnumTable<TextAnchor> kTextAnchorTable{"TextAnchor", kTextAnchorNames};
constexpr const EnumTable<TextAnchor>& EnumTableOf(TextAnchor) { return kTextAnchorTable; }

/// How a UI image covers its rectangle.
enum class ImageType { Simple, Sliced, Tiled, Filled };

/// Which part of a filled image is shown for a fill amount below one.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

/// Named material values on a renderer or UI graphic. The window backend understands:
/// "_Hue" (a hue turn in degrees), "_Saturation" and "_Value" (factors, 1 leaves them) on
/// sprites and images; "_Arc2" (degrees of a sprite shown, clockwise from the top);
/// "_TintColor" on lines, trails, particles and meshes (on meshes multiplied with "_Color");
/// "_Color" and texture "_MainTex" (a sprite name) on meshes and lines; texture "_SecondTex" on
/// meshes (the second UV set's texture); texture "_Tex" on world sprites, a second picture drawn
/// over the sprite's quad. Other names (vectors such as "_Size" included) are only recorded.
struct MaterialProperties {
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;
    std::map<std::string, std::string> textures;  // texture name -> sprite name
    std::map<std::string, Vector2> textureScales; // texture name -> UV scale (tiling)
    std::map<std::string, Vector4> vectors;

    float GetFloat(const std::string& name, float fallback = 0.0f) const; // `fallback` when unset
    Color GetColor(const std::string& name, Color fallback = Color::White()) const;
    /// The sprite bound to a texture slot; "" when unset.
    std::string GetTexture(const std::string& name) const;
    Vector2 GetTextureScale(const std::string& name) const; // (1, 1) when unset
    Vector4 GetVector(const std::string& name) const;       // (0, 0, 0, 0) when unset
    void SetFloat(const std::string& name, float value) { floats[name] = value; }
    void SetColor(const std::string& name, Color value) { colors[name] = value; }
    void SetTexture(const std::string& name, std::string sprite) { textures[name] = std::move(sprite); }
    void SetTextureScale(const std::string& name, Vector2 scale) { textureScales[name] = scale; }
    void SetVector(const std::string& name, Vector4 value) { vectors[name] = value; }
    bool HasFloat(const std::string& name) const { return floats.count(name) != 0; }
    bool HasColor(const std::string& name) const { return colors.count(name) != 0; }
    /// True when no value of any kind is set (what a fresh draw item holds).
    bool empty() const {
        return floats.empty() && colors.empty() && textures.empty() && textureScales.empty() && vectors.empty();
    }
    bool operator==(const MaterialProperties&) const = default;
};

/// One run of laid-out rich text inside a text item: a piece of text, or an inline sprite
/// when `sprite` is set, placed at `offset` from the item's top-left corner (quad[0]).
struct TextRun {
    std::string text;
    std::string sprite;         // inline sprite: drawn in a square of `fontSize` pixels
    Vector2 offset{0.0f, 0.0f}; // pixels, y down, to the top of the run's line box
    float fontSize = 0.0f;      // pixels
    bool bold = false;
    bool italic = false; // no oblique face is measured: drawn slanted where the backend can
    Color color = Color::White();
    /// Empty, or the run's 4 corner colours (top-left, top-right, bottom-right, bottom-left)
    /// from a UI vertex modifier such as a gradient; they replace `color`.
    std::vector<Color> cornerColors;
};

/// One thing drawn this frame. Transient: valid for the frame that recorded it.
///
/// Coordinates are screen pixels with the origin at the TOP-LEFT and y down, as the player
/// sees them (the engine's screen API, Camera and Input, uses bottom-left and y up; convert
/// with y_list = Screen::height() - y_screen).
///
/// Fields by kind:
/// - Sprite, UIImage: `sprite`, `quad`, `color`; a Sprite with `material.textures["_Tex"]`
///   shows that sprite over the same quad as well; UIImage also `imageType`, fill fields,
///   `borderScale` (sliced), `preserveAspect`. A sprite with borders in the catalogue is drawn
///   9-sliced when `imageType` is Sliced.
/// - Mesh: `points` (one per vertex), `uvs`, `pointColors` (per vertex, or empty for `color`),
///   `triangles`, texture from `material.textures["_MainTex"]` (a sprite name; none: untextured).
///   With a texture in `material.textures["_SecondTex"]`, `uvs2` holds the second UV set, and a
///   triangle whose three vertices all have a second UV with no negative component is drawn
///   from that texture through `uvs2`; the others use `_MainTex` through `uvs`. With `wrapUvs`
///   the first set repeats: each such triangle is moved by the whole tiles under its centroid
///   (floor of the mean UV), so a triangle that spans at most one tile shows the texture once.
/// - Line (line and trail renderers): `points` along the line, `pointSizes` widths in pixels,
///   `pointColors` per point; tint from `material.colors["_TintColor"]`.
/// - Particles: `points` centres, `pointSizes` diameters in pixels, `pointRotations` degrees,
///   `pointColors`; `sprite` is the particle texture ("" draws a soft dot).
/// - WorldText, UIText: `text`, `fontSize`, `bold`, `alignment`, `wrap`, `color`, laid out in
///   the box `quad`; when `runs` is not empty it holds the laid-out rich text instead and
///   `text` is only its plain form (tests and dumps).
/// - UIImage and UIText may carry `pointColors` with the quad's 4 corner colours (in `quad`
///   order, from a vertex modifier such as a gradient); they replace `color` then. UI colours
///   are not multiplied by `clipAlpha`: the backend multiplies the alpha.
struct DrawItem {
    DrawKind kind = DrawKind::Sprite;
    ObjectHandle source;      // the component that drew it
    std::string objectName;   // its object's name (tests and dumps)
    std::string sprite;       // sprite name for sprites and images; "" for none
    bool placeholder = false; // the catalogue lacks `sprite`: drawn as a labelled magenta box
    /// Where the sprite's (or text box's) top-left, top-right, bottom-right and bottom-left
    /// corners land on screen. Rotation and flips permute or turn these points, so for a
    /// flipped sprite quad[0] is not the corner nearest the screen's top-left.
    std::array<Vector2, 4> quad{};
    Color color = Color::White();
    int sortingLayer = 0;  // sorting layer id
    int sortingOrder = 0;  // order in layer
    float depth = 0.0f;    // world items: distance from the camera along its view (sorting)
    int camera = 0;        // world items: index of the camera in the frame's camera order
    std::string text;      // text items: the plain text after rich-text parsing
    float fontSize = 0.0f; // text items: pixels
    bool bold = false;
    bool wrap = false; // text items: wrap at the box width
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::vector<TextRun> runs;         // text items: laid-out rich text; empty: lay out `text`
    const Mesh* mesh = nullptr;        // mesh items: valid for the frame only
    std::vector<Vector2> points;       // meshes, lines and particles: screen positions of the vertices/points
    std::vector<Vector2> uvs;          // meshes: texture coordinates per point (0..1, v up)
    std::vector<Vector2> uvs2;         // meshes: second UV set per point; empty without "_SecondTex"
    bool wrapUvs = false;              // meshes: the first UV set repeats per triangle
    std::vector<Color> pointColors;    // per point, when they differ
    std::vector<float> pointSizes;     // lines: width; particles: diameter (pixels)
    std::vector<float> pointRotations; // particles: degrees, clockwise on screen
    std::vector<int> triangles;        // meshes: indices into points
    MaterialProperties material;
    float clipAlpha = 1.0f; // UI: product of the CanvasGroup alphas; multiplies `color.a`
    // UI images
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;      // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top;
                             // radial: 0 bottom, 1 right, 2 top, 3 left (the original's order)
    float fillAmount = 1.0f; // 0..1
    bool fillClockwise = true;
    bool preserveAspect = false;
    float borderScale = 1.0f;        // sliced: screen pixels per sprite border pixel (the canvas scale)
    bool clipped = false;            // UI: draw only inside `clipRect` (a rectangular mask)
    std::array<float, 4> clipRect{}; // x, y, width, height in list pixels (top-left origin)
    bool clipOutside = false;        // UI, with `clipped`: draw only OUTSIDE `clipRect` (a NotEqual stencil cutout)
};

/// The frame's draw list, in draw order (back to front). The headless backend keeps it for
/// tests; the window backend draws it. Cleared at the start of every render phase; the items
/// of the last frame are kept behind the list and filled again in place by `Add`, so a frame
/// that draws what the last one drew allocates nothing for its strings and lists.
class DrawList {
public:
    static void Clear();
    static void Submit(DrawItem item);
    /// Appends a default item of `kind` and returns it to fill in place (cheaper than
    /// building one and submitting it). Valid until the next Add, Submit or Clear.
    static DrawItem& Add(DrawKind kind);
    /// Removes the last item (a renderer that found, after Add, that it draws nothing).
    static void PopBack();
    /// How many items the frame holds so far (cheaper than Items() while the list is built).
    static std::size_t Count();
    /// Valid until the next frame's render phase.
    static const std::vector<DrawItem>& Items();

    /// The colour the frame starts from: the background of the first camera drawn (black
    /// when no camera draws).
    static void SetClearColor(Color color);
    static Color ClearColor();
    /// Screen size the list was built for (pixels).
    static Vector2 ScreenSize();
    static void SetScreenSize(Vector2 size);
};

} // namespace engine
