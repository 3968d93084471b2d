#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/Items/ILevelExtension.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Canvas;
class Transform;
} // namespace engine

class ActionInfo;
class ContentAnimator;
class LevelParameter;

/// A level's tutorial script: the level extension whose template is "Dialogue". Its script is
/// the XML text of the entry's level parameter "actions"; the actions run one after another
/// once the board is built (started by `Project::onLevelCreate`, before the booster page, the
/// camera's intro and play). The session does not save while it runs. At the end it plays
/// "Hide" and kills itself.
///
/// One tutorial runs at a time (the actions share statics): a second `Dialogue` in the same
/// level logs a warning and removes itself.
class Dialogue : public ILevelExtension {
    ENGINE_OBJECT(Dialogue, ILevelExtension)

public:
    using ActionList = std::vector<std::shared_ptr<ActionInfo>>;

    static constexpr const char* kActionsParameter = "actions";

    Dialogue() = default;

    engine::Ref<ContentAnimator> animator; // plays "Show" and "Hide"; null without one
    /// The script. The actions live as long as the `Dialogue` (their routines run on it);
    /// `scriptSet` tells whether the script is still to run or running.
    ActionList actions;
    bool scriptSet = false;
    engine::Ref<engine::Canvas> canvas; // portraits and the bubble go on it; null without one
    int index = -1;                     // the running action; -1 before the first and after the last
    bool running = false;               // the script routine runs

    /// The tutorial of the level being played; null when none.
    static engine::Ref<Dialogue> active;

    /// Takes the animator, reads the script, switches the canvas off, runs every action's
    /// `OnDialogueCreated` and waits for `Project::onLevelCreate`.
    void Setup(LevelExtensionInfo& entry) override;
    /// `Setup` with a script given as actions (the extension framework is not involved).
    void SetupScript(ActionList script);
    /// Starts the script; nothing when it runs or has run.
    void Show();

    /// The script of an extension entry, read from its "actions" parameter; `source` names the
    /// level in warnings.
    static ActionList GetActionList(LevelExtensionInfo& info, std::string_view source);
    /// The entry's parameter "actions", added (empty) when missing.
    static LevelParameter& GetActionParameter(LevelExtensionInfo& info);
    /// The actions of a script text. A text that is not one whole XML document gives none. An
    /// element that is no action, or that cannot be read, is skipped with a warning naming
    /// `source` and the element.
    static ActionList ReadScript(std::string_view text, std::string_view source);
    /// The script written back as a document ("<Script>...</Script>").
    static std::string WriteScript(const ActionList& script);

    /// Where portraits and the bubble go: the canvas, else this object.
    engine::Transform* Stage() const;
    /// The running action; null when none runs.
    const ActionInfo* CurrentAction() const;

    void OnKill() override;
    void OnDestroy() override;

    static constexpr const char* kSecondDialogue =
        "Dialogue: the level has a second tutorial script; only the first one runs";

private:
    engine::Routine Script();
    /// Every action's `OnDialogueComplete`, once per script.
    void Complete();
    std::string Source() const;

    engine::EventToken levelCreate = engine::kNoEventToken;
    bool savingStopped = false; // this script turned the session's saving off
};
