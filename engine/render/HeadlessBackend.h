#pragma once

#include "engine/render/DrawList.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The backend with no display: it draws nothing and keeps what each frame drew, for
/// tests and dumps. The frame's own list is DrawList::Items(); this keeps copies of the
/// last `keepFrames` frames (none unless asked, as copying costs time) and describes items
/// as text and JSON, procedural sprites with their catalogue description.
class HeadlessBackend {
public:
    /// Keeps copies of the last `keepFrames` frames (0: none). Installs the render system.
    static void Install(int keepFrames = 0);
    /// Oldest first; at most `keepFrames` lists.
    static const std::vector<std::vector<DrawItem>>& History();
    /// Items of the current draw list made by objects with this exact name. Valid for the frame.
    static std::vector<const DrawItem*> FindByObject(std::string_view objectName);

    /// One line: kind, object, sprite or text, position, colour, sorting.
    static std::string Describe(const DrawItem& item);
    /// The current draw list as one line of JSON:
    /// {"screen":[w,h],"clear":"#rrggbbaa","items":[{"kind":..,"object":..,...}]}.
    static std::string ToJson();
    static const char* KindName(DrawKind kind);
};

} // namespace engine
