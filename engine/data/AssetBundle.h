#pragma once

#include "engine/runtime/GameObject.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetBundleRequest;
class PrefabSet;

/// Named prototypes from one bundle file, our own data-only format (docs/object-format.md):
/// {"bundle": "<name>", "assets": {"<asset>": <object>, ...}}. Asset names are lower case.
/// The bundle owns its prototypes; they are inert, and {"prefab": ...} in them names another
/// asset of the same bundle. Loading a file that is already loaded gives another,
/// independent bundle.
class AssetBundle {
public:
    /// The bundle in `path`; null, with the reason in the log, when the file is missing,
    /// unreadable or broken.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path);
    /// The bundle `folder`/`bundleName`, where the name comes from data: a name that is not
    /// a single path component ("a/b", "..") is refused with an error in the log (null).
    static std::shared_ptr<AssetBundle> LoadFromFolder(const std::filesystem::path& folder,
                                                       std::string_view bundleName);
    /// Loads `path` in the background: done at the start of a later frame (never inside this
    /// call), with the bundle or an error text. A routine can `co_yield` the request.
    static std::shared_ptr<AssetBundleRequest> LoadFromFileAsync(const std::filesystem::path& path);
    /// The web-request path: `url` is "file://<path>" or a plain path (the bundles are local);
    /// other schemes fail. Done at the start of a later frame, with the bundle or an error text.
    static std::shared_ptr<AssetBundleRequest> WebRequest(std::string url);
    /// Reads bundle text; `file` names it in errors. Throws JsonError.
    static std::shared_ptr<AssetBundle> Read(std::string_view text, const std::string& file);

    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    /// The name the file gives the bundle.
    const std::string& name() const { return bundleName; }

    /// The prototype of the asset (the name is matched in lower case); null when there is no
    /// such asset or the bundle is unloaded. Instantiate it to use it.
    GameObject* LoadAsset(std::string_view assetName);
    /// The asset's root `T` component; null when there is none.
    template <class T>
    T* LoadAsset(std::string_view assetName) {
        GameObject* asset = LoadAsset(assetName);
        return asset ? asset->GetComponent<T>() : nullptr;
    }
    /// Every asset name, lower case, in file order; empty once unloaded.
    std::vector<std::string> GetAllAssetNames() const;

    /// The bundle stops serving assets. With `unloadAllLoadedObjects` its prototypes are
    /// destroyed too (references to them read null); copies made from them are never touched.
    /// Without it the prototypes live as long as this object.
    void Unload(bool unloadAllLoadedObjects);
    bool IsUnloaded() const { return unloaded; }

private:
    AssetBundle();

    std::string bundleName;
    std::unique_ptr<PrefabSet> assets;
    bool unloaded = false;
};

} // namespace engine
