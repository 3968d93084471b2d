#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace engine {

class GameObject;
class Scene;

/// Writes live or inert objects in the object format (docs/object-format.md), for dumps and
/// checks: every key, every serialized field, the rotation as an [x, y, z, w] quaternion.
/// What data can name reads back: references inside the written tree as {"path"}, to prefab
/// prototypes as {"prefab"}, to other scene objects as {"scene"}; a target that data cannot
/// name (a detached object, a bundle asset) is written {"object": "<name>"}, for dumps only.
class ObjectWriter {
public:
    static nlohmann::ordered_json Write(const GameObject& object);
    /// {"roots": [...]}.
    static nlohmann::ordered_json WriteScene(const Scene& scene);
    /// `Write` as JSON text; `indent` < 0 gives one line.
    static std::string WriteText(const GameObject& object, int indent = -1);
};

} // namespace engine
