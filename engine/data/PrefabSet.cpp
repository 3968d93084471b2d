/*
 * Keeps named prefab prototypes and reads each one on first demand. Find drives an entry from
 * NotRead through Reading and Resolving to Ready or Failed, and Lookup wraps it for the reader,
 * turning exceptions into text. Resolving one entry's references can call Lookup for another, so
 * Read can nest; the entry's state is what stops a cycle from recursing forever.
 */
#include "engine/data/PrefabSet.h"

#include "engine/base/PathPart.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/runtime/Object.h"

#include <stdexcept>

namespace engine {

namespace {

// Changes ASCII letters only, whatever the locale; other bytes stay as they are.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

PrefabSet::PrefabSet(bool lowerCaseNames) : lowerCase(lowerCaseNames) {
    // Prototypes release their slots when they are freed; a set that is a static must go
    // after the object table, so the table is made first.
    ObjectDB::LiveCount();
}

// Defined here because destroying the entries needs the complete GameObject type, which the header
// only declares.
PrefabSet::~PrefabSet() = default;

void PrefabSet::Add(std::string name, std::string file, ReadTree read) {
    // Lowered before the duplicate test, so "Chip" and "chip" collide in a lower-case set.
    if (lowerCase)
        name = Lower(name);
    if (Contains(name))
        throw std::invalid_argument("two prefabs are named " + QuoteForLog(name));
    // Entries live on the heap, so an Entry reference held by Read stays valid when the vector
    // grows.
    auto entry = std::make_unique<Entry>();
    entry->name = std::move(name);
    entry->file = std::move(file);
    entry->read = std::move(read);
    entries.push_back(std::move(entry));
}

PrefabSet::Entry* PrefabSet::FindEntry(std::string_view name) {
    const std::string key = lowerCase ? Lower(name) : std::string(name);
    for (auto& e : entries)
        if (e->name == key)
            return e.get();
    return nullptr;
}

bool PrefabSet::Contains(std::string_view name) const {
    return const_cast<PrefabSet*>(this)->FindEntry(name) != nullptr;
}

// For A -> B -> A: A is published and resolves, which reads B; B finds A in Resolving and takes
// its pointer; B becomes Ready, then A. A lookup of A before it is published finds Reading and
// gets no prototype.
void PrefabSet::Read(Entry& entry) {
    entry.state = State::Reading;
    try {
        ObjectReader reader(
            entry.file, [this](const std::string& name) { return Lookup(name); }, false);
        std::unique_ptr<GameObject> root = entry.read(reader);
        // Published before its references are filled, so that prefabs that refer to each
        // other (A -> B -> A) can be read.
        entry.prototype = std::move(root);
        entry.state = State::Resolving;
        reader.ResolveReferences();
        entry.state = State::Ready;
    } catch (const std::exception& e) {
        // Drops the half-built tree and keeps the exception, so later asks rethrow it without
        // reading the file again.
        entry.prototype.reset();
        entry.state = State::Failed;
        entry.failure = std::current_exception();
        entry.problem = e.what();
        throw;
    }
}

GameObject* PrefabSet::Find(std::string_view name) {
    Entry* entry = FindEntry(name);
    if (!entry)
        return nullptr;
    switch (entry->state) {
    case State::NotRead:
        Read(*entry);
        break;
    case State::Failed:
        std::rethrow_exception(entry->failure);
    case State::Reading:
        return nullptr;
    // A Resolving prototype is handed out although some of its references may still be unfilled.
    case State::Resolving:
    case State::Ready:
        break;
    }
    // A prototype destroyed by game code is gone, as a destroyed asset would be.
    return entry->prototype && !entry->prototype->IsDestroyed() ? entry->prototype.get() : nullptr;
}

PrefabLookupResult PrefabSet::Lookup(const std::string& name) {
    Entry* entry = FindEntry(name);
    if (!entry)
        return {};
    // Tested before Find, which returns null for this state too and would make the message below
    // say "destroyed".
    if (entry->state == State::Reading)
        return {nullptr, "prefab " + QuoteForLog(name) + " contains itself (it is still being read)"};
    try {
        // The last member tells whether the prototype is complete. It is read after Find: true for
        // an entry just read to the end, false for one met again in a cycle.
        if (GameObject* prototype = Find(name))
            return {prototype, {}, entry->state == State::Ready};
        return {nullptr, "prefab " + QuoteForLog(name) + " has been destroyed"};
    } catch (const std::exception& e) {
        return {nullptr, "prefab " + QuoteForLog(name) + " cannot be read: " + e.what()};
    }
}

void PrefabSet::LoadAll() {
    // Goes by index because reading runs callbacks while the loop is active. A failure leaves the
    // later entries unread.
    for (std::size_t i = 0; i < entries.size(); ++i)
        Find(entries[i]->name);
}

std::vector<std::string> PrefabSet::Names() const {
    std::vector<std::string> out;
    out.reserve(entries.size());
    for (const auto& e : entries)
        out.push_back(e->name);
    return out;
}

// Compares addresses, so a child of a prototype has no name here. Entries without a prototype
// never match, and nothing is read.
std::string PrefabSet::NameOf(const GameObject& prototype) const {
    for (const auto& e : entries)
        if (e->prototype.get() == &prototype)
            return e->name;
    return {};
}

// Must not run while an entry is being read, since Read still holds a reference to it. The raw
// pointers in `roots` need their owners alive, so destruction comes before Bury takes the
// ownership.
void PrefabSet::DestroyAll() {
    std::vector<GameObject*> roots;
    for (auto& e : entries)
        if (e->prototype && !e->prototype->IsDestroyed())
            roots.push_back(e->prototype.get());
    // Releases every handle of every subtree; detached roots stay ours to free.
    Lifecycle::DestroyObjects(roots);
    for (auto& e : entries)
        Lifecycle::Bury(std::move(e->prototype));
    entries.clear();
}

} // namespace engine
