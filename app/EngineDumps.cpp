/*
 * Turns live engine state into JSON for three dump kinds. Install registers one builder per kind;
 * each reads the engine or the log ring at the time it is called, so two dumps may differ. Helpers
 * share the work: ObjectTree walks a hierarchy, and Number keeps the floats of positions and times
 * short.
 */
#include "app/EngineDumps.h"

#include "engine/base/JsonMapper.h"
#include "engine/base/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/RoutineScheduler.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "app/Dumps.h"
#include "app/LogRing.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

using nlohmann::ordered_json;

namespace {

// Floats as the shortest decimal that reads back as the same float: 0.1, not 0.10000000149011612.
double Number(float value) { return engine::JsonMapper::FloatAsJsonNumber(value); }

ordered_json Vector(const engine::Vector3& v) { return ordered_json::array({Number(v.x), Number(v.y), Number(v.z)}); }

// Walks depth first, children in index order; the recursion goes as deep as the hierarchy.
ordered_json ObjectTree(const engine::GameObject& go) {
    ordered_json components = ordered_json::array();
    for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
        const engine::Component& c = go.GetComponentAt(i);
        // A component marked destroyed can still be in the list, so it is filtered out here.
        if (!c.IsDestroyed())
            components.push_back(c.GetType().GetName());
    }
    ordered_json children = ordered_json::array();
    for (std::size_t i = 0; i < go.ChildCount(); ++i)
        children.push_back(ObjectTree(go.GetChild(i)));
    // ordered_json keeps insertion order, so the fields are printed in the order assigned here.
    ordered_json out;
    out["name"] = go.GetName();
    out["active"] = go.activeSelf();
    out["position"] = Vector(go.transform().position());
    out["components"] = std::move(components);
    out["children"] = std::move(children);
    return out;
}

ordered_json Roots(const engine::Scene& scene) {
    ordered_json roots = ordered_json::array();
    for (std::size_t i = 0; i < scene.RootCount(); ++i)
        roots.push_back(ObjectTree(scene.GetRoot(i)));
    return roots;
}

ordered_json SceneDump() {
    const engine::Scene& active = engine::SceneManager::GetActiveScene();
    ordered_json out;
    out["name"] = active.name();
    out["buildIndex"] = active.buildIndex();
    out["frame"] = engine::Time::frameCount();
    out["time"] = Number(engine::Time::time());
    out["realtime"] = Number(engine::Time::realtimeSinceStartup());
    out["timeScale"] = Number(engine::Time::timeScale());
    out["roots"] = Roots(active);
    // Persistent objects live in their own scene, so the active scene's roots do not include them.
    out["persistent"] = Roots(engine::SceneManager::PersistentScene());
    return out;
}

ordered_json LogDump(const LogRing& log) {
    ordered_json lines = ordered_json::array();
    for (const LogRing::Line& l : log.Lines())
        lines.push_back(ordered_json{{"type", engine::Log::TypeName(l.type)}, {"text", l.text}});
    ordered_json out;
    // The two counters are separate: count covers the lines listed below, dropped comes from the
    // ring itself.
    out["count"] = log.Lines().size();
    out["dropped"] = log.Dropped();
    out["lines"] = std::move(lines);
    return out;
}

// Routines record the file they were started from as the compiler saw it; the dump shows
// it relative to the source tree, which is found from this file's own path.
std::string SourceRelative(const std::string& file) {
    constexpr std::string_view self = __FILE__;
    constexpr std::string_view tail = "app/EngineDumps.cpp";
    // If the path has another form, such as backslash separators, the root is unknown and the name
    // is passed through unchanged.
    if (self.size() < tail.size() || self.substr(self.size() - tail.size()) != tail)
        return file;
    const std::string_view root = self.substr(0, self.size() - tail.size());
    // With __FILE__ as "/src/app/EngineDumps.cpp" the root is "/src/", so "/src/engine/A.cpp"
    // becomes "engine/A.cpp".
    if (!root.empty() && file.compare(0, root.size(), root) == 0)
        return file.substr(root.size());
    return file;
}

ordered_json RoutinesDump() {
    ordered_json list = ordered_json::array();
    for (const engine::RoutineScheduler::Info& r : engine::RoutineScheduler::Describe()) {
        ordered_json item;
        item["owner"] = r.owner;
        item["type"] = r.type;
        item["started"] = SourceRelative(r.started);
        item["waiting"] = r.waiting;
        item["depth"] = r.depth;
        list.push_back(std::move(item));
    }
    ordered_json out;
    out["count"] = list.size();
    out["routines"] = std::move(list);
    return out;
}

} // namespace

// Call this once: Dumps::Register throws on a name already taken. The lambda holds only a
// reference to the log, so later lines show up in later dumps.
void EngineDumps::Install(const LogRing& log) {
    Dumps::Register("scene", [] { return SceneDump(); });
    Dumps::Register("log", [&log] { return LogDump(log); });
    Dumps::Register("routines", [] { return RoutinesDump(); });
}
