#pragma once

#include "engine/base/EnumTable.h"
#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include "story/Items/ItemAnimationKv.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Animator;
class AssetBundle;
class AssetBundleRequest;
class GameObject;
class SpriteRenderer;
class Transform;
} // namespace engine

/// A piece of the restaurant that a task renovates. It belongs to the quest `QuestID`, is
/// matched to its task by `id`, and shows one option: option 0 is the unrenovated state, the
/// others are loaded from asset bundles in the streaming-assets folder,
/// <platform>/areas/area<QuestID>/<id in lower case>/op<n>, one bundle per option. A generic
/// item is made of every bundle of that folder instead. The option shown is saved per item
/// under its object name followed by "_OPT".
///
/// On the desktop a bundle file is read inside the call that asks for it; on Android it goes
/// through a web request and lands a frame later. Of overlapping option loads only the newest
/// places its object, and loads of one bundle share one request.
class TaskItemUpgration : public engine::Behaviour {
    ENGINE_OBJECT(TaskItemUpgration, engine::Behaviour)

public:
    enum class ItemType { Change = 0, Repair = 1 };
    /// Called with the object made from a bundle asset and whether the bundle was reused.
    using OnLoad = std::function<void(engine::GameObject&, bool)>;

    /// Tint of items whose area is not reached yet.
    static const engine::Color DisabledColor;
    /// Every item created since the list was last emptied, in creation order. Items leave it
    /// when destroyed; walk a copy (`Snapshot`) when the walk may create or destroy items.
    static std::vector<engine::Ref<TaskItemUpgration>> AllItemsInGame;

    TaskItemUpgration();
    ~TaskItemUpgration() override;

    // Serialized.
    int QuestID = 0;                                       // the quest that renovates the item
    std::string IconUiMaterial;                            // material of the option buttons
    std::vector<std::string> OptionIcons;                  // sprite names; entry 0 is also the task row's icon
    std::vector<engine::Ref<engine::Animator>> optionAnim; // not used
    ItemType itemType = ItemType::Change;                  // the task that changes the item overwrites it
    std::string id;                                        // a task's `ExtraInfo` names it
    bool GenericItems = false;
    engine::Ref<engine::SpriteRenderer> MainSprite; // placeholder picture; may be null
    int ExtraOption = 0;                            // added to every option index
    std::vector<ItemAnimationKv> TriggerableAnimations;

    std::vector<engine::Ref<engine::GameObject>> options; // created empty; not used
    /// Loaded bundles, keyed by asset name followed by `id`.
    std::map<std::string, std::shared_ptr<engine::AssetBundle>> OptionBundles;

    /// The live items of `AllItemsInGame`, copied.
    static std::vector<engine::Ref<TaskItemUpgration>> Snapshot();
    /// The first live item whose `id` equals `itemId` exactly; null when none. Valid for the
    /// current call.
    static TaskItemUpgration* Find(const std::string& itemId);
    /// Empties `AllItemsInGame` (the hand-over to the match-three scene, the story reset).
    static void ClearAllItems();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// The saved option (0 when absent; reading adds the key).
    int OptionIndex();
    /// Saves `value` + `ExtraOption` and shows that option.
    void SetOptionIndex(int value);
    /// Shows option `index` + `ExtraOption` without saving.
    void Preview(int index);
    /// Shows the saved option (`previewIndex` -1) or option `previewIndex`, then tints the item
    /// by its area: grey while its quest is not reached and its saved option is 0.
    void ResfreshOptions(int previewIndex = -1);
    /// Saves option 0.
    void InitiateItem();
    void ShowHideMainSprite(bool show);
    /// Triggers the first animation whose key equals `animationName` (letter case and blanks
    /// around aside); nothing when none does.
    void AnimateItem(const std::string& animationName);

    /// The bundle file of option `index`; "" (with an error in the log) when `id` cannot be
    /// one path component.
    std::string OptionTemplatePath(int index) const;
    /// The folder of the generic item's bundles; "" (logged) when `id` cannot be one path
    /// component.
    std::string GenericItemsPath() const;
    /// Loads the bundle at `url` (or reuses the cached one), makes one object of its asset
    /// `assetName` and hands it to `onLoad`. A missing file logs "File Does not Exist.".
    engine::Routine LoadTemplateFromStreamingAssets(std::string url, std::string assetName, OnLoad onLoad);

    /// Tints the sprite renderers of `target` and everything below it.
    static void SetColorRecursive(engine::Transform& target, const engine::Color& colour);
    /// Unloads and forgets the bundle of a destroyed option (key: its object name + `id`).
    void DestroyBundle(engine::Transform& option);

    void RefreshAnimItem(ItemAnimationKv& animation);
    /// Stores the played flag of the animation whose value is `value`, then refreshes them all.
    void SetAnimPlayed(engine::Component* value);
    /// Gives each animation's object a `GenericOperation` whose one listener is `SetAnimPlayed`.
    void ResetAnimOnDone();
    void CleanupAnimatedObjects();
    /// The child of the shown option; null when none. Valid for the current call.
    engine::GameObject* ActiveChild();
    engine::GameObject* GetActiveOption();

private:
    void OnOptionLoaded(engine::GameObject& made, bool reused, int option, int serial);
    void OnGenericLoaded(engine::GameObject& made, bool reused, const std::string& fileName);
    void TakeAnimationsOf(engine::GameObject& made);
    /// Tints the item by its area. An option that lands later (a web request) gets the same
    /// tint when it lands, as the desktop's option, placed inside the call, gets it at once.
    void Tint(bool preview);
    void TintLanded(engine::GameObject& made);
    /// streaming assets / platform / "areas" / "area" + QuestID / id in lower case; none (logged)
    /// when the id is not a single path component.
    std::string ItemFolder() const;
    /// The first child not being destroyed; null when none.
    engine::GameObject* FirstChild() const;
    engine::Routine DestroyAnimationLater(engine::Ref<engine::Component> value, float seconds);

    int optionLoadSerial = 0; // the newest option load; older ones place nothing
    bool refreshing = false;  // inside ResfreshOptions: what lands now is tinted by its own step

    /// The newest tint decision, for objects that land after the call that made it.
    struct LandingTint {
        engine::Color colour;
        bool wholeItem = false; // the item itself was tinted, not only its first child
    };
    std::optional<LandingTint> landingTint;
    std::map<std::string, std::shared_ptr<engine::AssetBundleRequest>> pendingRequests; // by cache key
};

inline constexpr engine::EnumName<TaskItemUpgration::ItemType> kItemTypeNames[] = {
    {TaskItemUpgration::ItemType::Change, "Change"},
    {TaskItemUpgration::ItemType::Repair, "Repair"},
};
inline constexpr engine::EnumTable<TaskItemUpgration::ItemType> kItemTypeTable{"TaskItemUpgration.ItemType",
                                                                               kItemTypeNames};
constexpr const engine::EnumTable<TaskItemUpgration::ItemType>& EnumTableOf(TaskItemUpgration::ItemType) {
    return kItemTypeTable;
}
