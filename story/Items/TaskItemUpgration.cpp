/*
 * Shows a renovation item's option by loading it from an asset bundle and placing it as a child.
 * `ResfreshOptions` starts the load and then tints; the coroutine makes the object and hands it to
 * a landing callback, which removes old children, takes over the new object's animations and
 * parents it. A finished animation comes back through a `GenericOperation` to `SetAnimPlayed`,
 * which saves its flag and refreshes the list. Loads and the release of destroyed options share
 * the cache `OptionBundles`.
 */
#include "story/Items/TaskItemUpgration.h"

#include "engine/anim/Animator.h"
#include "engine/base/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/base/PathPart.h"
#include "engine/base/TextCase.h"
#include "engine/data/AssetBundle.h"
#include "engine/data/AssetBundleRequest.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Instantiate.h"
#include "engine/data/StreamingAssets.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformKind.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Transform.h"

#include "profile/UserData/UserDataHandler.h"
#include "story/Items/GenericOperation.h"
#include "story/Items/ItemOption.h"
#include "story/Items/ItemStoryProgress.h"
#include "story/Items/SpineAnimationTrigger.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

ENGINE_REGISTER(TaskItemUpgration) {
    type.Field("QuestID", &TaskItemUpgration::QuestID)
        .Field("IconUiMaterial", &TaskItemUpgration::IconUiMaterial)
        .Field("OptionIcons", &TaskItemUpgration::OptionIcons)
        .Field("optionAnim", &TaskItemUpgration::optionAnim)
        .Field("itemType", &TaskItemUpgration::itemType)
        .Field("id", &TaskItemUpgration::id)
        .Field("GenericItems", &TaskItemUpgration::GenericItems)
        .Field("MainSprite", &TaskItemUpgration::MainSprite)
        .Field("ExtraOption", &TaskItemUpgration::ExtraOption)
        .Field("TriggerableAnimations", &TaskItemUpgration::TriggerableAnimations);
    type.Method("InitiateItem", &TaskItemUpgration::InitiateItem);
    type.Method("CleanupAnimatedObjects", &TaskItemUpgration::CleanupAnimatedObjects);
}

const engine::Color TaskItemUpgration::DisabledColor{0.5f, 0.49f, 0.49f, 1.0f};
std::vector<engine::Ref<TaskItemUpgration>> TaskItemUpgration::AllItemsInGame;

namespace {

constexpr const char* kMissingFile = "File Does not Exist.";

std::string LowerTrimmed(const std::string& text) {
    // `std::isspace` is undefined for negative values, so the characters are taken as unsigned.
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), blank);
    // The backward search stops at `begin`, so a text of blanks alone gives an empty range and not
    // crossed iterators.
    auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), blank).base();
    return engine::LowerCase(std::string(begin, end));
}

std::string OptionName(int option) { return "op" + std::to_string(option); }

/// The children of `parent`, copied: destroying or adding children must not disturb a walk.
std::vector<engine::Ref<engine::GameObject>> ChildrenOf(const engine::GameObject& parent) {
    std::vector<engine::Ref<engine::GameObject>> children;
    children.reserve(parent.ChildCount());
    for (std::size_t i = 0; i < parent.ChildCount(); ++i)
        children.emplace_back(parent.GetChild(i));
    return children;
}

/// Destroys `child`; its option releases its bundle only when the replacement is not from a
/// reused one (which may be that very bundle).
void ReleaseChild(engine::GameObject& child, bool reused) {
    if (auto* option = child.GetComponent<ItemOption>())
        option->UnloadOnDestroy = !reused;
    // Comes after the flag is set, because the option's `OnDestroy` reads it.
    engine::Destroy(child);
}

void Place(engine::GameObject& made, engine::Transform& under, const std::string& name) {
    made.transform().SetParent(&under, false);
    // The name is more than a label: `DestroyBundle` builds the cache key from it and
    // `GetActiveOption` searches by it, so it must equal the asset name used for the load.
    made.SetName(name);
    made.transform().SetLocalPosition(engine::Vector3(0.0f));
    made.transform().SetLocalScale(engine::Vector3(1.0f));
}

} // namespace

TaskItemUpgration::TaskItemUpgration() = default;
TaskItemUpgration::~TaskItemUpgration() = default;

std::vector<engine::Ref<TaskItemUpgration>> TaskItemUpgration::Snapshot() {
    std::vector<engine::Ref<TaskItemUpgration>> live;
    for (const engine::Ref<TaskItemUpgration>& item : AllItemsInGame)
        if (item)
            live.push_back(item);
    return live;
}

TaskItemUpgration* TaskItemUpgration::Find(const std::string& itemId) {
    for (const engine::Ref<TaskItemUpgration>& item : AllItemsInGame)
        if (TaskItemUpgration* found = item.Get(); found && found->id == itemId)
            return found;
    return nullptr;
}

void TaskItemUpgration::ClearAllItems() { AllItemsInGame.clear(); }

void TaskItemUpgration::Awake() {
    AllItemsInGame.emplace_back(this);
    options.clear();
}

void TaskItemUpgration::Start() {
    // Switches off what was already played in the item's own list. An option that lands with an
    // `ItemOption` replaces this list.
    for (ItemAnimationKv& animation : TriggerableAnimations)
        RefreshAnimItem(animation);
    ResfreshOptions(-1);
}

void TaskItemUpgration::OnDestroy() {
    const engine::ObjectHandle self = GetHandle();
    // Matches by handle, and sweeps out entries whose item is already gone.
    std::erase_if(AllItemsInGame,
                  [self](const engine::Ref<TaskItemUpgration>& item) { return item.GetHandle() == self || !item; });
}

int TaskItemUpgration::OptionIndex() {
    const std::string key = gameObject().GetName() + "_OPT";
    try {
        return UserDataHandler::GetInt(key, 0);
    } catch (const UserDataHandler::ConversionError& e) {
        // A stored value that is not a number must not stop the item from showing, so it counts as
        // option 0.
        engine::Log::Warning(std::string(e.what()) + "; read as 0");
        return 0;
    }
}

void TaskItemUpgration::SetOptionIndex(int value) {
    // With `ExtraOption` 1, a `value` of 2 saves 3. The refresh then gets -1 and reads the 3 back,
    // so the offset is added once.
    UserDataHandler::SetInt(gameObject().GetName() + "_OPT", value + ExtraOption);
    ResfreshOptions(-1);
}

// A sum of -1 means the saved option. Index -1 therefore restores it when `ExtraOption` is 0, but
// previews option 0 when `ExtraOption` is 1.
void TaskItemUpgration::Preview(int index) { ResfreshOptions(index + ExtraOption); }

void TaskItemUpgration::InitiateItem() { SetOptionIndex(0); }

void TaskItemUpgration::ShowHideMainSprite(bool show) {
    if (engine::SpriteRenderer* sprite = MainSprite.Get())
        sprite->gameObject().SetActive(show);
}

std::string TaskItemUpgration::ItemFolder() const {
    const std::filesystem::path area = engine::StreamingAssets::streamingAssetsPath() /
                                       std::string(engine::PlatformFolderName(engine::Application::platform())) /
                                       "areas" / ("area" + std::to_string(QuestID));
    // The id becomes one checked path component: `QuestID` 3 and id "Sofa" end in
    // areas/area3/sofa.
    const std::optional<std::filesystem::path> folder = engine::JoinPathPart(area, engine::LowerCase(id), "item id");
    return folder ? folder->string() : std::string();
}

std::string TaskItemUpgration::OptionTemplatePath(int index) const {
    const std::string folder = ItemFolder();
    // An empty folder is passed on as it is. Joining "op2" to it would give a relative path, which
    // the loader would look for in the working directory.
    return folder.empty() ? folder : (std::filesystem::path(folder) / OptionName(index)).string();
}

std::string TaskItemUpgration::GenericItemsPath() const { return ItemFolder(); }

void TaskItemUpgration::ResfreshOptions(int previewIndex) {
    const bool preview = previewIndex != -1;
    // A load can finish inside this call. The flag then keeps `TintLanded` from applying the
    // previous decision to it, since `Tint` below makes a new one.
    refreshing = true;
    if (GenericItems) {
        const std::string folder = GenericItemsPath();
        if (!folder.empty() && engine::FileSystem::IsFolder(folder)) {
            for (const engine::FileSystem::Entry& entry : engine::FileSystem::List(folder)) {
                // Takes only plain files without an extension: "chair" is loaded, "chair.manifest"
                // is passed over.
                if (entry.isFolder || !std::filesystem::path(entry.name).extension().empty())
                    continue;
                const std::string fileName = entry.name;
                // The callback holds its own copy of the name, because it may run after this loop
                // has ended.
                StartCoroutine(LoadTemplateFromStreamingAssets((std::filesystem::path(folder) / fileName).string(),
                                                               fileName,
                                                               [this, fileName](engine::GameObject& made, bool reused) {
                                                                   OnGenericLoaded(made, reused, fileName);
                                                               }));
            }
        }
    } else {
        const int option = preview ? previewIndex : OptionIndex();
        // Numbers the load so that a late one can be told apart: if load 4 lands after load 5 was
        // started, `OnOptionLoaded` discards its object.
        const int serial = ++optionLoadSerial;
        StartCoroutine(LoadTemplateFromStreamingAssets(OptionTemplatePath(option), OptionName(option),
                                                       [this, option, serial](engine::GameObject& made, bool reused) {
                                                           OnOptionLoaded(made, reused, option, serial);
                                                       }));
    }
    // Runs after the loads are started, so that an option placed inside this call is already a
    // child when the tint is applied.
    Tint(preview);
    refreshing = false;
}

void TaskItemUpgration::Tint(bool preview) {
    if (!ItemStoryProgress::HasController())
        return;
    const std::optional<int> quest = ItemStoryProgress::CurrentQuestId();
    if (!quest)
        return;
    const int option = OptionIndex();
    engine::GameObject* first = FirstChild();
    // Cleared before the choice, because with a saved option other than 0 neither branch sets it
    // and a late object keeps its own colours. The returns above leave the earlier decision
    // standing.
    landingTint.reset();
    // With `QuestID` 5, current quest 3 and saved option 0 the item turns grey; at quest 5, or in
    // a preview, its first child turns white. The test uses the saved option even while another is
    // previewed.
    if (!preview && QuestID > *quest && option == 0) {
        // A generic item is made of many children, and an item that has none yet offers no first
        // one. Both are tinted as a whole, and so is what lands later.
        const bool wholeItem = GenericItems || !first;
        SetColorRecursive((wholeItem ? gameObject() : *first).transform(), DisabledColor);
        landingTint = LandingTint{DisabledColor, wholeItem};
    } else if (option == 0) {
        if (first)
            SetColorRecursive(first->transform(), engine::Color::White());
        landingTint = LandingTint{engine::Color::White(), false};
    }
}

void TaskItemUpgration::TintLanded(engine::GameObject& made) {
    if (refreshing || !landingTint)
        return;
    // When the decision covered the first child only, a late object is tinted only if it now holds
    // that place. `FirstChild` skips children being destroyed, so the replaced option does not
    // count.
    if (landingTint->wholeItem || FirstChild() == &made)
        SetColorRecursive(made.transform(), landingTint->colour);
}

engine::GameObject* TaskItemUpgration::FirstChild() const {
    const engine::GameObject& self = gameObject();
    for (std::size_t i = 0; i < self.ChildCount(); ++i)
        if (engine::GameObject& child = self.GetChild(i); !child.IsDestroying())
            return &child;
    return nullptr;
}

// Strings and callback are taken by value, since a suspended coroutine outlives the caller's
// temporaries. The bundle comes from the cache, from a web request on Android, or from disk
// elsewhere. A failure ends the coroutine without calling `onLoad`, so the children shown before
// stay in place.
engine::Routine TaskItemUpgration::LoadTemplateFromStreamingAssets(std::string url, std::string assetName,
                                                                   OnLoad onLoad) {
    // Asset "op2" of the item "sofa" has the key "op2sofa", the same text `DestroyBundle` forms
    // from the option's object name.
    const std::string key = assetName + id;
    std::shared_ptr<engine::AssetBundle> bundle;
    bool reused = false;
    if (auto cached = OptionBundles.find(key); cached != OptionBundles.end() && cached->second) {
        bundle = cached->second;
        reused = true;
    } else if (engine::Application::platform() == engine::PlatformKind::Android) {
        if (url.empty()) {
            engine::Log::Error(kMissingFile);
            co_return;
        }
        // A load of the same bundle already under way is shared, not asked for twice.
        std::shared_ptr<engine::AssetBundleRequest> request;
        if (auto pending = pendingRequests.find(key); pending != pendingRequests.end())
            request = pending->second;
        else
            request = pendingRequests[key] = engine::AssetBundle::WebRequest(url);
        co_yield request;
        // Several loads can wake from one request, and the first removes the entry. Comparing the
        // request keeps a later one from removing a newer request under the same key.
        if (auto pending = pendingRequests.find(key); pending != pendingRequests.end() && pending->second == request)
            pendingRequests.erase(pending);
        if (!request->error().empty()) {
            engine::Log::Error(request->error());
            co_return;
        }
        // The first load to wake from a shared request stores the bundle; the others find it here
        // and use the same one.
        if (auto shared = OptionBundles.find(key); shared != OptionBundles.end() && shared->second) {
            bundle = shared->second;
        } else {
            bundle = request->assetBundle();
            OptionBundles[key] = bundle;
        }
    } else {
        const std::filesystem::path file(url);
        if (url.empty() || !engine::FileSystem::IsFile(file)) {
            engine::Log::Error(kMissingFile);
            co_return;
        }
        bundle = engine::AssetBundle::LoadFromFolder(file.parent_path(), file.filename().string());
        if (!bundle)
            co_return; // the engine logged why
        OptionBundles[key] = bundle;
    }
    if (!bundle)
        co_return;
    // The lookup uses lower case, while the cache key and the object's later name keep the case of
    // `assetName`.
    engine::GameObject* asset = bundle->LoadAsset(engine::LowerCase(assetName));
    if (!asset)
        co_return;
    engine::GameObject& made = engine::Instantiate(*asset);
    onLoad(made, reused);
}

void TaskItemUpgration::OnOptionLoaded(engine::GameObject& made, bool reused, int option, int serial) {
    if (serial != optionLoadSerial) {
        // A newer load of this item was asked for meanwhile; it alone places its object.
        engine::Destroy(made);
        return;
    }
    // Clears everything under the item, not just the former option, so an object that other code
    // parented here goes as well.
    for (const engine::Ref<engine::GameObject>& child : ChildrenOf(gameObject()))
        if (engine::GameObject* old = child.Get(); old && old != &made)
            ReleaseChild(*old, reused);
    // Gives each trigger the base of its flag key: id "sofa" and option 2 make "sofa2". Inside the
    // option, `GetAnimId` builds on this.
    for (SpineAnimationTrigger* trigger : made.GetComponentsInChildren<SpineAnimationTrigger>(true))
        trigger->ParentId = id + std::to_string(option);
    // The list is taken over before listeners are attached, because `ResetAnimOnDone` walks
    // `TriggerableAnimations` and would otherwise work on the previous option's entries.
    TakeAnimationsOf(made);
    ResetAnimOnDone();
    Place(made, transform(), OptionName(option));
    made.transform().SetSiblingIndex(option);
    TintLanded(made);
}

// Replaces by name only: a new "lamp" removes the old "lamp" and leaves "chair" standing. There is
// no serial here, since the files of one refresh all belong on show together.
void TaskItemUpgration::OnGenericLoaded(engine::GameObject& made, bool reused, const std::string& fileName) {
    // A refresh loads every file again: the copy made before from the same file goes.
    for (const engine::Ref<engine::GameObject>& child : ChildrenOf(gameObject()))
        if (engine::GameObject* old = child.Get(); old && old->GetName() == fileName && !old->IsDestroying())
            ReleaseChild(*old, reused);
    TakeAnimationsOf(made);
    ResetAnimOnDone();
    Place(made, transform(), fileName);
    TintLanded(made);
}

void TaskItemUpgration::TakeAnimationsOf(engine::GameObject& made) {
    auto* option = made.GetComponent<ItemOption>();
    if (!option)
        return;
    // The item works on its own copy, so `Disabled` is set there and the option's list stays as
    // loaded. An object without an `ItemOption` leaves the previous list in force.
    TriggerableAnimations = option->TriggerableAnimations;
    for (ItemAnimationKv& animation : TriggerableAnimations)
        RefreshAnimItem(animation);
}

void TaskItemUpgration::SetColorRecursive(engine::Transform& target, const engine::Color& colour) {
    for (engine::SpriteRenderer* sprite : target.gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true))
        sprite->color = colour;
}

void TaskItemUpgration::DestroyBundle(engine::Transform& option) {
    const auto found = OptionBundles.find(option.gameObject().GetName() + id);
    if (found == OptionBundles.end())
        return;
    if (found->second)
        found->second->Unload(true);
    // Forgetting the entry makes the next load of this key fetch the bundle again and not pick up
    // the unloaded one.
    OptionBundles.erase(found);
}

void TaskItemUpgration::RefreshAnimItem(ItemAnimationKv& animation) {
    engine::Component* value = animation.Value();
    if (!value)
        return;
    // For id "sofa", key "open" and remote "close", both "sofa-open" and "sofa-close" must be set.
    // If no sibling has the remote key, the animation's own flag decides.
    bool played = ItemStoryProgress::GetSpecialAnimPlayed(id + "-" + animation.Key, id);
    if (const ItemAnimationKv* remote = animation.RemoteTriggeringAnim(TriggerableAnimations))
        played = played && ItemStoryProgress::GetSpecialAnimPlayed(id + "-" + remote->Key, id);
    auto* spine = dynamic_cast<SpineAnimationTrigger*>(value);
    // Independent spine triggers stay switched on, since they check their own saved flag before
    // playing.
    if (spine && (!played || spine->Independant))
        return;
    // Works in one direction: an animation that has not been played is left as it is, neither
    // switched on nor marked enabled.
    if (played) {
        animation.Disabled = true;
        value->gameObject().SetActive(false);
    }
}

void TaskItemUpgration::SetAnimPlayed(engine::Component* value) {
    if (!value)
        return;
    for (const ItemAnimationKv& animation : TriggerableAnimations)
        if (animation.Value() == value) {
            ItemStoryProgress::SetSpecialAnimPlayed(id + "-" + animation.Key);
            break;
        }
    // All entries are refreshed, because another animation may have been waiting for this flag
    // through its `RemoteTrigger`.
    for (ItemAnimationKv& animation : TriggerableAnimations)
        RefreshAnimItem(animation);
}

void TaskItemUpgration::ResetAnimOnDone() {
    // The listener holds references and not raw pointers, so a "done" event that arrives after the
    // item or the component was destroyed changes nothing.
    const engine::Ref<TaskItemUpgration> self(this);
    for (const ItemAnimationKv& animation : TriggerableAnimations) {
        engine::Component* value = animation.Value();
        if (!value)
            continue;
        auto* operation = value->gameObject().GetComponent<GenericOperation>();
        if (!operation)
            operation = &value->gameObject().AddComponent<GenericOperation>();
        const engine::Ref<engine::Component> valueRef(value);
        operation->ReplaceListners([self, valueRef] {
            if (TaskItemUpgration* item = self.Get())
                item->SetAnimPlayed(valueRef.Get());
        });
    }
}

void TaskItemUpgration::AnimateItem(const std::string& animationName) {
    const std::string wanted = LowerTrimmed(animationName);
    for (const ItemAnimationKv& animation : TriggerableAnimations) {
        if (LowerTrimmed(animation.Key) != wanted)
            continue;
        // The first matching key decides. If it has no component the search ends, and a later
        // entry with the same key is not tried.
        engine::Component* value = animation.Value();
        if (!value)
            return;
        // The object may have been switched off by `RefreshAnimItem` after an earlier play, so it
        // is switched on before anything is played.
        value->gameObject().SetActive(true);
        if (auto* behaviour = dynamic_cast<engine::Behaviour*>(value))
            behaviour->SetEnabled(true);
        if (auto* spine = dynamic_cast<SpineAnimationTrigger*>(value))
            spine->PlayAnimation();
        if (animation.DestroyAuto)
            StartCoroutine(DestroyAnimationLater(engine::Ref<engine::Component>(value), animation.DestroyTime));
        return;
    }
}

engine::Routine TaskItemUpgration::DestroyAnimationLater(engine::Ref<engine::Component> value, float seconds) {
    co_yield engine::Yield(engine::WaitForSeconds(seconds));
    engine::Component* target = value.Get();
    if (!target)
        co_return;
    // The list may have been replaced or changed during the wait, so the entry is looked up again
    // by its component; an index or pointer kept from before could be stale.
    const auto found = std::find_if(TriggerableAnimations.begin(), TriggerableAnimations.end(),
                                    [target](const ItemAnimationKv& animation) { return animation.Value() == target; });
    if (found != TriggerableAnimations.end())
        TriggerableAnimations.erase(found);
    // The entry is erased first, so that later walks of the list do not meet an animation whose
    // object is gone.
    engine::Destroy(target->gameObject());
}

void TaskItemUpgration::CleanupAnimatedObjects() { static_cast<void>(OptionIndex()); }

engine::GameObject* TaskItemUpgration::ActiveChild() {
    const engine::GameObject& self = gameObject();
    for (std::size_t i = 0; i < self.ChildCount(); ++i)
        if (engine::GameObject& child = self.GetChild(i); child.activeSelf() && !child.IsDestroying())
            return &child;
    return nullptr;
}

// Searches by the saved option's name, so it differs from `ActiveChild` in a preview: with option
// 1 saved and "op3" landed, `ActiveChild` gives "op3", while this looks for "op1" and returns
// null.
engine::GameObject* TaskItemUpgration::GetActiveOption() {
    const std::string shown = OptionName(OptionIndex());
    const engine::GameObject& self = gameObject();
    for (std::size_t i = 0; i < self.ChildCount(); ++i)
        if (engine::GameObject& child = self.GetChild(i); child.GetName() == shown && !child.IsDestroying())
            return &child;
    return nullptr;
}
