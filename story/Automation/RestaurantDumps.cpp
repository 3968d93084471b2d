/*
 * Turns the live state of the restaurant camera and the characters into JSON for the automation
 * driver, without changing the scene. Small helpers convert numbers, vectors and the parts of a
 * character, and `Character` joins those parts into one entry. `DumpCharacters` and
 * `FindCharacter` both walk the list from `Characters`, so they see the same objects in the same
 * order. Something absent is written as null, false or an empty list while its key stays, so a
 * reader can count on a fixed set of keys. `ScreenPointOf` serves the dump and callers that need a
 * character's place on the screen.
 */
#include "story/Automation/RestaurantDumps.h"

#include "engine/anim/Animator.h"
#include "engine/base/JsonMapper.h"
#include "engine/physics/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Text.h"

#include "story/Camera/CameraBoundScript.h"
#include "story/Camera/CameraManager.h"
#include "story/Characters/CharacterController.h"
#include "story/Characters/CharacterRandomWalks.h"
#include "story/Characters/FoodCalloutAnimator.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

// JSON has no infinity or NaN, so a value that is not finite becomes null. The vector helpers go
// through here for each component, so one bad component leaves the others readable, as in [1,
// null, 3].
json Number(float v) { return std::isfinite(v) ? json(engine::JsonMapper::FloatAsJsonNumber(v)) : json(); }

json Vec(const engine::Vector3& v) { return json::array({Number(v.x), Number(v.y), Number(v.z)}); }
json Vec(const engine::Vector2& v) { return json::array({Number(v.x), Number(v.y)}); }

// False for a reference that is unset or whose object is gone. The test is `activeInHierarchy`, so
// an object that is itself switched on still counts as hidden under an inactive parent.
bool Shown(const engine::Ref<engine::GameObject>& ref) {
    const engine::GameObject* go = ref.Get();
    return go && go->activeInHierarchy();
}

// Searches the active scene anew on each call, root by root. The pointers are plain and not owned,
// so use them at once and don't keep them across frames.
std::vector<CharacterController*> Characters() {
    std::vector<CharacterController*> out;
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        for (CharacterController* c : root->GetComponentsInChildren<CharacterController>())
            out.push_back(c);
    return out;
}

// Null tells a character without an agent apart from one whose agent is there but switched off,
// which gives "enabled": false.
json Agent(const engine::NavMeshAgent* agent) {
    if (!agent)
        return nullptr;
    json a;
    a["enabled"] = agent->isActiveAndEnabled();
    a["destination"] = Vec(agent->destination());
    a["speed"] = Number(agent->speed);
    a["radius"] = Number(agent->radius);
    a["stoppingDistance"] = Number(agent->stoppingDistance);
    a["hasPath"] = agent->hasPath();
    a["velocity"] = Vec(agent->velocity());
    return a;
}

json AnimatorJson(const engine::Animator* animator) {
    if (!animator)
        return nullptr;
    json a;
    // These three start as JSON null and become objects at the first assignment by name. A kind
    // without parameters is therefore still null after the loop and is replaced by {} below, so
    // readers always get an object.
    json ints, bools, floats;
    if (const engine::AnimatorController* controller = animator->runtimeAnimatorController())
        for (const engine::AnimatorParameter& p : controller->parameters) {
            // A parameter of another type matches no branch and is left out of the dump.
            if (p.type == engine::AnimatorParameterType::Int)
                ints[p.name] = animator->GetInteger(p.name);
            else if (p.type == engine::AnimatorParameterType::Bool)
                bools[p.name] = animator->GetBool(p.name);
            else if (p.type == engine::AnimatorParameterType::Float)
                floats[p.name] = Number(animator->GetFloat(p.name));
        }
    a["ints"] = ints.is_null() ? json::object() : ints;
    a["bools"] = bools.is_null() ? json::object() : bools;
    a["floats"] = floats.is_null() ? json::object() : floats;
    json weights = json::array();
    // Both limits hold: with 5 layers this writes the weights of layers 3 and 4, with 12 layers
    // those of 3 to 8, and with 3 or fewer an empty list. Entry 0 of the list is layer 3.
    for (int layer = 3; layer <= 8 && layer < animator->layerCount(); ++layer)
        weights.push_back(Number(animator->GetLayerWeight(layer)));
    a["specialWeights"] = weights;
    a["applyRootMotion"] = animator->applyRootMotion;
    return a;
}

// Null when the character has no waiting ring. A ring without a face renderer still gives an
// object, with "picture" null.
json Ring(const CharacterController& c) {
    const FoodCalloutAnimator* ring = c.OrderWaitingLoader.Get();
    if (!ring)
        return nullptr;
    json r;
    r["waiting"] = ring->IsWaiting;
    r["progress"] = Number(ring->progress);
    const engine::SpriteRenderer* face = ring->currExpression.Get();
    r["picture"] = face ? json(face->sprite) : json();
    return r;
}

json Character(const CharacterController& c) {
    json out;
    const engine::Transform& t = c.transform();
    out["name"] = c.gameObject().GetName();
    out["position"] = Vec(t.position());
    out["rotation"] = Vec(engine::QuaternionToEuler(t.rotation()));
    // Without a camera the point is empty and "screen" becomes null, while the rest of the entry
    // is still filled.
    const std::optional<engine::Vector2> screen = RestaurantDumps::ScreenPointOf(c);
    out["screen"] = screen ? Vec(*screen) : json();
    out["agent"] = Agent(c.agent.Get());
    out["walking"] = c.isWalkingGameLogic;
    const engine::Transform* goal = c.walkingTargetLocator.Get();
    out["walkTarget"] = goal ? json(goal->gameObject().GetName()) : json();
    json bubble;
    bubble["shown"] = c.BubbleShown();
    const engine::Text* text = c.HeadSpeechText.Get();
    bubble["text"] = text ? json(text->text()) : json();
    out["bubble"] = bubble;
    out["headSpeechIndex"] = c.HeadSpeechIndex;
    out["animator"] = AnimatorJson(c.m_Animator.Get());
    json props;
    props["phone"] = Shown(c.Phone);
    props["broom"] = Shown(c.Broom);
    props["food"] = Shown(c.HandHeldFoodItem);
    out["props"] = props;
    json idle;
    const CharacterRandomWalks* walks = c.characterRandomWalkController.Get();
    // Without a walk controller "busy" is false and "steps" stays an empty list.
    idle["busy"] = walks && walks->IsBusyIdling;
    json steps = json::array();
    if (walks)
        for (const ZLTData::CharacterRandom& row : walks->CharacterRandoms)
            steps.push_back(json{{"id", row.Id}, {"walkTarget", row.WalkTarget}, {"animation", row.TargetRandomAnim}});
    idle["steps"] = steps;
    out["idle"] = idle;
    json callouts;
    callouts["demand"] = Shown(c.FoodDemandCallout);
    callouts["waiting"] = Shown(c.OrderWaitingCallout);
    callouts["cooking"] = Shown(c.CookingCallout);
    out["callouts"] = callouts;
    out["ring"] = Ring(c);
    return out;
}

} // namespace

json RestaurantDumps::DumpCamera() {
    json out;
    const CameraManager* manager = CameraManager::instance.Get();
    const engine::Camera* camera = manager ? manager->MainCamera.Get() : nullptr;
    if (!camera) {
        // Without a camera the same keys are written in the same order as below, each null, so the
        // shape of the answer doesn't change. "bound" is null here too, even if a bound exists in
        // the scene.
        for (const char* key : {"size", "position", "rotation", "screenRatio", "isZooming", "isMovingToPoint",
                                "panning", "panVelocity", "bound"})
            out[key] = nullptr;
        return out;
    }
    const engine::Transform& t = camera->transform();
    out["size"] = Number(camera->orthographicSize);
    out["position"] = Vec(t.position());
    out["rotation"] = Vec(engine::QuaternionToEuler(t.rotation()));
    out["screenRatio"] = Number(manager->screenRatio);
    out["isZooming"] = manager->isZooming;
    out["isMovingToPoint"] = manager->isMovingToPoint;
    out["panning"] = manager->_isPanningScene;
    out["panVelocity"] = Vec(manager->_panVelocity);
    // The bound is a separate object with its own instance, so it can be missing while the camera
    // is there.
    if (const CameraBoundScript* bound = CameraBoundScript::instance.Get())
        out["bound"] = json{{"topLeft", Vec(bound->CameraClampTopLeftPosition)},
                            {"bottomRight", Vec(bound->CameraClampBottomRightPosition)}};
    else
        out["bound"] = nullptr;
    return out;
}

json RestaurantDumps::DumpCharacters() {
    json list = json::array();
    for (const CharacterController* c : Characters())
        list.push_back(Character(*c));
    json out;
    // The size must be read before the list is moved into `out` on the next line; after the move
    // it would no longer be the number of characters.
    out["count"] = list.size();
    out["characters"] = std::move(list);
    return out;
}

// When several characters share a name, the first in scene order wins. The comparison is
// case-sensitive.
CharacterController* RestaurantDumps::FindCharacter(const std::string& name) {
    for (CharacterController* c : Characters())
        if (c->gameObject().GetName() == name)
            return c;
    return nullptr;
}

std::optional<engine::Vector2> RestaurantDumps::ScreenPointOf(const CharacterController& character) {
    const CameraManager* manager = CameraManager::instance.Get();
    // Falls back to the engine's main camera when the manager or its camera is missing, so a point
    // can be had even where `DumpCamera` gives nulls.
    const engine::Camera* camera =
        manager && manager->MainCamera.Get() ? manager->MainCamera.Get() : engine::Camera::main();
    if (!camera)
        return std::nullopt;
    const engine::Vector3 p = camera->WorldToScreenPoint(character.transform().position());
    // The camera counts y from the bottom edge and scripts count it from the top, hence the flip:
    // on a screen 1080 high, p.y 200 becomes 880. The result isn't limited to the screen, so a
    // character outside the view gives a point outside it.
    return engine::Vector2(p.x, static_cast<float>(engine::Screen::height()) - p.y);
}
