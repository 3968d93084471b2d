/*
 * Reads a level's tutorial script from XML and runs its actions one after another. `Setup` parses
 * the script and subscribes to level creation, `Show` starts the `Script` routine on that event,
 * and each action's `Logic` is awaited before the next begins, with hooks sent to all actions
 * around it. `active` admits one dialogue at a time. Normal end, kill and destruction all pass
 * through `Complete`, which lets the actions undo their changes to shared state once.
 */
#include "match/Features/Dialogue/Dialogue.h"

#include "engine/base/Log.h"
#include "engine/base/Xml.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Canvas.h"

#include "board/GameCamera.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/LevelExtensionInfo.h"
#include "board/LevelParameter.h"
#include "core/Assistants/Project.h"
#include "match/Features/Dialogue/ActionInfo.h"
#include "match/SessionInfo.h"

#include <pugixml.hpp>

#include <utility>

ENGINE_REGISTER(Dialogue) {}

engine::Ref<Dialogue> Dialogue::active;

// Names the script's origin for messages: level 12 gives "level 12", while no session or level 0
// gives "the level".
std::string Dialogue::Source() const {
    const SessionInfo* session = SessionInfo::current.get();
    return session && session->level() > 0 ? "level " + std::to_string(session->level()) : std::string("the level");
}

void Dialogue::Setup(LevelExtensionInfo& entry) {
    if (const Dialogue* other = active.Get(); other && other != this && !other->IsKilled()) {
        engine::Log::Warning(kSecondDialogue);
        // Killed before `active` or `scriptSet` is touched, so its cleanup runs no hooks and
        // leaves the first dialogue registered.
        Kill();
        return;
    }
    SetupScript(GetActionList(entry, Source()));
}

void Dialogue::SetupScript(ActionList script) {
    active = engine::Ref<Dialogue>(*this);
    animator = gameObject().GetComponent<ContentAnimator>();
    actions = std::move(script);
    scriptSet = true;
    canvas = gameObject().GetComponentInChildren<engine::Canvas>(true);
    if (engine::Canvas* c = canvas.Get()) {
        if (engine::Camera* field = GameCamera::camera.Get())
            c->worldCamera = engine::Ref<engine::Camera>(*field);
        c->gameObject().SetActive(false);
    }
    // Runs before the level is shown, so settings already apply by then; `dialogue` is still null
    // in this hook.
    for (const std::shared_ptr<ActionInfo>& action : actions)
        action->OnDialogueCreated();
    levelCreate = Project::onLevelCreate.Add(*this, &Dialogue::Show);
}

LevelParameter& Dialogue::GetActionParameter(LevelExtensionInfo& info) { return info.LevelItem(kActionsParameter); }

Dialogue::ActionList Dialogue::GetActionList(LevelExtensionInfo& info, std::string_view source) {
    return ReadScript(GetActionParameter(info).Text, source);
}

Dialogue::ActionList Dialogue::ReadScript(std::string_view text, std::string_view source) {
    ActionList script;
    pugi::xml_document document;
    // A text that is not one whole document (one root element) gives no script at all.
    try {
        engine::Xml::Parse(document, text, source);
    } catch (const engine::XmlError&) {
        return script;
    }
    for (const pugi::xml_node element : document.document_element().children()) {
        // Comments and stray text between actions are passed over silently; only an unreadable
        // element gets a warning, and the rest of the script still loads.
        if (element.type() != pugi::node_element)
            continue;
        std::string problem;
        if (std::unique_ptr<ActionInfo> action = ActionInfo::Parse(element, &problem)) {
            script.push_back(std::move(action));
            continue;
        }
        engine::Log::Warning("Tutorial script of " + std::string(source) + ": <" + element.name() + "> is skipped (" +
                             problem + ")");
    }
    return script;
}

std::string Dialogue::WriteScript(const ActionList& script) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Script");
    for (const std::shared_ptr<ActionInfo>& action : script)
        ActionInfo::ToXML(*action, root);
    return engine::Xml::ToText(document, engine::Xml::Layout::Compact);
}

void Dialogue::Show() {
    // A dialogue killed before its level appears has `scriptSet` false, so a late event cannot
    // start it.
    if (!scriptSet || running)
        return;
    Project::onLevelCreate.Remove(levelCreate);
    // The cleared token tells `OnDestroy` that nothing is left to unsubscribe.
    levelCreate = engine::kNoEventToken;
    StartCoroutine(Script());
}

engine::Transform* Dialogue::Stage() const {
    if (const engine::Canvas* c = canvas.Get())
        return &c->gameObject().transform();
    return &const_cast<Dialogue*>(this)->transform();
}

const ActionInfo* Dialogue::CurrentAction() const {
    if (!running || index < 0 || index >= static_cast<int>(actions.size()))
        return nullptr;
    return actions[static_cast<std::size_t>(index)].get();
}

engine::Routine Dialogue::Script() {
    running = true;
    if (SessionInfo* session = SessionInfo::current.get()) {
        // Saving stays off while the script runs; `savingStopped` records that this dialogue did
        // it, so only then is it turned back on.
        session->settings.allowsToSave = false;
        savingStopped = true;
    }
    if (engine::Canvas* c = canvas.Get())
        c->gameObject().SetActive(true);
    if (ContentAnimator* player = animator.Get())
        co_yield engine::Yield(player->PlayAndWait("Show"));
    // A separate loop, so every action knows its runner before any start hook runs: `ActionSay`
    // needs it there to find the stage.
    for (const std::shared_ptr<ActionInfo>& action : actions)
        action->dialogue = engine::Ref<Dialogue>(*this);
    for (const std::shared_ptr<ActionInfo>& action : actions)
        action->OnDialogueStart();
    for (std::size_t i = 0; i < actions.size(); ++i) {
        index = static_cast<int>(i);
        ActionInfo& action = *actions[i];
        // Every action hears of each step, its own included, before that step's routine is
        // created.
        for (const std::shared_ptr<ActionInfo>& each : actions)
            each->OnActionStart(action);
        engine::Routine logic = action.Logic();
        co_yield engine::Yield(std::move(logic));
        for (const std::shared_ptr<ActionInfo>& each : actions)
            each->OnActionComplete(action);
    }
    index = -1;
    // Must precede the clearing below, as the end hooks run over `actions`; after it the list
    // would be empty.
    Complete();
    // Every action's routine has ended: the script can go.
    actions.clear();
    if (ContentAnimator* player = animator.Get())
        co_yield engine::Yield(player->PlayAndWait("Hide"));
    if (engine::Canvas* c = canvas.Get())
        c->gameObject().SetActive(false);
    if (SessionInfo* session = SessionInfo::current.get(); session && savingStopped)
        session->settings.allowsToSave = true;
    savingStopped = false;
    running = false;
    // Comes last: `OnKill` then finds the script completed and saving restored, and only gives up
    // `active`.
    Kill();
}

void Dialogue::Complete() {
    if (!scriptSet)
        return;
    // Cleared before the hooks, so a later call from `OnKill` or `OnDestroy` returns at once. A
    // kill before `Show` still reaches the hooks, so they must cope with never having started;
    // `ActionSay`, for one, checks for a null bubble.
    scriptSet = false;
    for (const std::shared_ptr<ActionInfo>& action : actions)
        action->OnDialogueComplete();
}

void Dialogue::OnKill() {
    // Left mid-script (quit, restart, loss): the actions clean up; their objects stay until this
    // one is freed, as a suspended action routine may still refer to its action.
    Complete();
    if (SessionInfo* session = SessionInfo::current.get(); session && savingStopped)
        session->settings.allowsToSave = true;
    savingStopped = false;
    // Compared first, so a rejected second dialogue does not clear the running one's entry.
    if (active == this)
        active = nullptr;
}

void Dialogue::OnDestroy() {
    // A scene change destroys the object without a kill.
    Complete();
    if (active == this)
        active = nullptr;
    // The token is still set only when `Show` never started the script.
    if (levelCreate != engine::kNoEventToken)
        Project::onLevelCreate.Remove(levelCreate);
}
