/*
 * Drives Behaviours from waking to destruction, with one static State shared by every stage. Wake
 * enters a Behaviour in the lists its type's callback mask asks for and queues its Start;
 * DrainStarts then sets the started flag that the update passes require. Destruction is first
 * requested, then carried out by DestructionPoint, which runs the last callbacks, releases handles
 * and frees the memory through a graveyard. Callbacks may destroy or add objects at any moment, so
 * the loops around them keep handles and look each one up again before use.
 */
#include "engine/runtime/Lifecycle.h"

#include "engine/base/Log.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/RoutineScheduler.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_set>

namespace engine {
namespace {

// A Behaviour in a list, checked by handle before each use: a destroyed entry is skipped
// and compacted away later.
struct Entry {
    ObjectHandle handle;
    Behaviour* behaviour;

    Behaviour* Live() const { return ObjectDB::Find(handle) ? behaviour : nullptr; }
};

struct ActiveList {
    std::vector<Entry> entries;
    std::size_t dead = 0;

    void Add(Behaviour& b) { entries.push_back({b.GetHandle(), &b}); }
    // Shifts the indexes of later entries, so it must not run while a pass walks the list.
    void Compact() {
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.Live(); }),
                      entries.end());
    }
};

struct PendingDestroy {
    ObjectHandle handle;
    // On the Time::time() clock: the moment of the request plus its delay.
    float due;
};

struct State {
    ActiveList all; // every Behaviour that has woken, in waking order
    ActiveList update;
    ActiveList lateUpdate;
    ActiveList fixedUpdate;
    std::vector<Entry> startQueue;
    std::vector<PendingDestroy> pendingDestroy;
    // Owns destroyed objects until FreeGraveyard, so pointers still held on the call stack stay
    // readable after a callback destroys its own object.
    std::vector<std::unique_ptr<GameObject>> graveObjects;
    std::vector<std::unique_ptr<Component>> graveComponents;
    int compactCountdown = 600;
};

State& S() {
    static State state;
    return state;
}

} // namespace

// An exception ends only the callback that threw; the caller's loop goes on. The target is read
// again for the message, so its memory must outlast the callback.
void Lifecycle::Guard(Object& target, const char* callback, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + target.GetType().GetName() + "." + callback + " on '" +
                   target.GetName() + "': " + e.what());
    } catch (...) {
        Log::Error(std::string("Unknown exception in ") + target.GetType().GetName() + "." + callback + " on '" +
                   target.GetName() + "'");
    }
}

void Lifecycle::GuardRaise(const char* eventName, const std::function<void()>& raise) {
    try {
        raise();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in a listener of ") + eventName + ": " + e.what());
    } catch (...) {
        Log::Error(std::string("Unknown exception in a listener of ") + eventName);
    }
}

// May be called repeatedly: awoken limits Awake to the first call, and enableCalled stays set from
// OnEnable until the matching OnDisable. Awake runs for a disabled Behaviour too, while OnEnable
// and the queued Start wait until it is enabled on a live object.
void Lifecycle::Wake(Component& c) {
    if (c.IsDestroyed())
        return;
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!c.awoken) {
        // Set before Awake runs, so an Awake that switches its object off and on does not run a
        // second time.
        c.awoken = true;
        if (b) {
            State& s = S();
            s.all.Add(*b);
            const CallbackMask& m = b->GetType().callbacks;
            if (m.update)
                s.update.Add(*b);
            if (m.lateUpdate)
                s.lateUpdate.Add(*b);
            if (m.fixedUpdate)
                s.fixedUpdate.Add(*b);
            Lifecycle::Guard(*b, "Awake", [b] { b->Awake(); });
        }
    }
    // Tested after Awake, which may have destroyed or disabled the Behaviour, deactivated its
    // object, or already led to OnEnable through a nested call.
    if (b && !b->IsDestroyed() && b->enabled() && !b->enableCalled && b->gameObject().IsLive()) {
        b->enableCalled = true;
        Lifecycle::Guard(*b, "OnEnable", [b] { b->OnEnable(); });
        if (!b->started)
            QueueStart(*b);
    }
}

void Lifecycle::QueueStart(Behaviour& b) {
    // Disabling and enabling again before the drain would otherwise add a second entry.
    if (b.startQueued)
        return;
    b.startQueued = true;
    S().startQueue.push_back({b.GetHandle(), &b});
}

bool Lifecycle::IsStarted(const Behaviour& b) { return b.started; }

namespace {

// A handle that no longer resolves reads as null, where a stored pointer would dangle once its
// object is freed.
std::vector<ObjectHandle> Handles(const std::vector<GameObject*>& objects) {
    std::vector<ObjectHandle> out;
    out.reserve(objects.size());
    for (GameObject* go : objects)
        out.push_back(go->GetHandle());
    return out;
}

// Copied before callbacks run, because they may add or remove components and shift the indexes.
std::vector<ObjectHandle> ComponentHandles(GameObject& go) {
    std::vector<ObjectHandle> out;
    out.reserve(go.ComponentCount());
    for (std::size_t i = 0; i < go.ComponentCount(); ++i)
        out.push_back(go.GetComponentAt(i).GetHandle());
    return out;
}

// Live objects of the subtree in pre-order, skipping inactive branches.
void CollectLive(GameObject& go, std::vector<GameObject*>& out) {
    if (!go.activeSelf())
        return;
    out.push_back(&go);
    for (std::size_t i = 0; i < go.ChildCount(); ++i)
        CollectLive(go.GetChild(i), out);
}

} // namespace

// On an object that is not live the component stays asleep until Activate reaches it.
void Lifecycle::OnComponentAttached(Component& c) {
    if (c.gameObject().IsLive())
        Wake(c);
}

void Lifecycle::Activate(GameObject& root) {
    std::vector<GameObject*> objects;
    CollectLive(root, objects);
    for (ObjectHandle h : Handles(objects)) {
        auto* go = static_cast<GameObject*>(ObjectDB::Find(h));
        // An earlier Awake or OnEnable may have switched this branch off. What is skipped here
        // wakes at a later activation.
        if (!go || !go->IsLive())
            continue;
        for (ObjectHandle ch : ComponentHandles(*go)) {
            auto* c = static_cast<Component*>(ObjectDB::Find(ch));
            if (c && go->IsLive())
                Wake(*c);
        }
    }
}

void Lifecycle::Deactivate(GameObject& root) {
    std::vector<GameObject*> objects;
    // CollectLive would return nothing here: SetActive has already cleared the root's own flag.
    // The enableCalled test below picks out the Behaviours that need OnDisable.
    root.CollectSubtree(objects);
    for (ObjectHandle h : Handles(objects)) {
        auto* go = static_cast<GameObject*>(ObjectDB::Find(h));
        if (!go)
            continue;
        for (ObjectHandle ch : ComponentHandles(*go)) {
            auto* b = dynamic_cast<Behaviour*>(ObjectDB::Find(ch));
            if (!b)
                continue;
            // Runs for disabled Behaviours too, as they may still have routines; DisableBehaviour
            // does not stop them.
            RoutineScheduler::StopAll(*b);
            if (b->enableCalled) {
                // Cleared first, so an OnDisable that disables its Behaviour again is not called
                // twice.
                b->enableCalled = false;
                Guard(*b, "OnDisable", [b] { b->OnDisable(); });
            }
        }
    }
}

void Lifecycle::EnableBehaviour(Behaviour& b) {
    if (b.gameObject().IsLive())
        Wake(b);
}

void Lifecycle::DisableBehaviour(Behaviour& b) {
    if (b.enableCalled) {
        b.enableCalled = false;
        Guard(b, "OnDisable", [&b] { b.OnDisable(); });
    }
}

// Only records the request; the handle stays valid until DestructionPoint finds it due. Asking
// twice is harmless: the earliest entry destroys the object, and the other no longer resolves.
void Lifecycle::MarkForDestroy(Object& obj, float delay) {
    if (obj.IsDestroyed())
        return;
    if (auto* go = dynamic_cast<GameObject*>(&obj))
        go->destroyPending = true;
    else if (auto* c = dynamic_cast<Component*>(&obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroying the Transform component is not permitted. Destroy the GameObject instead.");
            return;
        }
        c->destroying = true;
    }
    // A delay of 2 requested at time 10 is due at 12. A zero or negative delay is due at 10, so
    // the next destruction point takes it.
    S().pendingDestroy.push_back({obj.GetHandle(), Time::time() + (delay > 0.0f ? delay : 0.0f)});
}

// Works in stages across the whole set: each OnDisable, then each OnDestroy, then routines and
// invokes, then handles, and last the containers. During the callbacks the other objects of the
// set can therefore still be found, unless a callback destroys them itself.
void Lifecycle::DestroyObjects(const std::vector<GameObject*>& roots) {
    // Every object of every subtree, once, pre-order (a root may lie inside another's subtree).
    std::vector<GameObject*> ordered;
    std::vector<GameObject*> sub;
    std::unordered_set<const GameObject*> seen;
    ordered.reserve(roots.size());
    seen.reserve(roots.size());
    for (GameObject* r : roots)
        if (r && !r->IsDestroyed()) {
            sub.clear();
            r->CollectSubtree(sub);
            for (GameObject* go : sub)
                if (seen.insert(go).second)
                    ordered.push_back(go);
        }
    const std::vector<ObjectHandle> handles = Handles(ordered);
    // Marked before the first callback, so IsDestroying answers true throughout and DrainStarts
    // passes over their queued starts.
    for (GameObject* go : ordered)
        go->destroyPending = true;

    // Handles are looked up anew in each pass, since a callback may have destroyed part of the
    // set. Component handles are copied before fn runs because fn may change the component list.
    auto forEachBehaviour = [&handles](const std::function<void(Behaviour&)>& fn) {
        std::vector<ObjectHandle> components; // refilled per object: one buffer for the whole pass
        for (ObjectHandle h : handles) {
            auto* go = static_cast<GameObject*>(ObjectDB::Find(h));
            if (!go)
                continue;
            components.clear();
            for (std::size_t i = 0; i < go->ComponentCount(); ++i)
                components.push_back(go->GetComponentAt(i).GetHandle());
            for (ObjectHandle ch : components)
                if (auto* b = dynamic_cast<Behaviour*>(ObjectDB::Find(ch)))
                    fn(*b);
        }
    };
    forEachBehaviour([](Behaviour& b) {
        if (b.enableCalled) {
            b.enableCalled = false;
            Guard(b, "OnDisable", [&b] { b.OnDisable(); });
        }
    });
    // Pairs OnDestroy with Awake: a Behaviour that has not woken gets neither.
    forEachBehaviour([](Behaviour& b) {
        if (b.awoken)
            Guard(b, "OnDestroy", [&b] { b.OnDestroy(); });
    });
    // Comes after the callbacks, so routines and invokes started by OnDisable or OnDestroy are
    // stopped as well.
    forEachBehaviour([](Behaviour& b) {
        RoutineScheduler::StopAll(b);
        InvokeScheduler::CancelAll(b);
    });

    // Release every handle (Refs read null from here on), then move the memory to the
    // graveyard; it is freed at the next safe point.
    std::vector<GameObject*> alive;
    for (ObjectHandle h : handles)
        if (auto* go = static_cast<GameObject*>(ObjectDB::Find(h)))
            alive.push_back(go);
    // Must finish for the whole set before the containers are touched: the parent test and
    // buryDestroyed below recognise the objects by IsDestroyed.
    for (GameObject* go : alive) {
        for (std::size_t i = 0; i < go->ComponentCount(); ++i)
            go->GetComponentAt(i).ReleaseHandle();
        go->ReleaseHandle();
    }
    // Each container that holds a destroyed object (a live parent's children, a scene's roots)
    // is compacted in one pass, in first-seen order: a search per object would make
    // destroying a scene of many roots quadratic. Between the release above and here no game
    // code runs, so the destroyed objects in these lists are exactly this call's.
    std::vector<GameObject*> parents;
    std::vector<Scene*> scenes;
    std::unordered_set<const void*> containers;
    for (GameObject* go : alive) {
        GameObject* parent = go->Parent();
        if (parent && parent->IsDestroyed())
            continue; // goes with its parent
        if (parent) {
            if (containers.insert(parent).second)
                parents.push_back(parent);
        } else if (Scene* scene = go->owningScene) {
            if (containers.insert(scene).second)
                scenes.push_back(scene);
        }
        // A detached object is owned by whoever made it (a template library, a bundle).
    }
    // Keeps sibling order. For [A, x, B, y] with x and y destroyed, B moves to index 1, keep ends
    // at 2, and the erase drops the two emptied slots.
    auto buryDestroyed = [](std::vector<std::unique_ptr<GameObject>>& list, bool sceneRoots) {
        auto keep = list.begin();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((*it)->IsDestroyed()) {
                if (sceneRoots) {
                    (*it)->MarkTreeChanged(); // nothing may keep it as the root it found
                    (*it)->owningScene = nullptr;
                }
                Bury(std::move(*it));
            } else {
                if (keep != it)
                    *keep = std::move(*it);
                ++keep;
            }
        }
        list.erase(keep, list.end());
    };
    // The new version comes after the removal, so a cache rebuilt for it cannot pick up the buried
    // children.
    for (GameObject* parent : parents) {
        buryDestroyed(parent->children, false);
        parent->MarkTreeChanged();
    }
    for (Scene* scene : scenes)
        buryDestroyed(scene->roots, true);
}

void Lifecycle::DestroyComponent(Component& c) {
    if (c.IsDestroyed())
        return;
    if (dynamic_cast<Transform*>(&c)) {
        Log::Error("Destroying the Transform component is not permitted. Destroy the GameObject instead.");
        return;
    }
    c.destroying = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        if (b->enableCalled) {
            b->enableCalled = false;
            Guard(*b, "OnDisable", [b] { b->OnDisable(); });
        }
        if (b->awoken && !b->IsDestroyed())
            Guard(*b, "OnDestroy", [b] { b->OnDestroy(); });
        RoutineScheduler::StopAll(*b);
        InvokeScheduler::CancelAll(*b);
    }
    // A callback above may have destroyed this component in a nested call, which has then already
    // released and buried it.
    if (c.IsDestroyed())
        return;
    c.ReleaseHandle();
    GameObject* go = c.owner;
    if (!go)
        return;
    auto& list = go->components;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            // Moved out before the erase, which then removes an empty pointer, so c stays readable
            // until the graveyard is freed.
            Bury(std::move(*it));
            list.erase(it);
            break;
        }
    go->MarkTreeChanged();
}

// Frees memory and compacts lists, so it must be called outside callbacks and update passes.
void Lifecycle::DestructionPoint() {
    State& s = S();
    const float now = Time::time();
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    // Split before any callback runs. Requests made by those callbacks go into the new pending
    // list and wait for the next call, even with no delay.
    for (const PendingDestroy& p : s.pendingDestroy)
        (p.due <= now ? due : later).push_back(p);
    s.pendingDestroy = std::move(later);

    std::vector<GameObject*> objects;
    for (const PendingDestroy& p : due) {
        Object* o = ObjectDB::Find(p.handle);
        if (!o)
            continue;
        if (auto* go = dynamic_cast<GameObject*>(o))
            objects.push_back(go);
    }
    // One call for all due objects, so their OnDisable calls come before the first OnDestroy.
    if (!objects.empty())
        DestroyObjects(objects);
    // Runs after the objects: a component that went with its object no longer resolves, so it gets
    // no second OnDestroy.
    for (const PendingDestroy& p : due)
        if (auto* c = dynamic_cast<Component*>(ObjectDB::Find(p.handle)))
            DestroyComponent(*c);
    FreeGraveyard();

    // Compacts on every 600th call. Until then a dead entry costs one failed lookup per pass.
    if (--s.compactCountdown <= 0) {
        s.compactCountdown = 600;
        s.all.Compact();
        s.update.Compact();
        s.lateUpdate.Compact();
        s.fixedUpdate.Compact();
    }
}

void Lifecycle::FreeGraveyard() {
    State& s = S();
    // Freeing may run destructors that bury more; loop until empty.
    while (!s.graveObjects.empty() || !s.graveComponents.empty()) {
        // Moved to locals, so a destructor that buries more appends to the state's lists and not
        // to the one being cleared.
        auto objects = std::move(s.graveObjects);
        auto comps = std::move(s.graveComponents);
        s.graveObjects.clear();
        s.graveComponents.clear();
        // Freed before the objects, so an owner buried in the same batch still exists while its
        // component's destructor runs.
        comps.clear();
        objects.clear();
    }
}

void Lifecycle::Bury(std::unique_ptr<GameObject> object) {
    if (object)
        S().graveObjects.push_back(std::move(object));
}

void Lifecycle::Bury(std::unique_ptr<Component> component) {
    if (component)
        S().graveComponents.push_back(std::move(component));
}

void Lifecycle::DrainStarts() {
    State& s = S();
    // Starts that create objects add to the queue; those run in this same drain.
    for (std::size_t i = 0; i < s.startQueue.size(); ++i) {
        Behaviour* b = s.startQueue[i].Live();
        if (!b)
            continue;
        // Cleared even when the start is skipped below; otherwise a Behaviour disabled before its
        // Start could not be queued by its next OnEnable.
        b->startQueued = false;
        if (b->started || !b->isActiveAndEnabled() || b->gameObject().IsDestroying() || b->destroying)
            continue;
        // Set before the call, so a Start that disables and enables its own Behaviour does not
        // queue another.
        b->started = true;
        Guard(*b, "Start", [b] { b->Start(); });
    }
    s.startQueue.clear();
}

namespace {

// A Behaviour takes part once DrainStarts has started it. Its state is read at its turn, so one
// disabled by an earlier callback in the pass is skipped.
template <class Fn>
void RunList(ActiveList& list, const char* name, Fn call) {
    const std::size_t n = list.entries.size(); // added during the pass wait for the next frame
    // Walks by index because a callback that wakes a Behaviour may make the vector reallocate.
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = list.entries[i].Live();
        if (!b || !Lifecycle::IsStarted(*b) || !b->isActiveAndEnabled())
            continue;
        Lifecycle::Guard(*b, name, [b, &call] { call(*b); });
    }
}

} // namespace

void Lifecycle::RunFixedUpdate() {
    const float step = Time::fixedDeltaTime();
    // Read before the first step: inside a step, Time::time() answers the fixed time.
    const float gameNow = Time::time();
    float fixedNow = Time::fixedTime();
    int guard = 0;
    // With a step of 0.02, fixed time 1.00 and game time 1.05, steps run at 1.02 and 1.04 and
    // about 0.01 is left for the next call. The limit of 1000 steps also ends the loop when the
    // step is zero.
    while (fixedNow + step <= gameNow && guard++ < 1000) {
        fixedNow += step;
        Time::SetFixedState(true, fixedNow);
        RunList(S().fixedUpdate, "FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
    }
    // Lets Time::time() answer game time again and stores the fixed time reached, from which the
    // next call goes on.
    Time::SetFixedState(false, fixedNow);
}

void Lifecycle::RunUpdate() {
    RunList(S().update, "Update", [](Behaviour& b) { b.Update(); });
}

void Lifecycle::RunLateUpdate() {
    RunList(S().lateUpdate, "LateUpdate", [](Behaviour& b) { b.LateUpdate(); });
}

// Visits in waking order, including Behaviours whose Start has not run, but not those that wake
// during the walk. There is no Guard: an exception from fn ends the walk and reaches the caller.
void Lifecycle::ForEachLiveBehaviour(const std::function<void(Behaviour&)>& fn) {
    ActiveList& list = S().all;
    const std::size_t n = list.entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = list.entries[i].Live();
        if (b && b->isActiveAndEnabled())
            fn(*b);
    }
}

} // namespace engine
