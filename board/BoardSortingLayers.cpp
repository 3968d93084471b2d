#include "board/BoardSortingLayers.h"

#include "engine/render/SortingLayers.h"

void BoardSortingLayers::Register() {
    for (const std::string_view name : all)
        engine::SortingLayers::Add(name);
}

namespace {

// Before any template is read: templates name these layers.
[[maybe_unused]] const bool registered = (BoardSortingLayers::Register(), true);

} // namespace
