#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The project's layer table: 32 layers, some named. Object data may give a layer by name
/// or number; physics masks and ray casts read the same table.
class Layers {
public:
    static constexpr int Count = 32;
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Water = 4;
    static constexpr int UI = 5;

    /// The layer with this exact name; -1 when no layer has it (the empty name included).
    static int NameToLayer(std::string_view name);
    /// The name of a layer; "" for an unnamed or out-of-range layer. Valid until the name changes.
    static const std::string& LayerToName(int layer);

    /// Names (or, with "", unnames) a layer. False, and nothing changes, for a layer outside
    /// 0..31 or a name that another layer already has.
    static bool SetLayerName(int layer, std::string name);
    /// Back to the built-in names only.
    static void ResetNames();
};

} // namespace engine
