/*
 * Runs a request's stored work once and keeps the resulting bundle only when the work left no
 * error text.
 */
#include "engine/data/AssetBundleRequest.h"

#include "engine/data/AssetBundle.h"

namespace engine {

AssetBundleRequest::AssetBundleRequest(std::function<std::shared_ptr<AssetBundle>(std::string& error)> work)
    : load(std::move(work)) {}

void AssetBundleRequest::Complete() {
    if (done)
        return;
    bundle = load(errorText);
    if (!errorText.empty())
        bundle.reset();
    // Releases whatever the work captured.
    load = nullptr;
    done = true;
}

} // namespace engine
