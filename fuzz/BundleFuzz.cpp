// Fuzzes the asset bundle reader: bundle text into named prototypes, their copies, unloading.
//
// No text may crash, hang or leak, and every problem must be a JsonError. A bundle that reads
// has lower-case, unique asset names that all load; a copy of each asset writes exactly as
// the asset does; unloading with objects leaves no asset.

#include "engine/base/JsonMapper.h"
#include "engine/base/PathPart.h"
#include "engine/data/AssetBundle.h"
#include "engine/data/Instantiate.h"
#include "engine/data/ObjectWriter.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/runtime/Ref.h"

#include "FuzzProbe.h"
#include "FuzzSupport.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<engine::AssetBundle> bundle;
    try {
        bundle = engine::AssetBundle::Read(text, "fuzz.bundle");
    } catch (const engine::JsonError&) {
        return 0;
    }
    if (!engine::IsSinglePathComponent(bundle->name()))
        fuzz::Fail("a bundle name that is not one path component was accepted", bundle->name());

    const std::vector<std::string> names = bundle->GetAllAssetNames();
    std::vector<engine::Ref<engine::GameObject>> prototypes;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        for (char c : name)
            if (std::isupper(static_cast<unsigned char>(c)))
                fuzz::Fail("an asset name is not lower case", name);
        for (std::size_t j = 0; j < i; ++j)
            if (names[j] == name)
                fuzz::Fail("two assets share a name", name);
        engine::GameObject* asset = bundle->LoadAsset(name);
        if (!asset)
            fuzz::Fail("a listed asset does not load", name);
        prototypes.emplace_back(asset);
        const std::unique_ptr<engine::GameObject> copy = engine::CopyTree(*asset);
        LayOut(*asset);
        LayOut(*copy);
        if (engine::ObjectWriter::WriteText(*copy) != engine::ObjectWriter::WriteText(*asset))
            fuzz::Fail("a copy differs from its asset", name);
    }

    bundle->Unload(true);
    for (const auto& p : prototypes)
        if (p.IsValid())
            fuzz::Fail("an asset outlived Unload(true)", p->GetName());
    if (!bundle->GetAllAssetNames().empty())
        fuzz::Fail("an unloaded bundle still lists assets", std::string(text));
    engine::Lifecycle::FreeGraveyard();
    return 0;
}
