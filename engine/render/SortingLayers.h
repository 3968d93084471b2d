#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The project's sorting layers, back to front. Each has a name and a stable id; "Default"
/// has id 0 and comes first. The game registers its layers ("Chips", "UI", ...) by name;
/// a renderer on a later layer draws over one on an earlier layer whatever their orders.
class SortingLayers {
public:
    static constexpr int DefaultId = 0;

    /// Appends a layer in front of every existing one and returns its id; a name that is
    /// already registered keeps its place and id. The empty name is refused (-1).
    static int Add(std::string_view name);
    /// The id of the layer with this exact name; -1 when none.
    static int IdOf(std::string_view name);
    /// The name of a layer id; "" when unknown. Valid until the next Add.
    static const std::string& NameOf(int id);
    /// The layer's position back to front (Default is 0 until layers are put behind it).
    /// Unknown ids sort as Default, as the original engine treats a deleted layer.
    static int ValueOf(int id);
    static bool IsValid(int id);
    /// Names back to front.
    static std::vector<std::string> Names();
    /// Inserts a layer behind every other one (for layers drawn under Default); returns its id.
    static int AddBack(std::string_view name);
    /// Only "Default" again (tests).
    static void Reset();
};

} // namespace engine
