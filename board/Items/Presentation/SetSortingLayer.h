#pragma once

#include "engine/base/EnumTable.h"
#include "engine/runtime/Behaviour.h"

#include "core/Assistants/GameCore/SortingLayerAndOrder.h"

/// Puts one renderer of its object on a sorting layer and order.
class SetSortingLayer : public engine::Behaviour {
    ENGINE_OBJECT(SetSortingLayer, engine::Behaviour)

public:
    /// Which renderer: the object's renderer, its particle system, its trail or its sprite.
    enum class SortingLayerType { Mesh, Particle, Trail, Sprite };

    SetSortingLayer() = default;

    SortingLayerType type = SortingLayerType::Mesh; // data: "sortingLayerType"
    Tavrik::GameCore::SortingLayerAndOrder sorting;

    void Start() override;
    /// Applies `sorting` to the renderer `type` names; nothing when the object has none.
    void Refresh();
};

inline constexpr engine::EnumName<SetSortingLayer::SortingLayerType> kSortingLayerTypeNames[] = {
    {SetSortingLayer::SortingLayerType::Mesh, "Mesh"},
    {SetSortingLayer::SortingLayerType::Particle, "Particle"},
    {SetSortingLayer::SortingLayerType::Trail, "Trail"},
    {SetSortingLayer::SortingLayerType::Sprite, "Sprite"},
};
inline constexpr engine::EnumTable<SetSortingLayer::SortingLayerType> kSortingLayerTypeTable{
    "SetSortingLayer.SortingLayerType", kSortingLayerTypeNames};
constexpr const engine::EnumTable<SetSortingLayer::SortingLayerType>& EnumTableOf(SetSortingLayer::SortingLayerType) {
    return kSortingLayerTypeTable;
}
