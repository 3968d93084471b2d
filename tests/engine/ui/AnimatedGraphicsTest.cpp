/*
 * Plays one animation clip against several kinds of components and checks the values it writes.
 * The clip sits on the canvas object, and its curves name a child, a component type and a
 * property. Time moves only through a direct Advance call, so the expected values follow from the
 * curve alone.
 */
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "tests/engine/UIFixture.h"

#include <memory>

using namespace engine;

namespace {

class AnimatedGraphicsTest : public UITest {};

// A score label fades out: a clip drives the colour of UI graphics and world texts and the
// alpha of a canvas group, each only in the channels it animates.
TEST_F(AnimatedGraphicsTest, ClipsFadeTextsImagesAndCanvasGroups) {
    AnimationLibrary::LoadText("{}", "empty");
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage(canvas, "Icon", 0, 0, 100, 100);
    image.SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
    RectTransform& labelRect = MakeRect(canvas, "Label", 0, 100, 200, 50);
    Text& text = labelRect.gameObject().AddComponent<Text>();
    auto& group = canvas.gameObject().AddComponent<CanvasGroup>();
    GameObject& world = GameObject::Create("Score", canvas.transform());
    auto& mesh = world.AddComponent<TextMesh>();
    mesh.color = Color(1.0f, 0.5f, 0.0f, 1.0f);

    auto clip = std::make_shared<AnimationClip>("Fade");
    clip->wrapMode = WrapMode::Once;
    // Falls from 1 to 0 over one second, so after 0.25 seconds it gives 0.75, the value expected
    // in the animated channels below.
    const AnimationCurve out = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    clip->SetCurve("Icon", "Image", "color.a", out);
    clip->SetCurve("Label", "Text", "color.g", out);
    clip->SetCurve("Score", "TextMesh", "color.a", out);
    clip->SetCurve("", "CanvasGroup", "alpha", out);
    auto& anim = canvas.gameObject().AddComponent<Animation>();
    // Off so that the clip starts with the explicit Play call.
    anim.playAutomatically = false;
    anim.AddClip(clip, "Fade");
    ASSERT_TRUE(anim.Play("Fade"));
    anim.Advance(0.25f);

    EXPECT_NEAR(image.color().a, 0.75f, 1e-5f);
    EXPECT_NEAR(image.color().b, 0.6f, 1e-5f); // channels the clip leaves alone keep their value
    // Green is animated here rather than alpha, which shows that single colour channels are
    // written separately.
    EXPECT_NEAR(text.color().g, 0.75f, 1e-5f);
    EXPECT_NEAR(text.color().a, 1.0f, 1e-5f);
    EXPECT_NEAR(mesh.color.a, 0.75f, 1e-5f);
    EXPECT_NEAR(mesh.color.g, 0.5f, 1e-5f);
    EXPECT_NEAR(group.alpha, 0.75f, 1e-5f);
    // All four curves are applied without a warning in the log.
    EXPECT_EQ(log.Count(LogType::Warning), 0);
}

} // namespace
