/*
 * Keeps the static list of tracked scene objects and ends their lives. Add initializes an object
 * and then lists it; Kill unlists it, runs OnKill and then asks the engine to destroy the scene
 * object. KillEverything drives Kill over a copy of the list. EqualContent compares pieces by
 * template, after asking the installed hook whether the other one is a shell.
 */
#include "core/Assistants/GameCore/ILiveContent.h"

#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <exception>
#include <utility>

ENGINE_REGISTER(ILiveContent) {}

std::vector<engine::Ref<ILiveContent>> ILiveContent::all;

ILiveContent::ShellHook& ILiveContent::shellHook() {
    // Built on first use, so a hook can be installed even while other static objects are still
    // being set up.
    static ShellHook hook;
    return hook;
}

void ILiveContent::SetShellHook(ShellHook hook) { shellHook() = std::move(hook); }

std::optional<ILiveContent::ShellKinds> ILiveContent::ShellKindsOf(const ILiveContent& content) {
    const ShellHook& hook = shellHook();
    if (!hook)
        return std::nullopt;
    return hook(content);
}

bool ILiveContent::ShellHolds(const ShellKinds& kinds, const std::vector<std::string>& shortNames) {
    const auto listed = [&shortNames](const std::string& name) {
        return std::find(shortNames.begin(), shortNames.end(), name) != shortNames.end();
    };
    return (kinds.reference && listed(kinds.shortName)) || (kinds.reference2 && listed(kinds.shortName2));
}

void ILiveContent::Add(ILiveContent& clone) {
    // If Initialize throws, the object does not enter the list.
    clone.Initialize();
    all.emplace_back(clone);
}

void ILiveContent::Kill() {
    if (killed)
        return;
    // Set before OnKill runs, so a Kill made from inside OnKill returns at once.
    killed = true;
    const engine::ObjectHandle self = GetHandle();
    // Dead entries go too: the list is static and would otherwise only grow.
    all.erase(std::remove_if(all.begin(), all.end(),
                             [self](const engine::Ref<ILiveContent>& entry) {
                                 return !entry.IsValid() || entry.GetHandle() == self;
                             }),
              all.end());
    try {
        OnKill();
    } catch (...) {
        if (!IsDestroyed())
            engine::Destroy(gameObject());
        throw;
    }
    if (!IsDestroyed())
        engine::Destroy(gameObject());
}

void ILiveContent::KillEverything() {
    std::vector<engine::Ref<ILiveContent>> snapshot;
    snapshot.reserve(all.size());
    for (const engine::Ref<ILiveContent>& entry : all)
        if (entry.IsValid())
            snapshot.push_back(entry);
    for (const engine::Ref<ILiveContent>& entry : snapshot) {
        // Read through the handle: an OnKill may have destroyed this one at once.
        if (ILiveContent* content = entry.Get())
            content->Kill();
    }
}

bool ILiveContent::EqualContent(const ILiveContent* other) const {
    if (!other || other->IsDestroyed())
        return false;
    // Only `other` is tested for being a shell, so swapping the two objects can change the answer.
    // This also comes before the identity test below.
    if (const std::optional<ShellKinds> kinds = ShellKindsOf(*other))
        return kinds->reference == this || kinds->reference2 == this;
    if (other == this)
        return true;
    const engine::GameObject* mine = _original.Get();
    const engine::GameObject* theirs = other->_original.Get();
    if (mine && theirs)
        return mine == theirs;
    // At least one side has no template here. Two objects without templates give false.
    return theirs == &gameObject() || mine == &other->gameObject();
}
