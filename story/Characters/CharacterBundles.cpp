/*
 * Finds or makes a story character for the controller, in a routine that reports through the
 * shared `result`. It tries a live object already in `CharactersOnScene`, then a bundle still held
 * in `LoadedBundles`, then the bundle file on disk. Only the Android request makes it wait for
 * later frames. `done` is set on every way out, after `character`, so a caller can poll it and
 * then read the outcome.
 */
#include "story/Characters/CharacterBundles.h"

#include "engine/base/Log.h"
#include "engine/base/PathPart.h"
#include "engine/base/TextCase.h"
#include "engine/data/AssetBundle.h"
#include "engine/data/AssetBundleRequest.h"
#include "engine/data/Instantiate.h"
#include "engine/data/StreamingAssets.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformKind.h"
#include "engine/runtime/GameObject.h"

#include "story/Controller/GameFlowManager.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

bool SameName(std::string_view a, std::string_view b) { return engine::LowerCase(a) == engine::LowerCase(b); }

} // namespace

std::optional<std::filesystem::path> CharacterBundles::CharacterPath2(std::string_view characterName) {
    const std::filesystem::path folder = engine::StreamingAssets::streamingAssetsPath() /
                                         std::string(engine::PlatformFolderName(engine::Application::platform())) /
                                         "characters";
    return engine::JoinPathPart(folder, engine::LowerCase(characterName), "character");
}

// A destroyed entry gives null from `Get` and is passed over, so the list need not be swept before
// a call. The first match in list order wins.
engine::GameObject* CharacterBundles::GetCharacter(GameFlowManager& owner, std::string_view characterName) {
    for (const engine::Ref<engine::GameObject>& listed : owner.CharactersOnScene)
        if (engine::GameObject* go = listed.Get(); go && SameName(go->GetName(), characterName))
            return go;
    return nullptr;
}

// Owner and names come by value because the routine may be suspended over many frames, long after
// the caller's arguments are gone.
engine::Routine CharacterBundles::CreateCaracter(engine::Ref<GameFlowManager> owner, std::string characterName,
                                                 std::string /*LocatorName*/, std::shared_ptr<Made> result) {
    GameFlowManager* flow = owner.Get();
    if (!flow) {
        result->done = true;
        co_return;
    }
    std::erase_if(flow->CharactersOnScene, [](const engine::Ref<engine::GameObject>& ref) { return !ref.IsValid(); });
    if (engine::GameObject* listed = GetCharacter(*flow, characterName)) {
        // The match ignores case, so an object listed as "anna" and asked for as "Anna" takes the
        // new spelling. `CharacterController::ShowCallout` compares names exactly and depends on
        // it.
        listed->SetName(characterName);
        result->character = engine::Ref<engine::GameObject>(listed);
        result->progress = 1.0f;
        result->done = true;
        co_return;
    }
    const std::string assetName = engine::LowerCase(characterName);
    std::shared_ptr<engine::AssetBundle> bundle;
    // An entry that is null or already unloaded does not count; the bundle is loaded again and
    // replaces it below.
    if (auto kept = flow->LoadedBundles.find(assetName);
        kept != flow->LoadedBundles.end() && kept->second && !kept->second->IsUnloaded())
        bundle = kept->second;
    // An empty `file` means either that a kept bundle will do or that the name was refused. In the
    // second case nothing is loaded and the run ends with `kNotLoaded`.
    const std::optional<std::filesystem::path> file = bundle ? std::nullopt : CharacterPath2(characterName);
    if (!bundle && file) {
        if (engine::Application::platform() == engine::PlatformKind::Android) {
            const std::shared_ptr<engine::AssetBundleRequest> request = engine::AssetBundle::WebRequest(file->string());
            while (!request->isDone()) {
                result->progress = request->Progress();
                co_yield engine::WaitForEndOfFrame();
            }
            if (!request->error().empty())
                engine::Log::Error(request->error());
            else
                bundle = request->assetBundle();
        } else {
            bundle = engine::AssetBundle::LoadFromFolder(file->parent_path(), file->filename().string());
        }
        // The controller may have gone while the request ran.
        flow = owner.Get();
        if (flow && bundle)
            flow->LoadedBundles[assetName] = bundle;
    }
    // An asset is looked up only with a live controller, so past the check below `flow` can be
    // used without another test.
    engine::GameObject* asset = bundle && flow ? bundle->LoadAsset(assetName) : nullptr;
    // Progress reaches 1 on failure too; only `character` tells whether the run succeeded.
    result->progress = 1.0f;
    if (!asset) {
        engine::Log::Error(kNotLoaded);
        result->done = true;
        co_return;
    }
    engine::GameObject& made = engine::Instantiate(*asset);
    made.SetName(characterName);
    flow->CharactersOnScene.push_back(engine::Ref<engine::GameObject>(made));
    result->character = engine::Ref<engine::GameObject>(made);
    result->done = true;
}
