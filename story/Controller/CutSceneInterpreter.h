#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "story/Data/ZLT_Data.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

class CharacterController;
class GameFlowManager;

/// A cut-scene command that lacks a parameter it needs. Thrown out of `SubTask`; the player
/// that drives the command logs it with the cut scene and the command's place and ends.
class CutSceneParameterMissing : public std::runtime_error {
public:
    CutSceneParameterMissing(std::string command, std::string key);
    const std::string& command() const { return commandName; }
    const std::string& key() const { return keyName; }

private:
    std::string commandName;
    std::string keyName;
};

/// The routines behind the controller's cut-scene interface (`GameFlowManager::CutScenePlayer`,
/// `SubTask` and the supporting routines). Each runs on the controller and works on its
/// cut-scene state (`CharactersOnScene`, `LoadedBundles`, `lookAtQuoue`, `startTime`,
/// `lookAtPos`, `lookAtPos2`); a step reads the controller through `flow` again, so a
/// controller that is gone fails the step with `MissingReference` at the engine boundary.
///
/// Command routines yield one bool per frame: true while the command is busy, false in its
/// last step. Waits measured "in real time divided by the time scale" wait for game time
/// instead when the scale is 0 as they begin: they hold while paused and end after.
class CutSceneInterpreter {
public:
    using Flow = engine::Ref<GameFlowManager>;

    /// The player of the cut scene named `cutSceneId`: see `GameFlowManager::CutScenePlayer`.
    static engine::Routine PlayById(Flow flow, std::string cutSceneId, std::function<void()> OnDone, bool FastForward);
    /// The player of a given cut scene, stepped at the end of each frame, without FastForward.
    static engine::Routine PlayGiven(Flow flow, ZLTData::Cutscene postScene, std::function<void()> OnDone);
    /// One command. Throws `CutSceneParameterMissing` from its first step when a required
    /// parameter is missing.
    static engine::Routine SubTask(Flow flow, ZLTData::Final::Datum sceneItem, bool FastForward);

    static engine::Routine CharacterLeave(Flow flow, std::string CharacterName, std::string LocatorName);
    static engine::Routine CharacterLeave(Flow flow, engine::Ref<CharacterController> patrol, std::string LocatorName);
    static engine::Routine CharacterWalkerParallel(Flow flow, engine::Ref<CharacterController> oldCharacter,
                                                   engine::Ref<engine::Transform> locator,
                                                   std::function<void()> OnDone);
    static engine::Routine ResetCustomAnimationInParallel(Flow flow,
                                                          engine::Ref<CharacterController> characterController,
                                                          std::string AnimationName);
    static engine::Routine RotateCharacterOnSpot(Flow flow, engine::Ref<engine::GameObject> character,
                                                 engine::Ref<engine::Transform> lookAtTransform, bool SpeechActive);
    static engine::Routine RotateCharacterOnSpotAsync(Flow flow, engine::Ref<engine::GameObject> character,
                                                      engine::Ref<engine::Transform> lookAtTransform,
                                                      bool SpeechActive);
    static engine::Routine RotateSpeakers(Flow flow, std::vector<ZLTData::Final::Speaker> speakersList);
    static engine::Routine CameraToPointAsync(engine::Vector3 target, float duration);
    static engine::Routine FollowCameraAsync(Flow flow, engine::Vector3 target);

    /// What `CreateCaracter` and the bundle loader hand back: the object made, or the asset.
    struct Made {
        engine::Ref<engine::GameObject> object; // null when nothing was made or loaded
        float progress = 0.0f;                  // the loader's progress, reported every frame
    };
    static engine::Routine CreateCaracter(Flow flow, std::string characterName, std::string LocatorName,
                                          std::shared_ptr<Made> result);
    /// Loads (or reuses from `LoadedBundles` under `name`) the bundle at `url` and hands back
    /// its asset named `name` in lower case: the prototype, not a copy.
    static engine::Routine LoadTemplateFromStreamingAssets(Flow flow, std::string url, std::string name,
                                                           std::shared_ptr<Made> result);

    /// The bundle file of a character: streaming assets / platform folder / "characters" / the
    /// name in lower case; none (logged) when the name is not a single path component.
    static std::string CharacterPath2(const std::string& BundleName);
    /// The form nothing calls: "Characters/<name>/<name>".
    static std::string CharacterPath(const std::string& BundleName);

    static constexpr const char* kNotLoaded = "Character PRefab Not Loaded.";
    static constexpr const char* kSomeTimeLater = "Some Time Later";
    static constexpr const char* kLeavePlace = "A1_Character_Leave";
    static constexpr float kLookAtCameraYaw = 220.0f; // degrees about the vertical axis

private:
    /// Frames until `seconds` of real time divided by the time scale have passed since
    /// `flow->startTime` (game time when the scale is 0 at the start); yields true each frame.
    static engine::Routine ScaledWait(Flow flow, float seconds);
    /// Turns `character` about the vertical axis to face `point` at its own height.
    static void Face(engine::Transform& character, const engine::Vector3& point);
};
