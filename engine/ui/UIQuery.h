#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class RectTransform;
class Selectable;

/// A clickable control as the automation driver sees it.
struct UIClickable {
    Ref<Selectable> control; // a Button or a Toggle
    std::string name;        // object name
    std::string path;        // "Root/Child/Name" from its scene root
    bool active = false;     // active in the hierarchy and enabled
    bool interactable = false;
    Vector2 center{0.0f, 0.0f}; // screen pixels, TOP-LEFT origin (script coordinates)
};

/// Engine-side lookups for the automation driver's `click NAME` and `dump ui`.
class UIQuery {
public:
    /// Every Button and Toggle in the loaded scenes whose object name is `nameOrPath`, or whose
    /// path is it or ends with "/" + it, active or not, in hierarchy order.
    static std::vector<UIClickable> FindMatching(std::string_view nameOrPath);
    /// The active, interactable ones among them: what `click NAME` may press. Several means the
    /// name is ambiguous.
    static std::vector<UIClickable> FindClickable(std::string_view nameOrPath);
    /// The centre of a rectangle in screen pixels with the TOP-LEFT origin (script coordinates).
    static Vector2 ScreenCenterTopLeft(const RectTransform& rect);
    /// The front-most UI object at a point given in TOP-LEFT pixels; null when none.
    static GameObject* TopObjectAt(Vector2 topLeftPoint);
    /// "Root/Child/Name" from the scene root.
    static std::string PathOf(const GameObject& go);
    /// {"buttons":[{"name","path","interactable","text","x","y"}...],"texts":[{"name","path","text"}...]}:
    /// the active buttons and toggles (their first active label's plain text; x, y the top-left centre)
    /// and the active texts, in draw order.
    static std::string DumpUi();
};

} // namespace engine
