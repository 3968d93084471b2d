#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// Base of every scene object that is made from a template of `Content` and tracked while it
/// lives: pieces, effects, markers, rules, goals, boosters. Registration (`Add`) puts the
/// object in the static list `all`; `Kill` takes it out and destroys it. Nothing is pooled.
///
/// `all` is static: it outlives scenes. It holds weak handles, so an object destroyed without
/// `Kill` reads null in it and every lookup here skips it.
class ILiveContent : public engine::Behaviour {
    ENGINE_OBJECT(ILiveContent, engine::Behaviour)

public:
    ILiveContent() = default;

    /// The item kinds held by the board's multi-cell holder (`Shell`). Valid for the current call.
    struct ShellKinds {
        const ILiveContent* reference = nullptr;  // first item kind (a chip template); may be null
        const ILiveContent* reference2 = nullptr; // second item kind; null for a one-kind shell
        std::string shortName;                    // short name of `reference`
        std::string shortName2;                   // short name of `reference2`
    };
    /// Tells whether a content is a `Shell` (the kinds it holds) or not (none). The board
    /// installs it; with nothing installed no content is a shell.
    using ShellHook = std::function<std::optional<ShellKinds>(const ILiveContent& content)>;
    static void SetShellHook(ShellHook hook);
    /// The kinds when `content` is a shell; none when it is not or no hook is installed.
    static std::optional<ShellKinds> ShellKindsOf(const ILiveContent& content);

    /// Every registered live object, in registration order (entries of destroyed objects read null).
    static std::vector<engine::Ref<ILiveContent>> all;

    /// The template this object was copied from; null for objects placed in a scene by hand.
    engine::GameObject* original() const { return _original.Get(); }
    engine::Ref<engine::GameObject> _original; // set by Content when it registers the copy

    /// Called when the object is registered, before it is in `all`. Empty in the base.
    virtual void Initialize() {}
    /// Called when the object is killed, after it left `all`. Empty in the base.
    virtual void OnKill() {}

    /// Registers `clone`: its `Initialize`, then it is appended to `all`.
    static void Add(ILiveContent& clone);

    /// Takes the object out of `all`, calls `OnKill` and destroys its scene object at the end
    /// of the frame. Only the first call does anything: a killed object (its destroy pending)
    /// is never killed twice. An object that was never registered still gets `OnKill` and
    /// its destroy. When `OnKill` throws, the object is destroyed all the same and the
    /// exception goes on to the caller.
    void Kill();
    /// True once `Kill` has run on this object.
    bool IsKilled() const { return killed; }

    /// Kills every live object, in list order, from a copy of `all` taken first without the
    /// objects already destroyed. An `OnKill` that kills others does not make them die twice.
    static void KillEverything();

    /// Whether `content` passes the search: when `original` is given, content must be a copy
    /// of its object; content must be a `T`; and `condition`, when given, must hold for it.
    template <class T>
    static T* Search(ILiveContent& content, const std::function<bool(T&)>& condition, const ILiveContent* original);

    /// The live objects that pass `Search`, in `all` order. Valid for the current call.
    template <class T>
    static std::vector<T*> GetAll(const std::function<bool(T&)>& condition = {},
                                  const ILiveContent* original = nullptr);
    template <class T>
    static std::size_t Count(const std::function<bool(T&)>& condition = {}, const ILiveContent* original = nullptr);
    template <class T>
    static bool Contains(const std::function<bool(T&)>& condition = {}, const ILiveContent* original = nullptr);

    /// Whether `other` is the same kind of piece as this object: false when other is missing
    /// or destroyed; for a shell, whether it holds this object as one of its kinds; true for
    /// this object itself; when both are copies, whether their templates are the same; else
    /// whether one is the other's template.
    bool EqualContent(const ILiveContent* other) const;

    /// Every live shell holding a kind whose short name is `piece`'s object name.
    template <class T = ILiveContent>
    static std::vector<T*> GetAllShell(const ILiveContent& piece);
    /// Every live shell holding a kind whose short name is one of `shortNames`.
    template <class T = ILiveContent>
    static std::vector<T*> GetAllShell(const std::vector<std::string>& shortNames);

private:
    static ShellHook& shellHook();
    static bool ShellHolds(const ShellKinds& kinds, const std::vector<std::string>& shortNames);

    bool killed = false;
};

template <class T>
T* ILiveContent::Search(ILiveContent& content, const std::function<bool(T&)>& condition, const ILiveContent* original) {
    if (original && content._original.Get() != &original->gameObject())
        return nullptr;
    T* typed = dynamic_cast<T*>(&content);
    if (!typed)
        return nullptr;
    if (condition && !condition(*typed))
        return nullptr;
    return typed;
}

template <class T>
std::vector<T*> ILiveContent::GetAll(const std::function<bool(T&)>& condition, const ILiveContent* original) {
    std::vector<T*> result;
    // A condition may register or kill objects: walk by index over the list as it is now.
    for (std::size_t i = 0; i < all.size(); ++i) {
        ILiveContent* content = all[i].Get();
        if (!content)
            continue;
        if (T* found = Search<T>(*content, condition, original))
            result.push_back(found);
    }
    return result;
}

template <class T>
std::size_t ILiveContent::Count(const std::function<bool(T&)>& condition, const ILiveContent* original) {
    return GetAll<T>(condition, original).size();
}

template <class T>
bool ILiveContent::Contains(const std::function<bool(T&)>& condition, const ILiveContent* original) {
    for (std::size_t i = 0; i < all.size(); ++i) {
        ILiveContent* content = all[i].Get();
        if (content && Search<T>(*content, condition, original))
            return true;
    }
    return false;
}

template <class T>
std::vector<T*> ILiveContent::GetAllShell(const ILiveContent& piece) {
    return GetAllShell<T>(std::vector<std::string>{piece.gameObject().GetName()});
}

template <class T>
std::vector<T*> ILiveContent::GetAllShell(const std::vector<std::string>& shortNames) {
    std::vector<T*> result;
    for (std::size_t i = 0; i < all.size(); ++i) {
        ILiveContent* content = all[i].Get();
        if (!content)
            continue;
        const std::optional<ShellKinds> kinds = ShellKindsOf(*content);
        if (!kinds || !ShellHolds(*kinds, shortNames))
            continue;
        if (T* typed = dynamic_cast<T*>(content))
            result.push_back(typed);
    }
    return result;
}
