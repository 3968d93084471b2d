/*
 * Installs the scene files from the parent of the resources folder, when that folder is known.
 */
#include "app/Demo/DemoScenes.h"

#include "engine/Resources.h"
#include "engine/SceneFiles.h"

#include <filesystem>

void DemoScenes::Register() {
    const std::filesystem::path resources = engine::Resources::Folder();
    if (!resources.empty())
        engine::SceneFiles::Install(resources.parent_path());
}
