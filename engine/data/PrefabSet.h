#pragma once

#include "engine/data/ObjectReader.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// Named prototypes, each read the first time it is asked for and then kept: the storage
/// behind the prefab library and asset bundles. Prototypes are detached and inert: they get
/// no callbacks and are in no scene, whatever their authored active flag. The set owns them.
/// {"prefab": ...} in their data names other entries of the same set.
class PrefabSet {
public:
    /// Reads an entry's tree with the reader it is given (references left pending).
    using ReadTree = std::function<std::unique_ptr<GameObject>(ObjectReader& reader)>;

    /// With `lowerCaseNames`, names are matched in lower case (asset bundles).
    explicit PrefabSet(bool lowerCaseNames = false);
    ~PrefabSet();
    PrefabSet(const PrefabSet&) = delete;
    PrefabSet& operator=(const PrefabSet&) = delete;

    /// Declares an entry; nothing is read yet. `file` names it in errors. Throws
    /// std::invalid_argument when the name is taken.
    void Add(std::string name, std::string file, ReadTree read);

    /// The prototype, read on first use; null when there is no such entry. An entry that
    /// fails to read throws its error (JsonError, IoError), now and at every later ask.
    GameObject* Find(std::string_view name);
    /// As the reader asks: the problem as text instead of an exception.
    PrefabLookupResult Lookup(const std::string& name);
    /// Reads every entry; throws the first failure.
    void LoadAll();

    /// Entry names, in the order they were added.
    std::vector<std::string> Names() const;
    bool Contains(std::string_view name) const;
    /// The entry name of a prototype of this set; empty when `prototype` is not one.
    std::string NameOf(const GameObject& prototype) const;

    /// Destroys every prototype (references to them read null; copies are not touched) and
    /// empties the set. Memory is freed at the next safe point.
    void DestroyAll();

private:
    enum class State { NotRead, Reading, Resolving, Ready, Failed };

    struct Entry {
        std::string name;
        std::string file;
        ReadTree read;
        State state = State::NotRead;
        std::unique_ptr<GameObject> prototype;
        std::exception_ptr failure;
        std::string problem; // the failure's text
    };

    Entry* FindEntry(std::string_view name);
    void Read(Entry& entry);

    std::vector<std::unique_ptr<Entry>> entries;
    bool lowerCase;
};

} // namespace engine
