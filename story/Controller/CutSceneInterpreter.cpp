/*
 * Runs the commands of a cut scene one after another as resumable routines. PlayById looks a scene
 * up and PlayGiven is handed one; both step SubTask for the current command until it has finished,
 * and yield to their own caller while it waits. SubTask chooses a branch by command name, and a
 * missing required parameter leaves it as an exception that the players turn into a failed scene.
 * The flow holds the shared state: the characters on scene, the loaded bundles, the points to
 * face, and startTime, from which the timed waits measure.
 */
#include "story/Controller/CutSceneInterpreter.h"

#include "engine/anim/Animator.h"
#include "engine/base/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/base/PathPart.h"
#include "engine/base/TextCase.h"
#include "engine/data/AssetBundle.h"
#include "engine/data/AssetBundleRequest.h"
#include "engine/data/Instantiate.h"
#include "engine/data/StreamingAssets.h"
#include "engine/physics/NavMeshAgent.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformKind.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "story/Camera/CameraManager.h"
#include "story/Characters/CharacterController.h"
#include "story/Characters/LookAt.h"
#include "story/Characters/SpecialAnimations.h"
#include "story/Characters/SpecialAnimationsDurations.h"
#include "story/Controller/GameFlowManager.h"
#include "story/Items/TaskItemUpgration.h"
#include "story/UI/UIManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>

namespace {

using ZLTData::Final::Datum;
using Names = Datum::CommandNames;

/// Text read as a number; `fallback` when it is not a finite one.
float NumberOr(const std::string& text, float fallback) {
    const std::optional<float> value = engine::ParseFloat(text);
    // Infinity and NaN must not get through: no elapsed time compares greater than either, so the
    // loop of CutsceneWait would not end.
    return value && std::isfinite(*value) ? *value : fallback;
}

/// A parameter the command cannot do without.
std::string Required(const Datum& item, const char* key) {
    const auto found = item.parameters.find(key);
    if (found == item.parameters.end())
        throw CutSceneParameterMissing(item.commandName, key);
    // A parameter that is present but empty counts as found; only an absent key throws.
    return found->second;
}

/// Any other parameter: empty text when missing.
std::string Optional(const Datum& item, const char* key) {
    const auto found = item.parameters.find(key);
    return found == item.parameters.end() ? std::string() : found->second;
}

/// The scene object of exactly that name, inactive ones included. Valid for the current call.
engine::GameObject* FindObject(const std::string& name) {
    // Optional gives empty text for a missing parameter, so that case comes out as null here
    // without a search.
    return name.empty() ? nullptr : engine::GameObject::FindIncludingInactive(name);
}

UIManager* Screen() { return UIManager::instance.Get(); }

/// The camera cut scenes move: the restaurant camera's, else the main one.
engine::Camera* SceneCamera() {
    // A manager whose MainCamera is empty falls through to the main camera, so the result is null
    // only when that one is missing too.
    if (CameraManager* manager = CameraManager::instance.Get())
        if (engine::Camera* camera = manager->MainCamera.Get())
            return camera;
    return engine::Camera::main();
}

// Called before Destroy wherever a character is removed, so the list does not keep an entry for an
// object on its way out.
void RemoveFromList(GameFlowManager& flow, const engine::GameObject* character) {
    std::erase_if(flow.CharactersOnScene,
                  [character](const engine::Ref<engine::GameObject>& entry) { return entry.Get() == character; });
}

void DropDestroyed(GameFlowManager& flow) {
    // An object can be marked for destruction and still exist, so both states are tested. A dying
    // character left in the list could be taken for one still on scene, and no new one would be
    // made.
    std::erase_if(flow.CharactersOnScene, [](const engine::Ref<engine::GameObject>& entry) {
        return !entry.Get() || entry.Get()->IsDestroying();
    });
}

/// The cut-scene curtain, shown fading out ("OutOnly") while it lives.
class CurtainGuard {
public:
    explicit CurtainGuard(bool show) : shown(show) {
        UIManager* ui = Screen();
        if (!shown || !ui)
            return;
        // The curtain has to be shown before its animator gets the trigger.
        ui->ShowCutSceneBlack(false);
        if (engine::Animator* animator = ui->CutSceneBlack.Get())
            animator->SetTrigger("OutOnly");
    }
    ~CurtainGuard() {
        // The manager is fetched again because many frames may pass between construction and
        // destruction, and it may be gone by then.
        if (UIManager* ui = Screen(); shown && ui)
            ui->HideCutSceneBlack();
    }
    // A copy would hide the curtain a second time, when the first of the two is destroyed, so
    // copying is ruled out.
    CurtainGuard(const CurtainGuard&) = delete;
    CurtainGuard& operator=(const CurtainGuard&) = delete;

private:
    bool shown;
};

} // namespace

// The base class is initialised first, so the message is built from both texts before they are
// moved into the members.
CutSceneParameterMissing::CutSceneParameterMissing(std::string command, std::string key)
    : std::runtime_error("the required parameter \"" + key + "\" of \"" + command + "\" is missing"),
      commandName(std::move(command)), keyName(std::move(key)) {}

// --- Players ---

engine::Routine CutSceneInterpreter::PlayById(Flow flow, std::string cutSceneId, std::function<void()> OnDone,
                                              bool FastForward) {
    const std::string kind = "cutscene";
    const std::optional<ZLTData::Cutscene> scene = flow->GetCutScene(cutSceneId);
    if (!scene) {
        // An unknown id reports 0, yields once and ends; OnDone is not called, and the dialogue
        // panel and the curtain are left alone.
        flow->Report(kind, cutSceneId, 0.0);
        const bool unknown = false;
        co_yield unknown;
        co_return;
    }
    if (UIManager* ui = Screen())
        ui->ShowHideDialoguePanel(false);
    // The curtain opens on the scene and closes when the player ends, however it ends.
    const CurtainGuard curtain(!FastForward);
    // The scene is a copy held in the routine's own frame, so the reference to the command stays
    // valid across the yields below.
    for (std::size_t index = 0; index < scene->data.size(); ++index) {
        const Datum& command = scene->data[index];
        flow->ReportCommand(kind, cutSceneId, static_cast<int>(index), command.commandName);
        engine::Routine step = SubTask(flow, command, FastForward);
        for (;;) {
            // The flag carries the result out of the try block, so the yield happens outside it.
            // The command's code runs inside MoveNext, which is why a missing parameter is caught
            // around that call.
            bool more = false;
            try {
                more = step.MoveNext();
            } catch (const CutSceneParameterMissing& missing) {
                // The index counts from 0, so the third command is named as 2. The scene stops
                // here: later commands do not run and OnDone is not called.
                flow->FailCutScene("cut scene \"" + scene->name + "\", command " + std::to_string(index) + " \"" +
                                   missing.command() + "\": the required parameter \"" + missing.key() +
                                   "\" is missing");
                co_return;
            }
            if (!more)
                break;
            flow->Report(kind, cutSceneId, 1.0);
            const bool busy = true;
            co_yield busy;
        }
    }
    if (OnDone)
        OnDone();
    // The scene still counts as running for one more step after OnDone; the report of 0 follows
    // when the routine is resumed.
    flow->Report(kind, cutSceneId, 1.0);
    const bool busy = true;
    co_yield busy;
    flow->Report(kind, cutSceneId, 0.0);
    const bool done = false;
    co_yield done;
}

// Plays a scene passed by value, without an id: unlike PlayById it makes no progress reports,
// shows no curtain and runs its commands at normal speed. Its yields ask to be resumed at the end
// of the frame. Failure is handled in the same way, again without OnDone.
engine::Routine CutSceneInterpreter::PlayGiven(Flow flow, ZLTData::Cutscene postScene, std::function<void()> OnDone) {
    if (UIManager* ui = Screen())
        ui->ShowHideDialoguePanel(false);
    for (std::size_t index = 0; index < postScene.data.size(); ++index) {
        engine::Routine step = SubTask(flow, postScene.data[index], false);
        for (;;) {
            bool more = false;
            try {
                more = step.MoveNext();
            } catch (const CutSceneParameterMissing& missing) {
                flow->FailCutScene("cut scene \"" + postScene.name + "\", command " + std::to_string(index) + " \"" +
                                   missing.command() + "\": the required parameter \"" + missing.key() +
                                   "\" is missing");
                co_return;
            }
            if (!more)
                break;
            co_yield engine::WaitForEndOfFrame();
        }
    }
    if (OnDone)
        OnDone();
    co_yield engine::WaitForEndOfFrame();
}

// --- Commands ---

engine::Routine CutSceneInterpreter::SubTask(Flow flow, ZLTData::Final::Datum sceneItem, bool FastForward) {
    // The datum is a by-value parameter and lives in the routine's frame, so this reference
    // outlasts the yields.
    const std::string& name = sceneItem.commandName;
    const bool last = false;
    const bool busy = true;

    if (name == Names::CharacterPlayAnimation) {
        std::string animation = Optional(sceneItem, "AnimationName");
        std::string characterName = Optional(sceneItem, "CharacterName");
        // Outside fast-forward the three parameters are mandatory, and they are checked before
        // anything in the scene is touched. A fast-forward accepts their absence, because it plays
        // no animation.
        if (!FastForward) {
            Required(sceneItem, "Duration"); // read, not used
            animation = Required(sceneItem, "AnimationName");
            characterName = Required(sceneItem, "CharacterName");
        }
        flow->ClearAllLookAT();
        if (!FastForward) {
            engine::GameObject* character = FindObject(characterName);
            const std::optional<SpecialAnimations> special = FindSpecialAnimation(animation);
            CharacterController* controller = character ? character->GetComponent<CharacterController>() : nullptr;
            // An animation name that is not in the enum, or a character without a controller,
            // makes the command finish without playing or waiting.
            if (controller && special) {
                controller->PlaySpecialAnimation(*special);
                // The controller can be destroyed while the wait goes on, so it is held by a
                // reference and asked for again before the reset.
                const engine::Ref<CharacterController> held(controller);
                // In parallel the reset is left to a coroutine of its own and the scene moves on
                // at once; CLEANING takes this way whatever the parameter says. Otherwise the
                // scene waits: SLIP holds it for 2.5 seconds at a time scale of 1.
                if (Optional(sceneItem, "ParellelWalk") == "1" || *special == SpecialAnimations::CLEANING) {
                    flow->StartCoroutine(ResetCustomAnimationInParallel(flow, held, animation));
                } else {
                    // ScaledWait measures from this field, so it has to be set before the wait
                    // begins.
                    flow->startTime = engine::Time::realtimeSinceStartup();
                    for (engine::Routine wait = ScaledWait(flow, SpecialAnimationsDurations::GetDuration(animation));
                         wait.MoveNext();)
                        co_yield busy;
                    if (CharacterController* still = held.Get())
                        still->ResetSepecialAnimation();
                }
            }
        }
    } else if (name == Names::CameraToPoint || name == Names::CharacterWalkToWithCamera) {
        // The places are read and nothing moves.
        Optional(sceneItem, "LocatorName");
        Optional(sceneItem, "LocatorAreaId");
        // Ending the current look-at is the whole effect of these two commands.
        flow->ClearAllLookAT();
    } else if (name == Names::CutsceneWait) {
        // A missing or unreadable duration becomes 0.
        const float duration = NumberOr(Optional(sceneItem, "Duration"), 0.0f);
        if (!FastForward) {
            flow->startTime = engine::Time::realtimeSinceStartup();
            // Measured in real time, so the time scale does not stretch it. The elapsed time must
            // exceed the duration: with 1.5 the loop still waits at exactly 1.5.
            while (!(engine::Time::realtimeSinceStartup() - flow->startTime > duration))
                co_yield busy;
        }
    } else if (name == Names::CharacterDestroy) {
        const std::string characterName = Optional(sceneItem, "CharacterName");
        // The flow's own list is asked first, and the search through the scene is the fallback.
        // Fast-forward makes no difference here, so a skipped scene also loses the character.
        engine::GameObject* character = flow->GetCharacter(characterName);
        if (!character)
            character = FindObject(characterName);
        if (character) {
            RemoveFromList(*flow, character);
            engine::Destroy(*character);
        }
    } else if (name == Names::SubCutscene) {
        const std::string group = Optional(sceneItem, "TaskGroupId");
        const std::string parameter = Optional(sceneItem, "TaskParameter");
        UIManager* ui = Screen();
        if (!FastForward && ui) {
            // The loops below ask this reference on each pass, so a manager destroyed while its
            // panel is open ends the wait instead of being read. A group that matches none of the
            // three names shows nothing.
            const engine::Ref<UIManager> screen(ui);
            if (group == "AreaRenovated") {
                ui->showAreaRenovationUI();
                while (screen.Get() && screen.Get()->areaRenovationUIActive)
                    co_yield busy;
            } else if (group == "NewAreaUnlocked") {
                ui->showNewAreaUnlockUI();
                while (screen.Get() && screen.Get()->NewAreaUnlockUIActive)
                    co_yield busy;
            } else if (group == "IntervalTrigger") {
                ui->ShowIntervalUI(parameter);
                while (screen.Get() && screen.Get()->IntervalUIShown())
                    co_yield busy;
            }
        }
    } else if (name == Names::CharacterLookAt) {
        const std::string locator = Optional(sceneItem, "LocatorName");
        Optional(sceneItem, "LocatorAreaId");
        if (engine::GameObject* character = FindObject(Optional(sceneItem, "CharacterName"))) {
            LookAt* look = character->GetComponent<LookAt>();
            // The case of the locator does not matter: "Camera" and "camera" both match.
            if (look && engine::LowerCase(locator) == "camera") {
                engine::Camera* camera = engine::Camera::main();
                if (!FastForward && camera) {
                    look->looking = true;
                    look->lookAtTransform = engine::Ref<engine::Transform>(camera->transform());
                    const engine::Vector3 euler = character->transform().eulerAngles();
                    // Only the yaw is replaced, by a fixed angle; pitch and roll stay as they
                    // were.
                    character->transform().SetEulerAngles({euler.x, kLookAtCameraYaw, euler.z});
                    flow->lookAtQuoue.push_back(engine::Ref<engine::Behaviour>(look));
                }
            } else if (FastForward) {
                // Reached for a locator other than the camera, or for a character without a
                // LookAt. It turns toward the point that RotateCharacterOnSpot stores in the flow.
                Face(character->transform(), flow->lookAtPos);
            }
        }
    } else if (name == Names::PlayerNameEnter) {
        // Fast-forward does not skip this popup, unlike the interval and area panels, so the scene
        // waits here in either mode.
        if (UIManager* ui = Screen()) {
            const engine::Ref<UIManager> screen(ui);
            ui->ShowPlayerNamePopup();
            while (screen.Get() && screen.Get()->EnterNamePopupShown)
                co_yield busy;
        }
    } else if (name == Names::CharacterWalkTo) {
        // The result is dropped, but the call still matters: a walk without this parameter fails
        // the scene.
        Required(sceneItem, "LocatorName");
        const std::string characterName = Required(sceneItem, "CharacterName");
        Required(sceneItem, "LocatorAreaId");
        Optional(sceneItem, "ParellelWalk");
        flow->ClearAllLookAT();
        // Only a fast-forward goes on to restart the character's agent; at normal speed the
        // command is finished once the look-at has been cleared.
        if (FastForward)
            if (engine::GameObject* character = FindObject(characterName))
                if (engine::NavMeshAgent* agent = character->GetComponent<engine::NavMeshAgent>()) {
                    agent->SetEnabled(false);
                    agent->SetEnabled(true);
                }
    } else if (name == Names::CharacterCreateAndSet) {
        const std::string characterName = Optional(sceneItem, "CharacterName");
        NumberOr(Optional(sceneItem, "RotationY"), 0.0f); // read; the place is not applied
        Optional(sceneItem, "LocatorAreaId");
        Optional(sceneItem, "LocatorName");
        // Has to come before the lookup below, so that a character already being destroyed does
        // not stand in for a live one.
        DropDestroyed(*flow);
        // A character already on scene is kept as it is, which prevents a second one of the same
        // name.
        if (!flow->GetCharacter(characterName)) {
            // The loader delivers its result through this shared object, since its yields carry
            // nothing but progress.
            auto loaded = std::make_shared<Made>();
            for (engine::Routine load =
                     LoadTemplateFromStreamingAssets(flow, CharacterPath2(characterName), characterName, loaded);
                 load.MoveNext();)
                co_yield busy;
            if (engine::GameObject* asset = loaded->object.Get()) {
                engine::GameObject& made = engine::Instantiate(*asset);
                // FindObject searches by exact name, so later commands can find the new object
                // only under the name the script uses.
                made.SetName(characterName);
                flow->CharactersOnScene.push_back(engine::Ref<engine::GameObject>(made));
            } else {
                engine::Log::Error(kNotLoaded);
            }
        }
    } else if (name == Names::SomeTimeLaterTransition) {
        if (!FastForward)
            if (UIManager* ui = Screen()) {
                const engine::Ref<UIManager> screen(ui);
                ui->ShowIntervalUI(kSomeTimeLater);
                while (screen.Get() && screen.Get()->IntervalUIShown())
                    co_yield busy;
            }
    } else if (name == Names::CameraZoomTo) {
        const std::string duration = Optional(sceneItem, "Duration");
        const std::string zoom = Optional(sceneItem, "ZoomLevel");
        flow->ClearAllLookAT();
        if (FastForward) {
            // A zoom level that is not a finite number leaves the camera's size unchanged. At
            // normal speed both texts go to the manager as they are, and the scene does not wait
            // for the zoom.
            const std::optional<float> size = engine::ParseFloat(zoom);
            if (engine::Camera* camera = SceneCamera(); camera && size && std::isfinite(*size))
                camera->orthographicSize = *size;
        } else if (CameraManager* manager = CameraManager::instance.Get()) {
            manager->ZoomTo(zoom, duration);
        }
    } else if (name == Names::AnimateItem) {
        const std::string itemId = Required(sceneItem, "ItemId");
        const std::string animation = Required(sceneItem, "AnimationName");
        const std::string parallel = Optional(sceneItem, "ParellelWalk");
        // Three cases: blank text gives 0 seconds, a number such as "1.5" gives that many, and
        // other text gives 2.
        const float seconds = engine::TrimBlanks(parallel).empty() ? 0.0f : NumberOr(parallel, 2.0f);
        for (const engine::Ref<TaskItemUpgration>& ref : TaskItemUpgration::Snapshot()) {
            TaskItemUpgration* item = ref.Get();
            if (!item)
                continue;
            const auto& animations = item->TriggerableAnimations;
            // The item is recognised by a key among its triggerable animations. The first item
            // that has it is animated and the search stops, so a second item with the same key is
            // not reached.
            if (std::any_of(animations.begin(), animations.end(),
                            [&itemId](const ItemAnimationKv& kv) { return kv.Key == itemId; })) {
                item->AnimateItem(animation);
                break;
            }
        }
        if (!FastForward) {
            flow->startTime = engine::Time::realtimeSinceStartup();
            // With 0 seconds the condition fails at once, so the scene goes on without a pause.
            while (engine::Time::realtimeSinceStartup() - flow->startTime < seconds)
                co_yield busy;
        }
    } else if (name == Names::CharacterLeave) {
        const std::string characterName = Optional(sceneItem, "CharacterName");
        if (FastForward) {
            if (engine::GameObject* character = FindObject(characterName)) {
                RemoveFromList(*flow, character);
                engine::Destroy(*character);
            }
        } else {
            // Runs on its own, so the scene does not wait for the character to leave.
            flow->StartCoroutine(CharacterLeave(flow, characterName, kLeavePlace));
        }
    } else if (name == Names::StartDialog) {
        // Read by name only; a dialogue is not started from here.
    }
    // Every other command name does nothing.
    co_yield last;
}

// --- Supporting routines ---

engine::Routine CutSceneInterpreter::ScaledWait(Flow flow, float seconds) {
    const bool busy = true;
    // The scale is tested once, on entry. In this branch flow->startTime plays no part; the wait
    // counts game time, which stands still during the pause.
    if (engine::Time::timeScale() <= 0.0f) {
        // A paused game: the wait lasts that much game time, so it holds until play goes on.
        const float begin = engine::Time::time();
        while (engine::Time::time() - begin < seconds)
            co_yield busy;
        co_return;
    }
    for (;;) {
        // The scale is read again on each pass, so a change of speed takes effect in the middle of
        // a wait: 4 seconds at scale 2 end after 2 real ones. Testing it for more than 0 prevents
        // a division by zero and holds the wait during a pause.
        const float scale = engine::Time::timeScale();
        if (scale > 0.0f && engine::Time::realtimeSinceStartup() - flow->startTime >= seconds / scale)
            co_return;
        co_yield busy;
    }
}

// The place to leave to is not used: the character is taken off the list and destroyed in the
// first step. A name that matches nothing is passed over.
engine::Routine CutSceneInterpreter::CharacterLeave(Flow flow, std::string CharacterName, std::string) {
    if (engine::GameObject* character = FindObject(CharacterName)) {
        RemoveFromList(*flow, character);
        engine::Destroy(*character);
    }
    const bool last = false;
    co_yield last;
}

// The same removal for a caller that already holds the controller, so no search by name takes
// place.
engine::Routine CutSceneInterpreter::CharacterLeave(Flow flow, engine::Ref<CharacterController> patrol, std::string) {
    if (CharacterController* character = patrol.Get()) {
        RemoveFromList(*flow, &character->gameObject());
        engine::Destroy(character->gameObject());
    }
    const bool last = false;
    co_yield last;
}

engine::Routine CutSceneInterpreter::CharacterWalkerParallel(Flow, engine::Ref<CharacterController> oldCharacter,
                                                             engine::Ref<engine::Transform> locator,
                                                             std::function<void()> OnDone) {
    const bool busy = true;
    if (CharacterController* character = oldCharacter.Get(); character && locator.Get()) {
        character->WalkToPoint(locator.Get(), false);
        // Relies on WalkToPoint having set the walking flag by the time it returns; otherwise the
        // loop ends at once. Both references are read anew, so a character destroyed on the way
        // ends the wait too.
        while (oldCharacter.Get() && oldCharacter.Get()->isWalkingGameLogic)
            co_yield busy;
    }
    // Called even when the character or the locator was missing and nobody walked, so a caller
    // waiting for it is not left hanging.
    if (OnDone)
        OnDone();
    const bool last = false;
    co_yield last;
}

engine::Routine
CutSceneInterpreter::ResetCustomAnimationInParallel(Flow flow, engine::Ref<CharacterController> characterController,
                                                    std::string AnimationName) {
    // Set here for ScaledWait, because this routine may start later than the code that asked for
    // it.
    flow->startTime = engine::Time::realtimeSinceStartup();
    for (engine::Routine wait = ScaledWait(flow, SpecialAnimationsDurations::GetDuration(AnimationName));
         wait.MoveNext();)
        co_yield engine::WaitForEndOfFrame();
    if (CharacterController* character = characterController.Get())
        character->ResetSepecialAnimation();
}

void CutSceneInterpreter::Face(engine::Transform& character, const engine::Vector3& point) {
    const engine::Vector3 from = character.position();
    // Leaving out the height keeps the character upright: from (1, 0, 1) toward (4, 2, 5) the
    // direction is (3, 0, 4).
    const engine::Vector3 flat{point.x - from.x, 0.0f, point.z - from.z};
    // The limit applies to the squared distance, so it stands for a millionth of a unit.
    if (flat.x * flat.x + flat.z * flat.z < 1e-12f)
        return; // already there: no direction to face
    character.SetRotation(engine::Quat::LookRotation(flat));
}

engine::Routine CutSceneInterpreter::RotateCharacterOnSpot(Flow flow, engine::Ref<engine::GameObject> character,
                                                           engine::Ref<engine::Transform> lookAtTransform, bool) {
    flow->ClearAllLookAT();
    if (engine::GameObject* turning = character.Get(); turning && lookAtTransform.Get()) {
        const engine::Vector3 target = lookAtTransform.Get()->position();
        // The point takes the character's own height. It stays in the flow, where a fast-forwarded
        // CharacterLookAt turns toward it.
        flow->lookAtPos = {target.x, turning->transform().position().y, target.z};
        Face(turning->transform(), flow->lookAtPos);
    }
    const bool last = false;
    co_yield last;
}

engine::Routine CutSceneInterpreter::RotateCharacterOnSpotAsync(Flow flow, engine::Ref<engine::GameObject> character,
                                                                engine::Ref<engine::Transform> lookAtTransform, bool) {
    co_yield engine::WaitForSeconds(1.0f);
    flow->ClearAllLookAT();
    // Tested after the one-second wait, during which either object may have been destroyed.
    if (engine::GameObject* turning = character.Get(); turning && lookAtTransform.Get()) {
        const engine::Vector3 target = lookAtTransform.Get()->position();
        // Kept apart from lookAtPos, so this delayed turn does not change the point that
        // CharacterLookAt uses.
        flow->lookAtPos2 = {target.x, turning->transform().position().y, target.z};
        Face(turning->transform(), flow->lookAtPos2);
    }
}

engine::Routine CutSceneInterpreter::RotateSpeakers(Flow flow, std::vector<ZLTData::Final::Speaker> speakersList) {
    std::vector<engine::Ref<engine::GameObject>> found;
    // Names without an object are left out, so the circle below closes over the speakers that are
    // present.
    for (const ZLTData::Final::Speaker& speaker : speakersList)
        if (engine::GameObject* go = FindObject(speaker.speakerName))
            found.emplace_back(*go);
    for (std::size_t i = 0; i < found.size(); ++i) {
        engine::GameObject* speaker = found[i].Get();
        // Each speaker faces the next and the last faces the first: A to B, B to C, C to A. A lone
        // speaker gets itself as the target, and Face then leaves it unturned. With nobody found
        // the loop does not run, so the remainder is not taken by zero.
        engine::GameObject* next = found[(i + 1) % found.size()].Get();
        if (!speaker || !next)
            continue;
        if (CharacterController* controller = speaker->GetComponent<CharacterController>())
            controller->isWalkingGameLogic = false;
        for (engine::Routine turn =
                 RotateCharacterOnSpot(flow, found[i], engine::Ref<engine::Transform>(next->transform()), true);
             turn.MoveNext();) {
            // One step each; the turn is done at once.
        }
    }
    const bool last = false;
    co_yield last;
}

engine::Routine CutSceneInterpreter::CameraToPointAsync(engine::Vector3 target, float duration) {
    for (;;) {
        CameraManager* manager = CameraManager::instance.Get();
        if (!manager)
            co_return;
        // The same target and duration are passed on every step until the manager clears
        // isMovingToPoint. The manager is looked up anew each time because it may disappear
        // between frames.
        manager->Follow(target, duration, false);
        if (!manager->isMovingToPoint)
            co_return;
        co_yield nullptr;
    }
}

engine::Routine CutSceneInterpreter::FollowCameraAsync(Flow flow, engine::Vector3 target) {
    flow->cameraFolowRestartStart = true;
    // Bounded so that a camera that never settles cannot hold the frame.
    for (int step = 0; step < 100000; ++step) {
        CameraManager* manager = CameraManager::instance.Get();
        if (!manager)
            break;
        // The loop does not yield between passes, so the whole move happens within a single step
        // of this routine; the tiny duration is there to finish it quickly.
        manager->Follow(target, 0.001f, false);
        flow->cameraFolowRestartStart = false;
        if (!manager->isMovingToPoint)
            break;
    }
    co_yield nullptr;
}

engine::Routine CutSceneInterpreter::CreateCaracter(Flow flow, std::string characterName, std::string,
                                                    std::shared_ptr<Made> result) {
    DropDestroyed(*flow);
    // An existing character is handed back instead of a new one, and the routine then ends without
    // yielding or loading.
    if (engine::GameObject* listed = flow->GetCharacter(characterName)) {
        listed->SetName(characterName);
        result->object = engine::Ref<engine::GameObject>(*listed);
        co_return;
    }
    auto loaded = std::make_shared<Made>();
    for (engine::Routine load =
             LoadTemplateFromStreamingAssets(flow, CharacterPath2(characterName), characterName, loaded);
         load.MoveNext();) {
        // Copied over so that the caller, who sees only its own result object, can follow the
        // loading.
        result->progress = loaded->progress;
        co_yield result->progress;
    }
    engine::GameObject* asset = loaded->object.Get();
    if (!asset) {
        engine::Log::Error(kNotLoaded);
        // A null object is how the caller learns that nothing was made.
        result->object = nullptr;
        co_return;
    }
    engine::GameObject& made = engine::Instantiate(*asset);
    made.SetName(characterName);
    flow->CharactersOnScene.push_back(engine::Ref<engine::GameObject>(made));
    result->object = engine::Ref<engine::GameObject>(made);
    co_yield result->progress;
}

engine::Routine CutSceneInterpreter::LoadTemplateFromStreamingAssets(Flow flow, std::string url, std::string name,
                                                                     std::shared_ptr<Made> result) {
    std::shared_ptr<engine::AssetBundle> bundle;
    // The cache is keyed by the character's name, not by the path. An entry that holds no bundle
    // does not count, so the load is tried again.
    if (auto cached = flow->LoadedBundles.find(name); cached != flow->LoadedBundles.end() && cached->second) {
        bundle = cached->second;
    } else if (url.empty()) {
        co_return; // the path was refused (logged)
    } else if (engine::Application::platform() == engine::PlatformKind::Android) {
        // On Android the streaming assets lie inside the application package and cannot be opened
        // as ordinary files, hence the request, which is polled once per step.
        const std::shared_ptr<engine::AssetBundleRequest> request = engine::AssetBundle::WebRequest(url);
        while (!request->IsDone()) {
            result->progress = request->Progress();
            co_yield result->progress;
        }
        if (!request->error().empty()) {
            engine::Log::Error(request->error());
            co_return;
        }
        bundle = request->assetBundle();
        // The bundle may be null here. The entry is stored regardless, which is why the lookup
        // above also tests the pointer.
        flow->LoadedBundles[name] = bundle;
    } else {
        const std::filesystem::path file(url);
        if (!engine::FileSystem::IsFile(file))
            co_return; // a missing bundle: the caller logs that nothing was loaded
        bundle = engine::AssetBundle::LoadFromFolder(file.parent_path(), file.filename().string());
        if (!bundle)
            co_return; // the engine logged why
        flow->LoadedBundles[name] = bundle;
    }
    result->progress = 1.0f;
    if (bundle)
        if (engine::GameObject* asset = bundle->LoadAsset(engine::LowerCase(name)))
            result->object = engine::Ref<engine::GameObject>(*asset);
}

std::string CutSceneInterpreter::CharacterPath2(const std::string& BundleName) {
    const std::filesystem::path folder =
        engine::StreamingAssets::streamingAssetsPath() /
        engine::TrimBlanks(
            engine::LowerCase(std::string(engine::PlatformFolderName(engine::Application::platform())))) /
        "characters";
    // "Dario" leads to a file "dario" in the "characters" folder of the current platform. A
    // refused name gives empty text, which LoadTemplateFromStreamingAssets takes as nothing to
    // load.
    const std::optional<std::filesystem::path> file =
        engine::JoinPathPart(folder, engine::LowerCase(BundleName), "character bundle");
    return file ? file->string() : std::string();
}

std::string CutSceneInterpreter::CharacterPath(const std::string& BundleName) {
    // Keeps the case of the name and adds no platform folder: "Dario" gives
    // "Characters/Dario/Dario".
    return "Characters/" + BundleName + "/" + BundleName;
}
