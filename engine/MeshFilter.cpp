/*
 * Registers the mesh filter type for reflection, without any fields.
 */
#include "engine/MeshFilter.h"

#include "engine/Mesh.h"

namespace engine {

ENGINE_REGISTER(MeshFilter) {}

} // namespace engine
