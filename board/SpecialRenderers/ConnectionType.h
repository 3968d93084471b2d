#pragma once

#include "engine/base/EnumTable.h"

/// How a connection line draws its points: one thick polyline, a link between each point and
/// the one before it, or a link per pair of points (0-1, 2-3, ...).
enum class ConnectionType { Thread = 0, Chain = 1, Brick = 2 };

inline constexpr engine::EnumName<ConnectionType> kConnectionTypeNames[] = {
    {ConnectionType::Thread, "Thread"}, {ConnectionType::Chain, "Chain"}, {ConnectionType::Brick, "Brick"}};
inline constexpr engine::EnumTable<ConnectionType> kConnectionTypeTable{"ConnectionType", kConnectionTypeNames};
constexpr const engine::EnumTable<ConnectionType>& EnumTableOf(ConnectionType) { return kConnectionTypeTable; }
