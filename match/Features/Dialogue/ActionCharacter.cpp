/*
 * Changes the portraits in the two corners of the screen as a script runs. `OnDialogueStart` makes
 * each portrait hidden and ahead of time, `Logic` looks it up and brings it in, and
 * `OnDialogueComplete` kills them all. The actions share the static `characters` and `current`,
 * which are empty outside a script. `Logic` tests them again after its waits, because the script
 * may end while it is suspended.
 */
#include "match/Features/Dialogue/ActionCharacter.h"

#include "engine/base/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/RectTransform.h"

#include "core/Assistants/GameCore/Content.h"
#include "match/Features/Dialogue/Character.h"
#include "match/Features/Dialogue/Dialogue.h"

#include <pugixml.hpp>

#include <cstddef>

std::optional<std::array<ActionCharacter::PortraitMap, 2>> ActionCharacter::characters;
std::optional<std::array<engine::Ref<Character>, 2>> ActionCharacter::current;

namespace {

std::size_t Index(ActionCharacter::Corner corner) { return corner == ActionCharacter::Corner::Right ? 1 : 0; }

// A hidden portrait of `prefab` on the script's canvas, anchored in its corner and mirrored on
// the right; null (with a log line) when the registry has no such portrait template.
Character* MakePortrait(const std::string& prefab, ActionCharacter::Corner corner, Dialogue* dialogue) {
    // The template is checked for existence and for a `Character` before anything is emitted, so a
    // bad name leaves no stray object behind.
    const engine::GameObject* source = Content::GetTemplate(prefab);
    if (!source) {
        engine::Log::Warning("ActionCharacter: no template named \"" + prefab + "\"; the portrait is left out");
        return nullptr;
    }
    if (!source->GetComponent<Character>()) {
        engine::Log::Warning("ActionCharacter: the template \"" + prefab +
                             "\" has no Character; the portrait is left out");
        return nullptr;
    }
    Character* portrait = Content::Emit<Character>(prefab);
    if (!portrait)
        return nullptr;
    engine::Transform& t = portrait->transform();
    if (engine::Transform* stage = dialogue ? dialogue->Stage() : nullptr)
        t.SetParent(stage, false);
    const bool right = corner == ActionCharacter::Corner::Right;
    if (auto* rect = portrait->gameObject().GetComponent<engine::RectTransform>()) {
        // Both anchors share one point, (1, 0) for the right corner and (0, 0) for the left, so
        // the zero position below puts the portrait exactly on it.
        const engine::Vector2 anchor{right ? 1.0f : 0.0f, 0.0f};
        rect->SetAnchors(anchor, anchor);
        rect->SetAnchoredPosition({0.0f, 0.0f});
    }
    t.SetLocalScale({right ? -1.0f : 1.0f, 1.0f, 1.0f});
    portrait->gameObject().SetActive(false);
    return portrait;
}

} // namespace

void ActionCharacter::Serialize(pugi::xml_node& element) const {
    if (!prefab.empty())
        WriteText(element, "prefab", prefab);
    WriteInt(element, "corner", static_cast<int>(corner));
    WriteInt(element, "type", static_cast<int>(type));
    if (!pose.empty())
        WriteText(element, "pose", pose);
}

std::optional<std::string> ActionCharacter::Deserialize(const pugi::xml_node& element) {
    ReadText(element, "prefab", prefab);
    // Starts from the present value, which an absent attribute keeps. `corner` and `type` are
    // assigned only after both numbers pass, so a `type` of 2 is refused and leaves both as they
    // were.
    int cornerValue = static_cast<int>(corner);
    if (std::optional<std::string> problem = ReadInt(element, "corner", 0, 1, cornerValue))
        return problem;
    int typeValue = static_cast<int>(type);
    if (std::optional<std::string> problem = ReadInt(element, "type", 0, 1, typeValue))
        return problem;
    corner = static_cast<Corner>(cornerValue);
    type = static_cast<ActionType>(typeValue);
    ReadText(element, "pose", pose);
    return std::nullopt;
}

void ActionCharacter::OnDialogueStart() {
    if (!characters)
        characters.emplace();
    if (!current)
        current.emplace();
    if (prefab.empty())
        return;
    PortraitMap& made = (*characters)[Index(corner)];
    // `count` comes first because `[]` on a missing name would insert an empty entry. Actions with
    // the same template and corner share one portrait, the same template in the other corner gets
    // its own, and one that has been destroyed is made again.
    if (made.count(prefab) && made[prefab])
        return;
    if (Character* portrait = MakePortrait(prefab, corner, dialogue.Get()))
        made[prefab] = engine::Ref<Character>(*portrait);
}

Character* ActionCharacter::Current(Corner corner) { return current ? (*current)[Index(corner)].Get() : nullptr; }

engine::Routine ActionCharacter::Logic() {
    const Corner at = corner;
    // Lets a running animation in this corner finish first; the other corner is not waited for.
    co_yield engine::Yield(engine::WaitWhile([at] {
        const Character* shown = Current(at);
        return shown && shown->IsAnimating();
    }));
    if (!current)
        co_return;
    if (type == ActionType::Hide) {
        if (Character* shown = Current(at)) {
            engine::Routine hide = shown->Hide();
            co_yield engine::Yield(std::move(hide));
        }
        // Cleared only after the hiding has ended, so `Current` still gives the portrait meanwhile
        // and another action on this corner can wait for it.
        if (current)
            (*current)[Index(at)] = nullptr;
        co_return;
    }
    engine::Ref<Character> portrait;
    if (characters) {
        const PortraitMap& made = (*characters)[Index(at)];
        if (const auto found = made.find(prefab); found != made.end())
            portrait = found->second;
    }
    if (!portrait)
        co_return; // a show without a (made) portrait does nothing
    // A different portrait in the corner leaves completely before the new one comes in.
    if (Character* other = Current(at); other && portrait != other) {
        engine::Routine hide = other->Hide();
        co_yield engine::Yield(std::move(hide));
        if (current)
            (*current)[Index(at)] = nullptr;
    }
    // Looked up only now, since the portrait or the whole script may have gone during the hiding
    // above.
    Character* shown = portrait.Get();
    if (!shown || !current)
        co_return;
    // The pose is set before the test below, so showing a portrait that is already there changes
    // its pose without playing `Show` again.
    shown->SetPose(pose);
    if ((*current)[Index(at)] == shown)
        co_return;
    (*current)[Index(at)] = portrait;
    engine::Routine show = shown->Show();
    co_yield engine::Yield(std::move(show));
}

// The maps are shared, so the first action to get this call cleans up for all of them; later calls
// find nothing and do no harm.
void ActionCharacter::OnDialogueComplete() {
    if (characters)
        for (PortraitMap& made : *characters)
            for (auto& [name, portrait] : made)
                if (Character* p = portrait.Get())
                    p->Kill();
    characters.reset();
    current.reset();
}

// A hide reports its corner with an empty name, meaning that nobody stands there afterwards.
ActionInfo::StatePairs ActionCharacter::GetState() const {
    return {{CornerName(corner), type == ActionType::Show ? prefab : std::string()}};
}

std::string ActionCharacter::GetDetails() const {
    std::string out = std::string(CornerName(corner)) + ": " + (type == ActionType::Show ? "Show" : "Hide");
    if (type == ActionType::Show)
        out += " " + (prefab.empty() ? std::string("N/A") : prefab) + (pose.empty() ? "" : " (" + pose + ")");
    return out;
}
