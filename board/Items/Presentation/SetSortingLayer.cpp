/*
 * Picks one component by the authored `type` and writes the layer and order to it through the
 * common renderer base. Start applies the settings once, so code that changes `type` or `sorting`
 * afterwards has to call Refresh for the change to show.
 */
#include "board/Items/Presentation/SetSortingLayer.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

#include "core/Assistants/GameCore/SortingLayerAndOrderCodec.h"

// "type" names the component in the object format, so the field is written "sortingLayerType".
ENGINE_REGISTER(SetSortingLayer) {
    type.Field("sortingLayerType", &SetSortingLayer::type).Field("sorting", &SetSortingLayer::sorting);
}

void SetSortingLayer::Start() { Refresh(); }

void SetSortingLayer::Refresh() {
    engine::Renderer* renderer = nullptr;
    switch (type) {
    case SortingLayerType::Mesh:
        // Asks for the base type, where the other cases each name one concrete kind.
        renderer = GetComponent<engine::Renderer>();
        break;
    case SortingLayerType::Particle:
        renderer = GetComponent<engine::ParticleSystem>();
        break;
    case SortingLayerType::Trail:
        renderer = GetComponent<engine::TrailRenderer>();
        break;
    case SortingLayerType::Sprite:
        renderer = GetComponent<engine::SpriteRenderer>();
        break;
    }
    if (!renderer)
        return;
    renderer->SetSortingLayerID(sorting.layerID);
    renderer->sortingOrder = sorting.order;
}
