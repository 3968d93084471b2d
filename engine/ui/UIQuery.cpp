/*
 * Looks up Buttons and Toggles by name or path, converts between top-left pixels and the engine's
 * upward y, and dumps the UI as JSON. FindMatching walks the object trees of the loaded scenes and
 * FindClickable filters its result, while DumpUi follows the canvases' draw order. Both routes
 * fill their entries through Describe, so paths and centres agree between them. Results are
 * snapshots taken at the call.
 */
#include "engine/ui/UIQuery.h"

#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

bool Matches(const std::string& name, const std::string& path, std::string_view wanted) {
    // Without this, an empty query would match an object with an empty name.
    if (wanted.empty())
        return false;
    if (name == wanted || path == wanted)
        return true;
    // Accepts a suffix only at a component boundary. For "Menu/Panel/Play", "Panel/Play" matches
    // because '/' precedes it, but "lay" fails because 'P' does. The strict size test keeps the
    // last index from going below zero.
    return path.size() > wanted.size() && path.compare(path.size() - wanted.size(), wanted.size(), wanted) == 0 &&
           path[path.size() - wanted.size() - 1] == '/';
}

// An object carrying both is reported once, as its Button.
Selectable* ClickableOn(const GameObject& go) {
    if (Button* b = go.GetComponent<Button>())
        return b;
    if (Toggle* t = go.GetComponent<Toggle>())
        return t;
    return nullptr;
}

UIClickable Describe(Selectable& s) {
    UIClickable c;
    c.control = Ref<Selectable>(s);
    c.name = s.gameObject().GetName();
    c.path = UIQuery::PathOf(s.gameObject());
    c.active = s.isActiveAndEnabled();
    c.interactable = s.IsInteractable();
    // Without a RectTransform the centre stays at its default 0, 0.
    if (const RectTransform* rt = s.GetComponent<RectTransform>())
        c.center = UIQuery::ScreenCenterTopLeft(*rt);
    return c;
}

// The label a player reads on a control: its first active text (itself or below).
std::string LabelOf(const GameObject& go) {
    if (Text* t = go.GetComponentInChildren<Text>())
        return t->plainText();
    return "";
}

} // namespace

std::string UIQuery::PathOf(const GameObject& go) {
    std::string path = go.GetName();
    for (const GameObject* p = go.Parent(); p; p = p->Parent())
        path = p->GetName() + "/" + path;
    return path;
}

std::vector<UIClickable> UIQuery::FindMatching(std::string_view nameOrPath) {
    std::vector<UIClickable> out;
    for (Scene* scene : SceneManager::LoadedScenes()) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            root->ForEachInTree([&](GameObject& go) {
                Selectable* s = ClickableOn(go);
                // Testing s first means a path is built only for objects that hold a control.
                if (s && Matches(go.GetName(), PathOf(go), nameOrPath))
                    out.push_back(Describe(*s));
            });
        }
    }
    return out;
}

std::vector<UIClickable> UIQuery::FindClickable(std::string_view nameOrPath) {
    std::vector<UIClickable> out;
    // The temporary vector lives until the loop ends, so its elements can be moved out.
    for (UIClickable& c : FindMatching(nameOrPath))
        if (c.active && c.interactable)
            out.push_back(std::move(c));
    return out;
}

Vector2 UIQuery::ScreenCenterTopLeft(const RectTransform& rect) {
    // Must come first, since the next line reads the Transform that the rectangle drives.
    rect.SyncTransform();
    const Vector3 world = rect.transform().TransformPoint({rect.rect().center().x, rect.rect().center().y, 0.0f});
    const Canvas* canvas = rect.GetComponentInParent<Canvas>();
    // With no canvas above it, world x and y are taken as screen pixels.
    const Vector2 screen = canvas ? canvas->WorldToScreenPoint(world) : Vector2(world.x, world.y);
    // Flips y: at height 1080, a screen y of 1000 becomes 80.
    return {screen.x, static_cast<float>(Screen::height()) - screen.y};
}

GameObject* UIQuery::TopObjectAt(Vector2 topLeftPoint) {
    // The same flip in reverse, because the raycast expects upward y.
    const Vector2 screen(topLeftPoint.x, static_cast<float>(Screen::height()) - topLeftPoint.y);
    const std::vector<RaycastResult> hits = EventSystem::RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front().gameObject.Get();
}

std::string UIQuery::DumpUi() {
    // ordered_json keeps keys in insertion order, so the output follows the assignments below.
    nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
    nlohmann::ordered_json texts = nlohmann::ordered_json::array();
    Canvas::VisitInDrawOrder([&](GameObject& go, const UIContext&) {
        if (Selectable* s = ClickableOn(go); s && s->isActiveAndEnabled()) {
            const UIClickable c = Describe(*s);
            nlohmann::ordered_json b;
            b["name"] = c.name;
            b["path"] = c.path;
            b["interactable"] = c.interactable;
            b["text"] = LabelOf(go);
            b["x"] = c.center.x;
            b["y"] = c.center.y;
            buttons.push_back(std::move(b));
        }
        // Each active Text gets its own entry, so a button's label can also appear here.
        for (Text* t : go.GetComponents<Text>()) {
            if (!t->isActiveAndEnabled())
                continue;
            nlohmann::ordered_json j;
            j["name"] = go.GetName();
            j["path"] = PathOf(go);
            j["text"] = t->plainText();
            texts.push_back(std::move(j));
        }
    });
    nlohmann::ordered_json out;
    out["buttons"] = std::move(buttons);
    out["texts"] = std::move(texts);
    return out.dump();
}

} // namespace engine
