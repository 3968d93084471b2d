#include "engine/ui/VertexModifier.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "tests/engine/UIFixture.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// A vertical gradient, as the game's UIGradient: bottom `from`, top `to`.
class Gradient : public VertexModifier {
    ENGINE_OBJECT(Gradient, VertexModifier)

public:
    Color from = Color::Red();
    Color to = Color::Blue();
    void ModifyMesh(VertexHelper& mesh) override {
        float lo = 1e9f, hi = -1e9f;
        for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
            lo = std::min(lo, mesh.Vertex(i).position.y);
            hi = std::max(hi, mesh.Vertex(i).position.y);
        }
        for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
            const float t = hi > lo ? (mesh.Vertex(i).position.y - lo) / (hi - lo) : 0.0f;
            mesh.Vertex(i).color = Color::Lerp(from, to, t);
        }
    }
};
ENGINE_REGISTER(Gradient) {}

// An outline as the game's UIOutline2: copies of every quad behind it, shifted around a circle.
class Outline : public VertexModifier {
    ENGINE_OBJECT(Outline, VertexModifier)

public:
    int sides = 4;
    float size = 3.0f;
    void ModifyMesh(VertexHelper& mesh) override {
        const std::vector<UIQuad> original = mesh.Quads();
        std::vector<UIQuad> out;
        for (int s = 0; s < sides; ++s) {
            const float angle = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(sides);
            const Vector3 shift(std::cos(angle) * size, std::sin(angle) * size, 0.0f);
            for (UIQuad q : original) {
                for (UIVertex& v : q.v) {
                    v.position += shift;
                    v.color = Color::Black();
                }
                out.push_back(q);
            }
        }
        out.insert(out.end(), original.begin(), original.end());
        mesh.Quads() = out;
    }
};
ENGINE_REGISTER(Outline) {}

class VertexModifierTest : public UITest {};

} // namespace

// The hook sees the generated quads; recoloured corners reach the draw list as corner colours.
TEST_F(VertexModifierTest, GradientRecoloursTheCorners) {
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage(canvas, "Bar", 0, 0, 200, 100);
    image.gameObject().AddComponent<Gradient>();
    RunFrames(1);
    const DrawItem item = ItemsOf("Bar").at(0);
    ASSERT_EQ(item.pointColors.size(), 4u);
    EXPECT_EQ(item.pointColors[0], Color::Blue()); // top-left
    EXPECT_EQ(item.pointColors[2], Color::Red());  // bottom-right

    Text& label = MakeRect(canvas, "Label", 0, 500, 400, 100).gameObject().AddComponent<Text>();
    label.SetText("Hi");
    label.gameObject().AddComponent<Gradient>();
    RunFrames(1);
    const DrawItem text = ItemsOf("Label").at(0);
    ASSERT_EQ(text.runs.size(), 1u);
    ASSERT_EQ(text.runs[0].cornerColors.size(), 4u);
    EXPECT_EQ(text.runs[0].cornerColors[0], Color::Blue());
}

// Copies a modifier adds before the original draw behind it, shifted; removing the modifier
// rebuilds the mesh without them.
TEST_F(VertexModifierTest, OutlineCopiesDrawBehind) {
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage(canvas, "Star", 100, 100, 50, 50);
    image.SetColor(Color::Yellow());
    Outline& outline = image.gameObject().AddComponent<Outline>();
    RunFrames(1);
    auto items = ItemsOf("Star");
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].color, Color::Black());
    EXPECT_NEAR(items[0].quad[0].x, 100.0f + 3.0f, 1e-3f); // the first copy is shifted right
    EXPECT_EQ(items[4].color, Color::Yellow());
    EXPECT_NEAR(items[4].quad[0].x, 100.0f, 1e-3f);

    outline.SetEnabled(false);
    RunFrames(1);
    EXPECT_EQ(ItemsOf("Star").size(), 1u);
}
