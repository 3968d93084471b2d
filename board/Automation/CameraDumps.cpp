/*
 * Reports the field camera, the field area and the deep level's edge markers as JSON for the
 * automation driver. DumpCamera reads the game camera through its class-wide main reference and
 * takes the view size from the engine camera on the same object. Each part is tested separately,
 * so a missing one gives null in its own fields while the rest is still filled in. State reduces
 * the camera's animate flag to one word, which lets a script wait for a movement to end.
 */
#include "board/Automation/CameraDumps.h"

#include "engine/base/NumberText.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "board/DeepLevelEdges.h"
#include "board/FieldArea.h"
#include "board/GameCamera.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

using nlohmann::ordered_json;

namespace {

// Single-precision values as the shortest decimal that reads back the same.
double Shortest(float value) {
    // Going through text drops the digits that widening a float would add; if the text does not
    // parse, the widened value is used.
    const std::optional<double> parsed = engine::ParseDouble(engine::FloatToString(value));
    return parsed ? *parsed : static_cast<double>(value);
}

ordered_json Vector(const engine::Vector3& v) {
    return ordered_json::array({Shortest(v.x), Shortest(v.y), Shortest(v.z)});
}

ordered_json Vector(const engine::Vector2& v) { return ordered_json::array({Shortest(v.x), Shortest(v.y)}); }

ordered_json DumpEdges() {
    const std::vector<DeepLevelEdges*> all = ILiveContent::GetAll<DeepLevelEdges>();
    if (all.empty())
        return nullptr;
    // If several edge objects are live, the first one returned speaks for all.
    const DeepLevelEdges& edges = *all.front();
    const engine::Transform* top = edges.top.Get();
    const engine::Transform* bottom = edges.bottom.Get();
    ordered_json out;
    out["top"] = top ? ordered_json(Shortest(top->localPosition().y)) : ordered_json(nullptr);
    out["bottom"] = bottom ? ordered_json(Shortest(bottom->localPosition().y)) : ordered_json(nullptr);
    // True only when both markers exist and are active together with their parents; one hidden
    // marker makes it false.
    out["active"] =
        (top && top->gameObject().activeInHierarchy()) && (bottom && bottom->gameObject().activeInHierarchy());
    return out;
}

} // namespace

ordered_json CameraDumps::DumpCamera() {
    ordered_json out;
    const GameCamera* camera = GameCamera::main.Get();
    // The engine camera can be missing even when the game camera exists, so the size has its own
    // null test.
    const engine::Camera* view = camera ? camera->GetComponent<engine::Camera>() : nullptr;
    out["position"] = camera ? Vector(camera->transform().position()) : ordered_json(nullptr);
    out["orthographicSize"] = view ? ordered_json(Shortest(view->orthographicSize)) : ordered_json(nullptr);
    out["animate"] = camera ? ordered_json(camera->animate) : ordered_json(nullptr);
    out["targetPosition"] = camera ? Vector(camera->targetPosition) : ordered_json(nullptr);
    out["targetSize"] = camera ? ordered_json(Shortest(camera->targetSize)) : ordered_json(nullptr);
    out["ExtraFix"] = camera ? ordered_json(Shortest(camera->ExtraFix)) : ordered_json(nullptr);
    // These values are class-wide and could be read without a field area, so they are reported
    // only while Main() yields one.
    if (FieldArea::Main())
        out["fieldArea"] = {{"position", Vector(FieldArea::position)},
                            {"size", Vector(FieldArea::size)},
                            {"screen_size", Vector(FieldArea::screen_size)}};
    else
        out["fieldArea"] = nullptr;
    out["edges"] = DumpEdges();
    return out;
}

std::string CameraDumps::State() {
    const GameCamera* camera = GameCamera::main.Get();
    // No camera counts as "still", so waiting for the end of a movement does not hang on a scene
    // without one.
    return camera && camera->animate ? "moving" : "still";
}
