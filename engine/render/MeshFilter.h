#pragma once

#include "engine/runtime/Component.h"

#include <memory>

namespace engine {

class Mesh;

/// Holds the mesh that the object's MeshRenderer draws. The mesh is shared: copies of the
/// object (Instantiate) point at the same mesh, as the original's shared mesh does.
class MeshFilter : public Component {
    ENGINE_OBJECT(MeshFilter, Component)

public:
    std::shared_ptr<Mesh> mesh; // null: nothing to draw
};

} // namespace engine
