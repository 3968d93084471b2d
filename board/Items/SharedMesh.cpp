/*
 * Keeps one live mesh per SharedMesh object and a program-wide list of those objects. The first
 * Emit copies the template, places it and fills it with cells; later calls return that copy until
 * its weak handle reads null, and then a new copy is made.
 */
#include "board/Items/SharedMesh.h"

#include "engine/base/Log.h"
#include "engine/runtime/Transform.h"

#include "board/Items/FieldAssistant.h"
#include "board/SpecialRenderers/SlotRenderer.h"
#include "core/Assistants/GameCore/Content.h"

#include <stdexcept>
#include <utility>

SharedMesh::SharedMesh(std::string name) : meshName(std::move(name)) { Registry().push_back(this); }

std::vector<const SharedMesh*>& SharedMesh::Registry() {
    // Built on the first call, so static SharedMesh objects in different source files can register
    // in whatever order those files are initialised.
    static std::vector<const SharedMesh*> meshes;
    return meshes;
}

const std::vector<const SharedMesh*>& SharedMesh::All() { return Registry(); }

SlotRenderer* SharedMesh::Get() const { return renderer.Get(); }

SlotRenderer* SharedMesh::Emit(const SlotRenderer* reference, bool resetLocal,
                               const std::function<std::vector<int2>()>& cells) {
    if (SlotRenderer* live = renderer.Get())
        return live;
    if (!reference)
        return nullptr;
    SlotRenderer* copy = nullptr;
    try {
        copy = Content::Emit<SlotRenderer>(reference);
    } catch (const std::invalid_argument& error) {
        engine::Log::Error("SharedMesh " + meshName + ": " + error.what());
        return nullptr;
    }
    if (!copy)
        return nullptr;
    const FieldAssistant* field = FieldAssistant::main.Get();
    if (engine::Transform* folder = field ? field->sceneFolder.Get() : nullptr) {
        copy->transform().SetParent(folder, !resetLocal);
        if (resetLocal)
            copy->transform().ResetLocal();
    }
    // The handle is stored before cells() and Rebuild run, so an Emit reached from either returns
    // this copy instead of making a second one.
    renderer = engine::Ref<SlotRenderer>(*copy);
    copy->Rebuild(cells ? cells() : std::vector<int2>{});
    return copy;
}

void SharedMesh::Rebuild(std::vector<int2> cells) {
    if (SlotRenderer* live = renderer.Get())
        live->Rebuild(std::move(cells));
}

std::vector<SharedMesh::int2> SharedMesh::Cells() const {
    const SlotRenderer* live = renderer.Get();
    return live ? live->slots : std::vector<int2>{};
}
