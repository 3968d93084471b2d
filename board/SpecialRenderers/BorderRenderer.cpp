/*
 * Turns two lists of cells into one mesh of wall bars and puts it on the object's MeshFilter.
 * Rebuild gets an emptied mesh from PrepareMesh, has BorderMeshBuilder fill it from the lists and
 * the settings packed by Style, then passes on mesh, material and sorting. The ResetBorder
 * overloads edit a list and take the same route, while Clear stops at the empty mesh. Writing to a
 * public field alone leaves the mesh as it was until the next Rebuild.
 */
#include "board/SpecialRenderers/BorderRenderer.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/MaterialCodec.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include "board/SpecialRenderers/RectField.h"
#include "core/Assistants/GameCore/SortingLayerAndOrderCodec.h"
#include "core/Assistants/GameCore/int2Codec.h"
#include "core/Assistants/Project.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

using Tavrik::GameCore::int2;

ENGINE_REGISTER(BorderRenderer) {
    // The mesh is not registered, since it can be made again from these fields.
    type.Field("material", &BorderRenderer::material)
        .Field("sorting", &BorderRenderer::sorting)
        .Field("verticalBorders", &BorderRenderer::verticalBorders)
        .Field("horizontalBorders", &BorderRenderer::horizontalBorders)
        .Field("vBorderOffset", &BorderRenderer::vBorderOffset)
        .Field("vBorderScale", &BorderRenderer::vBorderScale)
        .Field("hBorderOffset", &BorderRenderer::hBorderOffset)
        .Field("hBorderScale", &BorderRenderer::hBorderScale)
        .Field("corners", &BorderRenderer::corners)
        .Field("cornerOffset", &BorderRenderer::cornerOffset)
        .Field("cornerScale", &BorderRenderer::cornerScale);
    RectField::Add(type, "vB", &BorderRenderer::vB);
    RectField::Add(type, "hB", &BorderRenderer::hB);
    RectField::Add(type, "cR", &BorderRenderer::cR);
}

// A setting added to WallBarStyle must be copied here too, or the builder keeps seeing the style's
// default.
WallBarStyle BorderRenderer::Style() const {
    WallBarStyle style;
    style.vBorderOffset = vBorderOffset;
    style.vBorderScale = vBorderScale;
    style.hBorderOffset = hBorderOffset;
    style.hBorderScale = hBorderScale;
    style.corners = corners;
    style.cornerOffset = cornerOffset;
    style.cornerScale = cornerScale;
    style.vB = vB;
    style.hB = hB;
    style.cR = cR;
    return style;
}

// The lists come by value, so passing this object's own lists works: they are copied before being
// overwritten.
void BorderRenderer::Rebuild(std::vector<int2> vertical, std::vector<int2> horizontal) {
    verticalBorders = std::move(vertical);
    horizontalBorders = std::move(horizontal);
    Rebuild();
}

void BorderRenderer::Rebuild() {
    PrepareMesh();
    const Project* project = Project::main.Get();
    const float s = project ? project->slot_offset : Project::kDefaultSlotOffset;
    BorderMeshBuilder::Build(verticalBorders, horizontalBorders, s, Style(), *ownMesh);
    // The builder writes no normals, so they are derived here, once positions and triangles are in
    // place.
    ownMesh->RecalculateNormals();
    GetComponent<engine::MeshFilter>()->mesh = ownMesh;
    engine::MeshRenderer* renderer = GetComponent<engine::MeshRenderer>();
    renderer->material = material;
    renderer->SetSortingLayerID(sorting.layerID);
    renderer->sortingOrder = sorting.order;
}

// Only the first match goes. For a cell in both lists, one call takes the vertical bar and a
// second call the horizontal one.
void BorderRenderer::ResetBorder(int2 position) {
    for (std::vector<int2>* list : {&verticalBorders, &horizontalBorders}) {
        const auto it = std::find(list->begin(), list->end(), position);
        if (it != list->end()) {
            list->erase(it);
            Rebuild();
            return;
        }
    }
}

void BorderRenderer::ResetBorder(int2 position, bool vertical) {
    std::vector<int2>& list = vertical ? verticalBorders : horizontalBorders;
    const auto it = std::find(list.begin(), list.end(), position);
    if (it == list.end())
        return;
    list.erase(it);
    Rebuild();
}

void BorderRenderer::Clear() {
    verticalBorders.clear();
    horizontalBorders.clear();
    PrepareMesh();
    GetComponent<engine::MeshFilter>()->mesh = ownMesh;
}

void BorderRenderer::PrepareMesh() {
    // Rebuild and Clear use the component pointers without a further test, so this check has to
    // run before them.
    if (!GetComponent<engine::MeshFilter>() || !GetComponent<engine::MeshRenderer>())
        throw std::logic_error("BorderRenderer on '" + gameObject().GetName() +
                               "' needs a MeshFilter and a MeshRenderer on its object");
    if (!ownMesh)
        ownMesh = std::make_shared<engine::Mesh>();
    ownMesh->name = gameObject().GetName() + "_BRMesh";
    // The same mesh object is emptied and reused, so a pointer taken from mesh() stays current
    // after a rebuild.
    ownMesh->Clear();
}
