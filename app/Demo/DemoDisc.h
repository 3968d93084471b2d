#pragma once

#include "engine/runtime/Behaviour.h"

/// Fills the MeshFilter on its object with a disc when it wakes: a triangle fan with a pale
/// centre and a rim of `segments` vertices running through every hue. A mesh is not a field
/// that data can hold, so the scene file gives the size and this builds the mesh.
class DemoDisc : public engine::Behaviour {
    ENGINE_OBJECT(DemoDisc, engine::Behaviour)

public:
    float radius = 0.85f; // world units
    int segments = 36;    // rim vertices, at least 3

    /// Sets the MeshFilter's mesh (no MeshFilter on the object: nothing to fill).
    void Awake() override;
};
