/*
 * Keeps a process-wide list of named JSON builders and wraps what they return. Register guards the
 * names, so that Find can stop at the first match and Make can rely on a builder being there.
 * Builders run on each Make; nothing is cached.
 */
#include "app/Dumps.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <utility>

namespace {

struct Entry {
    std::string name;
    Dumps::Builder builder;
};

// The list is created on first use, so code that registers during static initialisation finds it
// ready.
std::vector<Entry>& Registry() {
    static std::vector<Entry> entries;
    return entries;
}

const Entry* Find(const std::string& name) {
    for (const Entry& e : Registry())
        if (e.name == name)
            return &e;
    return nullptr;
}

} // namespace

void Dumps::Register(const std::string& name, Builder builder) {
    if (name.empty() || name.find_first_of(". \t") != std::string::npos)
        throw std::logic_error("Dumps::Register: '" + name + "' is not a valid dump name (one word, no dots)");
    if (Find(name))
        throw std::logic_error("Dumps::Register: the dump '" + name + "' is registered twice");
    if (!builder)
        throw std::logic_error("Dumps::Register: the dump '" + name + "' has no builder");
    Registry().push_back({name, std::move(builder)});
}

bool Dumps::Has(const std::string& name) { return Find(name) != nullptr; }

std::vector<std::string> Dumps::Names() {
    std::vector<std::string> out;
    for (const Entry& e : Registry())
        out.push_back(e.name);
    return out;
}

nlohmann::ordered_json Dumps::Make(const std::string& name) {
    const Entry* e = Find(name);
    if (!e)
        throw std::out_of_range("unknown dump '" + name + "'");
    nlohmann::ordered_json fields = e->builder();
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["dump"] = name;
    // A null result adds nothing and leaves just the name.
    if (fields.is_object()) {
        // A builder's own "dump" field is skipped, so the kind's name set above stays.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (it.key() != "dump")
                out[it.key()] = std::move(*it);
    } else if (!fields.is_null()) {
        out["value"] = std::move(fields);
    }
    return out;
}
