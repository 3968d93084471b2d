#pragma once

// The component the object-format fuzz targets read: one serialized field of every kind the
// field codecs support. Included by exactly one source file of each fuzz target.

#include "engine/base/EnumTable.h"
#include "engine/base/Math.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/RectTransform.h"

#include <cstdint>
#include <string>
#include <vector>

enum class FuzzKind : std::uint8_t { Plain, Striped, Wrapped = 9 };
inline constexpr engine::EnumName<FuzzKind> kFuzzKindNames[] = {
    {FuzzKind::Plain, "Plain"}, {FuzzKind::Striped, "Striped"}, {FuzzKind::Wrapped, "Wrapped"}};
inline constexpr engine::EnumTable<FuzzKind> kFuzzKindTable{"FuzzKind", kFuzzKindNames};
constexpr const engine::EnumTable<FuzzKind>& EnumTableOf(FuzzKind) { return kFuzzKindTable; }

struct FuzzEntry {
    ENGINE_STRUCT(FuzzEntry)
    int count = 0;
    std::vector<FuzzEntry> nested;
    engine::Ref<engine::Transform> where;
};

ENGINE_STRUCT_REGISTER(FuzzEntry) {
    type.Field("count", &FuzzEntry::count).Field("nested", &FuzzEntry::nested).Field("where", &FuzzEntry::where);
}

class FuzzProbe : public engine::Behaviour {
    ENGINE_OBJECT(FuzzProbe, engine::Behaviour)

public:
    bool b = false;
    std::int8_t i8 = 0;
    std::uint16_t u16 = 0;
    int i = 0;
    std::uint64_t u64 = 0;
    float f = 0.0f;
    double d = 0.0;
    std::string s;
    FuzzKind kind = FuzzKind::Plain;
    engine::Vector2 v2{0.0f, 0.0f};
    engine::Vector3 v3{0.0f, 0.0f, 0.0f};
    engine::Vector4 v4{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Quaternion q{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Color c;
    std::vector<bool> bits;
    std::vector<std::vector<int>> grid;
    std::vector<FuzzKind> kinds;
    FuzzEntry entry;
    std::vector<FuzzEntry> entries;
    engine::Ref<engine::GameObject> go;
    engine::Ref<FuzzProbe> peer;
    engine::Ref<engine::Behaviour> behaviour;
    std::vector<engine::Ref<engine::GameObject>> gos;
};

ENGINE_REGISTER(FuzzProbe) {
    type.Field("b", &FuzzProbe::b)
        .Field("i8", &FuzzProbe::i8)
        .Field("u16", &FuzzProbe::u16)
        .Field("i", &FuzzProbe::i)
        .Field("u64", &FuzzProbe::u64)
        .Field("f", &FuzzProbe::f)
        .Field("d", &FuzzProbe::d)
        .Field("s", &FuzzProbe::s)
        .Field("kind", &FuzzProbe::kind)
        .Field("v2", &FuzzProbe::v2)
        .Field("v3", &FuzzProbe::v3)
        .Field("v4", &FuzzProbe::v4)
        .Field("q", &FuzzProbe::q)
        .Field("c", &FuzzProbe::c)
        .Field("bits", &FuzzProbe::bits)
        .Field("grid", &FuzzProbe::grid)
        .Field("kinds", &FuzzProbe::kinds)
        .Field("entry", &FuzzProbe::entry)
        .Field("entries", &FuzzProbe::entries)
        .Field("go", &FuzzProbe::go)
        .Field("peer", &FuzzProbe::peer)
        .Field("behaviour", &FuzzProbe::behaviour)
        .Field("gos", &FuzzProbe::gos);
}

/// A text that object names make ambiguous as a path ("a/b", two siblings with one name):
/// such trees cannot promise that written references read back to the same targets.
inline bool NamesArePathSafe(const engine::GameObject& go) {
    for (std::size_t i = 0; i < go.ChildCount(); ++i) {
        const std::string& name = go.GetChild(i).GetName();
        if (name.find('/') != std::string::npos || name.empty())
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (go.GetChild(j).GetName() == name)
                return false;
        if (!NamesArePathSafe(go.GetChild(i)))
            return false;
    }
    return true;
}

/// Brings every UI object's Transform to where its RectTransform puts it, as the layout pass
/// does before a frame is drawn. A tree just read is not laid out yet, while a copy lays out as
/// its components are made, so the two are compared once both are laid out.
inline void LayOut(const engine::GameObject& go) {
    if (const auto* rect = go.GetComponent<engine::RectTransform>()) {
        rect->SyncTree();
        return;
    }
    for (std::size_t i = 0; i < go.ChildCount(); ++i)
        LayOut(go.GetChild(i));
}
