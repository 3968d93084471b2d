/*
 * Drives the restaurant story from script lines and reports its state back. A `story` line goes to
 * StoryCommand, which picks a handler by the first word and the argument count; the handler finds
 * its character or the story controller, acts on it, and then steps the runner or delivers input
 * so that the game can react. Whatever cannot be done is thrown as a ScriptError. Cut-scene errors
 * take another path: they wait in the controller's cutSceneFailures list until StartCutScene or
 * PlayerState takes one out and throws it. Nothing is reachable from a script before Install has
 * run.
 */
#include "app/StoryScript.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "app/Dumps.h"
#include "app/ScriptError.h"
#include "app/ScriptRunner.h"
#include "story/Automation/RestaurantDumps.h"
#include "story/Automation/ServingDumps.h"
#include "story/Automation/StoryDumps.h"
#include "story/Characters/CharacterController.h"
#include "story/Characters/SpecialAnimations.h"
#include "story/Controller/GameFlowManager.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace {

// StoryCommand puts this text into its error for a line that matches no form, so a new action must
// be added both here and there.
const char* kUsage = "story tap NAME | story walk NAME PLACE | story special NAME ANIMATION | story reset-special NAME"
                     " | story bammeter ID | story personal-life ID | story cutscene NAME [ff]"
                     " | story serving ID | story dish NAME";

/// What `wait-until story-player` can wait for: "none", or the kind of a running player.
const char* const kPlayerKinds[] = {"none", "cutscene", "serving", "bammeter", "personal-life"};

/// Starts a one-time event player on the story controller; one frame.
void StartEventPlayer(ScriptRunner& runner, const std::string& kind, const std::string& id) {
    GameFlowManager* controller = GameFlowManager::instance.Get();
    if (!controller)
        throw ScriptError("story " + kind + ": there is no story controller");
    // The last branch takes any kind that is not named above it. StoryCommand passes just three
    // kinds, so only "personal-life" gets there; a fourth kind would need its own branch.
    if (kind == "bammeter")
        controller->StartBamMeterPlayer(id);
    else if (kind == "serving")
        controller->StartTimeManagementPlayer(id);
    else
        controller->StartPersonLiveEventPlayer(id);
    runner.Step();
}

/// Fails with the oldest error of a cut scene that ended on one, taking it; nothing without.
void TakeCutSceneFailure() {
    GameFlowManager* controller = GameFlowManager::instance.Get();
    // Having no controller counts as having no failure, so callers need no check of their own
    // before calling this.
    if (!controller || controller->cutSceneFailures.empty())
        return;
    // The text is copied before the erase, since a reference to the first element would not
    // survive it. One call takes one failure: with "A" and "B" in the list, this call throws "A"
    // and the next one throws "B".
    const std::string failure = controller->cutSceneFailures.front();
    controller->cutSceneFailures.erase(controller->cutSceneFailures.begin());
    throw ScriptError("story: the cut scene failed: " + failure);
}

/// Starts the cut-scene player of NAME on the story controller; one frame. A cut scene that
/// ends on an error fails the line that sees it (this one or a later `wait-until story-player`).
void StartCutScene(ScriptRunner& runner, const std::string& name, bool fastForward) {
    GameFlowManager* controller = GameFlowManager::instance.Get();
    if (!controller)
        throw ScriptError("story cutscene: there is no story controller");
    controller->StartCutScenePlayer(name, fastForward);
    runner.Step();
    // The check comes after the step, so a cut scene that fails within its first frame already
    // fails the `story cutscene` line itself.
    TakeCutSceneFailure();
}

/// The kind of the oldest running player, "none" without one. A cut scene that ended on an
/// error since the last look fails the wait with its message.
std::string PlayerState() {
    GameFlowManager* controller = GameFlowManager::instance.Get();
    if (!controller)
        return "none";
    // Failures are looked at before the running players. In the other order, a cut scene that
    // broke off could be reported as "none", and a wait for "none" would pass as if it had ended
    // well.
    TakeCutSceneFailure();
    const std::vector<GameFlowManager::PlayerRun> running = controller->RunningPlayers();
    return running.empty() ? "none" : running.front().kind;
}

// Lets the "story-player" subject tell a valid value from a mistyped one. The kinds in
// kPlayerKinds have to match the strings PlayerState returns, or a wait for a real kind would be
// refused.
bool IsPlayerKind(const std::string& value) {
    for (const char* kind : kPlayerKinds)
        if (value == kind)
            return true;
    return false;
}

/// The dish of the customer NAME is ready; one frame.
void Dish(ScriptRunner& runner, const std::string& name) {
    GameFlowManager* controller = GameFlowManager::instance.Get();
    if (!controller)
        throw ScriptError("story dish: there is no story controller");
    // The customer must be in the controller's waiting list before the click is passed on.
    // References that are no longer valid are skipped before their name is read, and the name
    // compared is that of the game object.
    bool preparing = false;
    for (const engine::Ref<CharacterController>& c : controller->CustomerWaitingOrderReady)
        preparing = preparing || (c.IsValid() && c->gameObject().GetName() == name);
    if (!preparing)
        throw ScriptError("story dish: no dish of '" + name + "' is being prepared");
    controller->OnFoodItemClickedFromChefTable(name, true);
    runner.Step();
}

// Looks a character up for tap, walk, special and reset-special. It throws instead of returning
// null, so those callers use the reference without a check.
CharacterController& Character(const std::string& name) {
    CharacterController* character = RestaurantDumps::FindCharacter(name);
    if (!character)
        throw ScriptError("story: no character named '" + name + "' in the scene");
    return *character;
}

// Sends a press and a release through the runner's input at the character's place on the screen,
// instead of calling the character directly. All checks come before the first input call, so a
// refused tap leaves the pointer as it was.
void Tap(ScriptRunner& runner, const std::string& name) {
    CharacterController& character = Character(name);
    const std::optional<engine::Vector2> point = RestaurantDumps::ScreenPointOf(character);
    if (!point)
        throw ScriptError("story tap: there is no camera to see '" + name + "' through");
    if (!runner.Input().Contains(point->x, point->y))
        throw ScriptError("story tap: '" + name + "' is off the screen, at (" + std::to_string(point->x) + ", " +
                          std::to_string(point->y) + ")");
    // A tap needs a press of its own, which a pointer that is already down cannot give. The script
    // has to end the earlier press first.
    if (runner.Input().IsDown())
        throw ScriptError("story tap: the pointer is held down; release it with 'pointer up X Y' first");
    runner.Input().Down(point->x, point->y);
    runner.Input().Up(point->x, point->y);
    runner.DeliverInput();
}

// The target may be any object that GameObject::Find returns for the name. The line ends one frame
// after the walk was ordered and does not wait for the arrival.
void Walk(ScriptRunner& runner, const std::string& name, const std::string& placeName) {
    CharacterController& character = Character(name);
    engine::GameObject* place = engine::GameObject::Find(placeName);
    if (!place)
        throw ScriptError("story walk: no active object named '" + placeName + "' to walk to");
    character.WalkToPoint(&place->transform(), false);
    runner.Step();
}

void Special(ScriptRunner& runner, const std::string& name, const std::string& animation) {
    CharacterController& character = Character(name);
    const std::optional<SpecialAnimations> value = FindSpecialAnimation(animation);
    if (!value) {
        // An unknown name is answered with the list of all known ones. The separator is left out
        // while the text is empty, so two entries A and B give "A, B" with no leading comma.
        std::string known;
        for (const auto& entry : kSpecialAnimationsNames)
            known += (known.empty() ? "" : ", ") + std::string(entry.name);
        throw ScriptError("story special: '" + animation + "' is no special animation (" + known + ")");
    }
    character.PlaySpecialAnimation(*value);
    runner.Step();
}

// The argument count is part of each match, so `story tap` without a name, or with two, falls
// through to the usage error at the end. An empty line gives an empty action, which matches
// nothing and ends there too.
void StoryCommand(ScriptRunner& runner, const ScriptLine& line) {
    const std::string action = line.args.empty() ? "" : line.args[0];
    if (action == "tap" && line.args.size() == 2)
        return Tap(runner, line.args[1]);
    if (action == "walk" && line.args.size() == 3)
        return Walk(runner, line.args[1], line.args[2]);
    if (action == "special" && line.args.size() == 3)
        return Special(runner, line.args[1], line.args[2]);
    if ((action == "bammeter" || action == "personal-life" || action == "serving") && line.args.size() == 2)
        return StartEventPlayer(runner, action, line.args[1]);
    // The third word is accepted only when it is "ff", so the count alone then tells whether to
    // fast-forward. `story cutscene X slow` matches nothing and gets the usage error.
    if (action == "cutscene" && (line.args.size() == 2 || (line.args.size() == 3 && line.args[2] == "ff")))
        return StartCutScene(runner, line.args[1], line.args.size() == 3);
    if (action == "dish" && line.args.size() == 2)
        return Dish(runner, line.args[1]);
    if (action == "reset-special" && line.args.size() == 2) {
        Character(line.args[1]).ResetSepecialAnimation();
        runner.Step();
        return;
    }
    throw ScriptError(std::string("story: expected '") + kUsage + "'");
}

} // namespace

void StoryScript::Install() {
    Dumps::Register("story", [] { return StoryDumps::DumpStory(); });
    Dumps::Register("restaurant-camera", [] { return RestaurantDumps::DumpCamera(); });
    Dumps::Register("characters", [] { return RestaurantDumps::DumpCharacters(); });
    ScriptRunner::RegisterSubject(
        "story", [] { return StoryDumps::State(); },
        [](const std::string& value) { return StoryDumps::IsState(value); });
    ScriptRunner::RegisterSubject("story-player", &PlayerState, &IsPlayerKind);
    ScriptRunner::RegisterSubject(
        "serving", [] { return ServingDumps::Phase(); },
        [](const std::string& value) { return ServingDumps::IsPhase(value); });
    // Registered without a value check, unlike the three subjects above.
    ScriptRunner::RegisterSubject("serving-demand", [] { return ServingDumps::Demand(); });
    ScriptRunner::RegisterCommand("story", &StoryCommand);
}
