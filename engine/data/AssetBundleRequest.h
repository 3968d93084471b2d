#pragma once

#include "engine/runtime/Routine.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class AssetBundle;

/// A bundle being loaded in the background (`AssetBundle::LoadFromFileAsync`, `WebRequest`).
/// It ends at the start of a later frame, never inside the call that asked; routines wait for
/// it with `co_yield request;`.
class AssetBundleRequest final : public AsyncOperation {
public:
    bool IsDone() const override { return done; }
    bool isDone() const { return done; }
    /// The bundle once done; null before that and after a failure.
    const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle; }
    /// Why the load failed, once done; empty on success.
    const std::string& error() const { return errorText; }

    /// Engine-internal: made by AssetBundle with the work to run when it is due.
    explicit AssetBundleRequest(std::function<std::shared_ptr<AssetBundle>(std::string& error)> work);
    /// Engine-internal: runs the work and ends the request.
    void Complete();

private:
    std::function<std::shared_ptr<AssetBundle>(std::string& error)> load;
    std::shared_ptr<AssetBundle> bundle;
    std::string errorText;
    bool done = false;
};

} // namespace engine
