/*
 * Turns the stored cells and frame settings into one mesh and puts it on the object's filter.
 * Rebuild and Clear both begin with PrepareMesh, which checks the components and empties the mesh
 * this object keeps, and both pass it on through HandOver. Rebuild fills the mesh between those
 * two steps and afterwards sets up the renderer. The settings are read afresh on every rebuild, so
 * a changed field shows after the next one.
 */
#include "board/SpecialRenderers/SlotRenderer.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/MaterialCodec.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include "board/SpecialRenderers/RectField.h"
#include "core/Assistants/GameCore/SortingLayerAndOrderCodec.h"
#include "core/Assistants/GameCore/int2Codec.h"
#include "core/Assistants/Project.h"

#include <stdexcept>
#include <utility>

ENGINE_REGISTER(SlotRenderer) {
    type.Field("material", &SlotRenderer::material)
        .Field("rewriteMaterial", &SlotRenderer::rewriteMaterial)
        .Field("sorting", &SlotRenderer::sorting)
        .Field("slots", &SlotRenderer::slots)
        .Field("offsetLeft", &SlotRenderer::offsetLeft)
        .Field("offsetRight", &SlotRenderer::offsetRight)
        .Field("offsetTop", &SlotRenderer::offsetTop)
        .Field("offsetBottom", &SlotRenderer::offsetBottom)
        .Field("sizeLeft", &SlotRenderer::sizeLeft)
        .Field("sizeRight", &SlotRenderer::sizeRight)
        .Field("sizeTop", &SlotRenderer::sizeTop)
        .Field("sizeBottom", &SlotRenderer::sizeBottom);
    RectField::Add(type, "oTL", &SlotRenderer::oTL);
    RectField::Add(type, "oTR", &SlotRenderer::oTR);
    RectField::Add(type, "oBL", &SlotRenderer::oBL);
    RectField::Add(type, "oBR", &SlotRenderer::oBR);
    RectField::Add(type, "iTL", &SlotRenderer::iTL);
    RectField::Add(type, "iTR", &SlotRenderer::iTR);
    RectField::Add(type, "iBL", &SlotRenderer::iBL);
    RectField::Add(type, "iBR", &SlotRenderer::iBR);
    RectField::Add(type, "BL", &SlotRenderer::BL);
    RectField::Add(type, "BR", &SlotRenderer::BR);
    RectField::Add(type, "BB", &SlotRenderer::BB);
    RectField::Add(type, "BT", &SlotRenderer::BT);
}

SlotFrame SlotRenderer::Frame() const {
    SlotFrame f;
    f.offsetLeft = offsetLeft;
    f.offsetRight = offsetRight;
    f.offsetTop = offsetTop;
    f.offsetBottom = offsetBottom;
    f.sizeLeft = sizeLeft;
    f.sizeRight = sizeRight;
    f.sizeTop = sizeTop;
    f.sizeBottom = sizeBottom;
    f.oTL = oTL;
    f.oTR = oTR;
    f.oBL = oBL;
    f.oBR = oBR;
    f.iTL = iTL;
    f.iTR = iTR;
    f.iBL = iBL;
    f.iBR = iBR;
    f.BL = BL;
    f.BR = BR;
    f.BB = BB;
    f.BT = BT;
    return f;
}

// The list comes by value, so a caller may even pass this object's own `slots`: the copy exists
// before the member is replaced.
void SlotRenderer::Rebuild(std::vector<Tavrik::GameCore::int2> cells) {
    slots = std::move(cells);
    Rebuild();
}

void SlotRenderer::Rebuild() {
    // Must come first: it throws when a component is absent, which is why the renderer below and
    // the filter in HandOver are used without a null check.
    PrepareMesh();
    const Project* project = Project::main.Get();
    const float s = project ? project->slot_offset : Project::kDefaultSlotOffset;
    SlotMeshBuilder::Build(slots, s, Frame(), *ownMesh);
    // Normals are derived from the finished triangles, so this has to follow Build, which leaves
    // that array empty.
    ownMesh->RecalculateNormals();
    HandOver();
    engine::MeshRenderer* renderer = GetComponent<engine::MeshRenderer>();
    // Without the flag the renderer keeps whatever material it already has.
    if (rewriteMaterial)
        renderer->material = material;
    renderer->SetSortingLayerID(sorting.layerID);
    renderer->sortingOrder = sorting.order;
}

void SlotRenderer::Clear() {
    slots.clear();
    // PrepareMesh already leaves the mesh empty, so no build is needed; sorting and material stay
    // as they were.
    PrepareMesh();
    HandOver();
}

// Checks the object's parts, makes the mesh on first use and empties it under the object's name.
void SlotRenderer::PrepareMesh() {
    if (!GetComponent<engine::MeshFilter>() || !GetComponent<engine::MeshRenderer>())
        throw std::logic_error("SlotRenderer on '" + gameObject().GetName() +
                               "' needs a MeshFilter and a MeshRenderer on its object");
    // Later rebuilds refill the same mesh object, so a pointer taken from mesh() keeps showing the
    // current cells.
    if (!ownMesh)
        ownMesh = std::make_shared<engine::Mesh>();
    ownMesh->name = gameObject().GetName() + "_SRMesh";
    ownMesh->Clear();
}

void SlotRenderer::HandOver() { GetComponent<engine::MeshFilter>()->mesh = ownMesh; }
