/*
 * Registers MeshFilter without data fields, so code has to assign its mesh.
 */
#include "engine/render/MeshFilter.h"

#include "engine/render/Mesh.h"

namespace engine {

ENGINE_REGISTER(MeshFilter) {}

} // namespace engine
