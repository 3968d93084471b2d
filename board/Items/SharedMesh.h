#pragma once

#include "engine/runtime/Ref.h"

#include "core/Assistants/GameCore/int2.h"

#include <functional>
#include <string>
#include <vector>

class SlotRenderer;

/// One board mesh drawn for every piece of a kind (all the ice of a board, all its blockers):
/// made from its template by the first piece that needs it, put under the board's scene folder
/// and held by a weak handle. Removing the board kills the mesh with it, so the next board's
/// first piece makes a fresh one.
///
/// Instances are static members of the piece classes; each registers itself under its name so
/// the board dump can list what every shared mesh draws.
class SharedMesh {
public:
    using int2 = Tavrik::GameCore::int2;

    explicit SharedMesh(std::string name);
    SharedMesh(const SharedMesh&) = delete;
    SharedMesh& operator=(const SharedMesh&) = delete;

    /// The name the dump lists it under ("Ice", "Blocker").
    const std::string& name() const { return meshName; }
    /// The live mesh; null before the first piece made it and once its board is gone.
    SlotRenderer* Get() const;
    /// The live mesh, or else a copy of `reference` under the board's scene folder (its local
    /// pose reset when `resetLocal`, else its world pose kept) rebuilt with `cells()`. Null,
    /// making nothing, without a reference or when the copy cannot be made.
    SlotRenderer* Emit(const SlotRenderer* reference, bool resetLocal, const std::function<std::vector<int2>()>& cells);
    /// Draws these cells from now on; nothing when no mesh lives.
    void Rebuild(std::vector<int2> cells);
    /// The cells the live mesh draws; none without one.
    std::vector<int2> Cells() const;

    /// Every shared mesh of the program, in the order they were constructed.
    static const std::vector<const SharedMesh*>& All();

private:
    static std::vector<const SharedMesh*>& Registry();

    std::string meshName;
    engine::Ref<SlotRenderer> renderer;
};
