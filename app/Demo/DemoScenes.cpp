#include "app/Demo/DemoScenes.h"

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Mesh.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/Transform.h"

#include "app/Demo/DemoClickCounter.h"
#include "app/Demo/DemoDirector.h"
#include "app/Demo/DemoMover.h"
#include "app/Demo/DemoSpinner.h"
#include "app/Demo/DemoWorldLabel.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>

namespace {

// The view is 10 world units high (portrait 9:16: about 5.6 wide). From the top: the UI
// panel, the world label, a row of chips, the spinner and the mover around the origin, the
// mesh disc, and the UI button at the bottom.
constexpr float kCameraSize = 5.0f;
constexpr float kLabelY = 2.45f;
constexpr float kChipRowY = 1.75f;
constexpr float kDiscY = -2.2f;
constexpr float kDiscRadius = 0.85f;

// Fully saturated colour of a hue in 0..1 (the disc's rim runs through all of them).
engine::Color Hue(float h) {
    const float r = std::clamp(std::fabs(h * 6.0f - 3.0f) - 1.0f, 0.0f, 1.0f);
    const float g = std::clamp(2.0f - std::fabs(h * 6.0f - 2.0f), 0.0f, 1.0f);
    const float b = std::clamp(2.0f - std::fabs(h * 6.0f - 4.0f), 0.0f, 1.0f);
    return {r, g, b, 1.0f};
}

// A disc as a triangle fan: a pale centre and a rim of `segments` vertices around the hues.
std::shared_ptr<engine::Mesh> MakeDisc(float radius, int segments) {
    auto mesh = std::make_shared<engine::Mesh>("DemoDisc");
    mesh->vertices.push_back({0.0f, 0.0f, 0.0f});
    mesh->colors.push_back({1.0f, 1.0f, 0.95f, 1.0f});
    for (int i = 0; i < segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float a = t * 2.0f * std::numbers::pi_v<float>;
        mesh->vertices.push_back({radius * std::cos(a), radius * std::sin(a), 0.0f});
        mesh->colors.push_back(Hue(t));
    }
    for (int i = 0; i < segments; ++i) {
        mesh->triangles.push_back(0);
        mesh->triangles.push_back(1 + i);
        mesh->triangles.push_back(1 + (i + 1) % segments);
    }
    mesh->uv.assign(mesh->vertices.size(), {0.0f, 0.0f});
    mesh->RecalculateNormals();
    return mesh;
}

std::unique_ptr<engine::GameObject> MakeSprite(const std::string& name, const std::string& sprite,
                                               engine::Vector3 position, float scale, int order) {
    auto go = engine::GameObject::CreateDetached(name);
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalScale({scale, scale, 1.0f});
    auto& r = go->AddComponent<engine::SpriteRenderer>();
    r.sprite = sprite;
    r.sortingOrder = order;
    return go;
}

// A UI child with a RectTransform: anchors, pivot, size beyond the anchors and position.
engine::RectTransform& AddRect(engine::GameObject& parent, const std::string& name, engine::Vector2 anchorMin,
                               engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 sizeDelta,
                               engine::Vector2 position) {
    engine::GameObject& go = parent.AddChild(engine::GameObject::CreateDetached(name));
    auto& rt = go.AddComponent<engine::RectTransform>();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(sizeDelta);
    rt.SetAnchoredPosition(position);
    return rt;
}

engine::Text& AddText(engine::GameObject& parent, const std::string& name, const std::string& text, int size,
                      engine::Color color, engine::Vector2 anchorMin, engine::Vector2 anchorMax) {
    auto& rt = AddRect(parent, name, anchorMin, anchorMax, {0.5f, 0.5f}, {-40.0f, 0.0f}, {0.0f, 0.0f});
    auto& t = rt.gameObject().AddComponent<engine::Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.SetColor(color);
    t.SetAlignment(engine::TextAnchor::MiddleCenter);
    t.raycastTarget = false;
    return t;
}

// The overlay UI: a title panel at the top and a counting button at the bottom, laid out on
// a 1080x1920 reference that scales with the screen's width.
std::unique_ptr<engine::GameObject> MakeUi() {
    auto canvasGo = engine::GameObject::CreateDetached("DemoUI");
    auto& scaler = canvasGo->AddComponent<engine::CanvasScaler>();
    scaler.referenceResolution = {1080.0f, 1920.0f};
    scaler.matchWidthOrHeight = 0.0f;
    canvasGo->AddComponent<engine::Canvas>();
    canvasGo->AddComponent<engine::GraphicRaycaster>();

    auto& panelRect =
        AddRect(*canvasGo, "Panel", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {-80.0f, 340.0f}, {0.0f, -60.0f});
    auto& panel = panelRect.gameObject().AddComponent<engine::Image>();
    panel.SetSprite("panel");
    panel.SetType(engine::ImageType::Sliced);
    panel.raycastTarget = false;
    const engine::Color ink{0.29f, 0.18f, 0.09f, 1.0f};
    auto& title = AddText(panelRect.gameObject(), "Title", "Bistro demo", 110, ink, {0.0f, 0.42f}, {1.0f, 0.92f});
    title.SetFontStyle(engine::FontStyle::Bold);
    AddText(panelRect.gameObject(), "Subtitle", "Sprites, a mesh, world text and UI", 46, {0.45f, 0.32f, 0.2f, 1.0f},
            {0.0f, 0.1f}, {1.0f, 0.42f});

    auto& buttonRect =
        AddRect(*canvasGo, "DemoButton", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {620.0f, 180.0f}, {0.0f, 110.0f});
    engine::GameObject& buttonGo = buttonRect.gameObject();
    auto& image = buttonGo.AddComponent<engine::Image>();
    image.SetSprite("button_green");
    image.SetType(engine::ImageType::Sliced);
    buttonGo.AddComponent<engine::Button>();
    auto& label = AddText(buttonGo, "Label", DemoClickCounter::LabelFor(0), 64, engine::Color::White(), {0.0f, 0.0f},
                          {1.0f, 1.0f});
    label.SetFontStyle(engine::FontStyle::Bold);
    buttonGo.AddComponent<DemoClickCounter>().label = engine::Ref<engine::Text>(label);
    return canvasGo;
}

std::unique_ptr<engine::GameObject> MakeCamera(engine::Color background) {
    auto go = engine::GameObject::CreateDetached("Main Camera");
    go->tag = "MainCamera";
    go->transform().SetPosition({0.0f, 0.0f, -10.0f});
    auto& camera = go->AddComponent<engine::Camera>();
    camera.orthographicSize = kCameraSize;
    camera.backgroundColor = background;
    return go;
}

// A chip on an existing object, so its motion is visible.
void ShowChip(engine::GameObject& go, const std::string& sprite, float scale, int order) {
    auto& r = go.AddComponent<engine::SpriteRenderer>();
    r.sprite = sprite;
    r.sortingOrder = order;
    go.transform().SetLocalScale({scale, scale, 1.0f});
}

// What "Demo" shows besides its moving objects: a camera, chips, a mesh disc, a world label
// and the UI, as roots after the others.
void AddVisuals(engine::Scene& scene) {
    scene.AddRoot(MakeCamera({0.13f, 0.2f, 0.3f, 1.0f}));

    const char* chips[] = {"chip_red", "chip_green", "chip_blue", "chip_yellow", "chip_purple", "chip_orange"};
    auto row = engine::GameObject::CreateDetached("Chips");
    row->transform().SetLocalPosition({0.0f, kChipRowY, 0.0f});
    const int count = static_cast<int>(std::size(chips));
    for (int i = 0; i < count; ++i) {
        const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * 0.85f;
        row->AddChild(MakeSprite(std::string("Chip ") + chips[i], chips[i], {x, 0.0f, 0.0f}, 0.7f, 0));
    }
    scene.AddRoot(std::move(row));

    auto disc = engine::GameObject::CreateDetached("Disc");
    disc->transform().SetLocalPosition({0.0f, kDiscY, 0.0f});
    disc->AddComponent<engine::MeshFilter>().mesh = MakeDisc(kDiscRadius, 36);
    disc->AddComponent<engine::MeshRenderer>().sortingOrder = -1;
    scene.AddRoot(std::move(disc));

    scene.AddRoot(
        MakeDemoWorldLabel("World Label", "Hello from the world", {0.0f, kLabelY, 0.0f}, {0.95f, 0.9f, 0.75f, 1.0f}));

    scene.AddRoot(MakeUi());
}

} // namespace

void DemoScenes::Register() {
    engine::SceneManager::RegisterBuilder(kFirst, &BuildFirst);
    engine::SceneManager::RegisterBuilder(kSecond, &BuildSecond);
    engine::SceneManager::SetBuildList({kFirst, kSecond});
}

void DemoScenes::BuildFirst(engine::Scene& scene) {
    auto director = engine::GameObject::CreateDetached("Director");
    auto& d = director->AddComponent<DemoDirector>();
    d.nextScene = kSecond;
    d.nextSceneDelay = 1.0f;
    scene.AddRoot(std::move(director));

    auto spinner = engine::GameObject::CreateDetached("Spinner");
    spinner->AddComponent<DemoSpinner>().degreesPerSecond = 90.0f;
    auto arm = engine::GameObject::CreateDetached("Arm");
    arm->transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    ShowChip(*arm, "rocket", 0.7f, 2);
    spinner->AddChild(std::move(arm));
    scene.AddRoot(std::move(spinner));

    auto mover = engine::GameObject::CreateDetached("Mover");
    mover->AddComponent<DemoMover>();
    ShowChip(*mover, "chip_universal", 0.8f, 1);
    scene.AddRoot(std::move(mover));

    AddVisuals(scene);
}

void DemoScenes::BuildSecond(engine::Scene& scene) {
    auto director = engine::GameObject::CreateDetached("Director");
    director->AddComponent<DemoDirector>().backScene = kFirst;
    scene.AddRoot(std::move(director));

    auto spinner = engine::GameObject::CreateDetached("Spinner");
    spinner->AddComponent<DemoSpinner>().degreesPerSecond = -45.0f;
    ShowChip(*spinner, "chip_purple", 1.5f, 0);
    scene.AddRoot(std::move(spinner));

    scene.AddRoot(MakeCamera({0.2f, 0.13f, 0.25f, 1.0f}));
    scene.AddRoot(
        MakeDemoWorldLabel("World Label", "Demo 2 (Esc: back)", {0.0f, kLabelY, 0.0f}, {0.95f, 0.9f, 0.75f, 1.0f}));
}
