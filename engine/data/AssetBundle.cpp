/*
 * Builds asset bundles from JSON text and serves their objects by name until the bundle is
 * unloaded. Read does the real work: it checks the document, registers one reader per asset and
 * loads them all before returning. The synchronous loaders log a failure and return null, while
 * the asynchronous ones wrap the same file reading in a request. Those requests wait in one shared
 * queue, which a frame hook empties of those made in earlier frames.
 */
#include "engine/data/AssetBundle.h"

#include "engine/base/FileSystem.h"
#include "engine/base/JsonMapper.h"
#include "engine/base/Log.h"
#include "engine/base/PathPart.h"
#include "engine/data/AssetBundleRequest.h"
#include "engine/data/ObjectReader.h"
#include "engine/data/PrefabSet.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Requests end at the platform-events step of a frame after the one that made them.
struct Queued {
    // The queue does not keep a request alive: one that every holder has let go of is dropped
    // without being completed.
    std::weak_ptr<AssetBundleRequest> request;
    int frame;
};

std::vector<Queued>& Queue() {
    static std::vector<Queued> queue;
    return queue;
}

void DeliverDue() {
    const int now = Time::frameCount();
    std::vector<Queued> due;
    std::vector<Queued>& queue = Queue();
    for (auto it = queue.begin(); it != queue.end();) {
        // The comparison is strict: a request made in frame 10 stays queued for the rest of that
        // frame and is due from frame 11 on.
        if (it->frame < now) {
            due.push_back(std::move(*it));
            it = queue.erase(it);
        } else {
            ++it;
        }
    }
    // Requests complete only after the due ones have left the queue. If completing one enqueued
    // another, the push into the vector could invalidate the iterators of the loop above.
    for (Queued& q : due)
        if (auto request = q.request.lock())
            request->Complete();
}

std::shared_ptr<AssetBundleRequest> Enqueue(std::function<std::shared_ptr<AssetBundle>(std::string&)> work) {
    // The static makes the first request register the hook, and later ones reuse it; a second
    // registration would run DeliverDue twice per frame.
    [[maybe_unused]] static const int hook = Runtime::AddPhaseHook(FramePhase::PlatformEvents, &DeliverDue);
    auto request = std::make_shared<AssetBundleRequest>(std::move(work));
    Queue().push_back({request, Time::frameCount()});
    return request;
}

// The bundle at `path`, or the reason there is none.
std::shared_ptr<AssetBundle> ReadFile(const fs::path& path, std::string& error) {
    // Read throws on bad content, so exceptions are turned into text here. Whenever null is
    // returned, `error` has been set.
    try {
        const std::optional<std::string> text = FileSystem::ReadIfExists(path);
        if (!text) {
            error = path.string() + ": the bundle file does not exist";
            return nullptr;
        }
        return AssetBundle::Read(*text, path.string());
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

} // namespace

AssetBundle::AssetBundle() : assets(std::make_unique<PrefabSet>(true)) {}

AssetBundle::~AssetBundle() = default;

// Any fault in the content throws, so a caller gets either a whole bundle or none.
std::shared_ptr<AssetBundle> AssetBundle::Read(std::string_view text, const std::string& file) {
    const nlohmann::ordered_json document = JsonMapper::Parse(text, file, ObjectReader::kMaxJsonDepth);
    const JsonMapper root(document, file);
    if (!root.IsObject())
        root.Fail("expected a bundle {\"bundle\": ..., \"assets\": {...}}");
    for (const std::string& key : root.Keys())
        if (key != "bundle" && key != "assets")
            root[key].Fail("unknown key " + QuoteForLog(key) + " in a bundle");

    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    const JsonMapper nameValue = root["bundle"];
    bundle->bundleName = nameValue.AsString();
    // The name is what the game files the bundle under: it must be usable as one path part.
    if (const char* problem = PathComponentProblem(bundle->bundleName))
        nameValue.Fail("the bundle name " + QuoteForLog(bundle->bundleName) + " is refused: " + problem);

    const JsonMapper assets = root["assets"];
    if (!assets.IsObject())
        assets.Fail("expected an object: asset name to object");
    for (const std::string& key : assets.Keys()) {
        const JsonMapper asset = assets[key];
        if (key.empty())
            asset.Fail("an asset name cannot be empty");
        if (bundle->assets->Contains(key))
            asset.Fail("two assets are named " + QuoteForLog(key) + " in lower case");
        // The reader runs after this iteration, when `asset` is gone. It therefore captures the
        // address of the JSON value, which belongs to `document`, with copies of the names, and
        // builds a new mapper from them.
        const nlohmann::ordered_json* value = &asset.Json();
        const std::string pointer = asset.Pointer();
        // Read below, while the document lives.
        bundle->assets->Add(key, file, [value, file, pointer, key](ObjectReader& reader) {
            return reader.ReadObject(JsonMapper(*value, file, pointer), key);
        });
    }
    // This must run before the return: the readers point into `document`, which is destroyed when
    // the function ends.
    bundle->assets->LoadAll();
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const fs::path& path) {
    std::string error;
    std::shared_ptr<AssetBundle> bundle = ReadFile(path, error);
    if (!bundle)
        Log::Error(error);
    return bundle;
}

// When JoinPathPart gives no path, the result is null and no file is tried.
std::shared_ptr<AssetBundle> AssetBundle::LoadFromFolder(const fs::path& folder, std::string_view bundleName) {
    const std::optional<fs::path> path = JoinPathPart(folder, bundleName, "bundle");
    return path ? LoadFromFile(*path) : nullptr;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadFromFileAsync(const fs::path& path) {
    // The path is captured by value because the work can run after the caller's own path is gone.
    // A failure goes into the request's error text and is not logged here.
    return Enqueue([path](std::string& error) { return ReadFile(path, error); });
}

std::shared_ptr<AssetBundleRequest> AssetBundle::WebRequest(std::string url) {
    return Enqueue([url](std::string& error) -> std::shared_ptr<AssetBundle> {
        constexpr std::string_view fileScheme = "file://";
        std::string_view rest = url;
        if (rest.substr(0, fileScheme.size()) == fileScheme)
            rest.remove_prefix(fileScheme.size());
        else if (rest.find("://") != std::string_view::npos) {
            error =
                "Cannot connect to destination host: only local bundles (file://) are served, not " + QuoteForLog(url);
            return nullptr;
        }
        return ReadFile(fs::path(std::string(rest)), error);
    });
}

GameObject* AssetBundle::LoadAsset(std::string_view assetName) {
    // After Unload nothing is handed out, even when the loaded objects were left in place.
    if (unloaded)
        return nullptr;
    return assets->Find(assetName);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    if (unloaded)
        return {};
    return assets->Names();
}

// With false the loaded objects are not destroyed, but this bundle no longer gives access to them.
// A later call with true still destroys them, since the flag is not checked here.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    unloaded = true;
    if (unloadAllLoadedObjects)
        assets->DestroyAll();
}

} // namespace engine
