#pragma once

// How each C++ type of a serialized field reads from data, copies for Instantiate and writes
// for dumps. Include this only in source files (the ones with `ENGINE_REGISTER` blocks that
// add fields): it brings the JSON library.
//
// Supported: bool, every integer width, float, double, std::string, enums with a name table,
// Vector2/3/4, Quaternion, Color, std::vector of any of these, plain structs registered with
// ENGINE_STRUCT, and Ref<T> (T a GameObject, a component type or an interface).
//
// An enum is supported once its table is visible through argument-dependent lookup, next to
// the enum:
//
//     inline constexpr engine::EnumName<Side> kSideNames[] = {{Side::Left, "Left"}, {Side::Right, "Right"}};
//     inline constexpr engine::EnumTable<Side> kSideTable{"Side", kSideNames};
//     constexpr const engine::EnumTable<Side>& EnumTableOf(Side) { return kSideTable; }

#include "engine/base/EnumTable.h"
#include "engine/base/JsonMapper.h"
#include "engine/base/Math.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/FieldInfo.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Object.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/TypeInfo.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class T, class Enable = void>
struct FieldCodec;

namespace detail {

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class E>
concept HasEnumTable = std::is_enum_v<E> && requires(E e) {
    { EnumTableOf(e) } -> std::convertible_to<const EnumTable<E>&>;
};

template <class T>
concept HasStructFields = requires {
    { T::StaticFields() } -> std::convertible_to<const StructInfo&>;
};

template <class T>
concept HasTypeInfo = requires {
    { T::StaticType() } -> std::convertible_to<const TypeInfo&>;
};

/// The name data and errors use for `T`: its registered name, else its C++ name.
template <class T>
std::string TypeLabel() {
    if constexpr (HasTypeInfo<T>)
        return T::StaticType().GetName();
    else
        return DemangledName(typeid(T));
}

/// Reads `count` numbers of an array of exactly that length.
void ReadFloats(const JsonMapper& in, float* out, std::size_t count);
void WriteFloats(nlohmann::ordered_json& out, const float* values, std::size_t count);
Quaternion ReadRotation(const JsonMapper& in);
Color ReadColor(const JsonMapper& in);
void WriteColor(nlohmann::ordered_json& out, const Color& c);

/// Counts one level of list or struct nesting while a value is read.
class ValueDepthGuard {
public:
    ValueDepthGuard(const JsonMapper& in, FieldReadContext& c) : context(c) {
        if (++context.valueDepth > FieldReadContext::kMaxValueDepth) {
            --context.valueDepth;
            in.Fail("values are nested more than " + std::to_string(FieldReadContext::kMaxValueDepth) + " deep");
        }
    }
    ~ValueDepthGuard() { --context.valueDepth; }
    ValueDepthGuard(const ValueDepthGuard&) = delete;
    ValueDepthGuard& operator=(const ValueDepthGuard&) = delete;

private:
    FieldReadContext& context;
};

/// The registered component type a text value names. Throws JsonError when it names none,
/// one that two classes share, or a type that is not a component.
const TypeInfo& ReadComponentType(const JsonMapper& in);

/// Reads the reference object ({"prefab"|"path"|"scene": ..., "component"?: ...}) into
/// `reference` (everything but the destination and assign hooks); false for null.
bool ReadReference(const JsonMapper& in, bool allowComponent, PendingReference& reference);

/// The target of a Ref<T> on `target`: the object itself or its first matching component.
template <class T>
bool AssignReference(void* destination, GameObject& target, const TypeInfo* component) {
    auto& ref = *static_cast<Ref<T>*>(destination);
    if constexpr (std::is_same_v<T, GameObject>) {
        ref = Ref<GameObject>(target);
        return true;
    } else {
        for (std::size_t i = 0; i < target.ComponentCount(); ++i) {
            Component& c = target.GetComponentAt(i);
            if (component && !c.GetType().IsA(*component))
                continue;
            if (T* t = dynamic_cast<T*>(&c)) {
                ref = Ref<T>(t);
                return true;
            }
        }
        return false;
    }
}

} // namespace detail

/// Types without a codec stop the build here.
template <class T, class Enable>
struct FieldCodec {
    static_assert(
        detail::kAlwaysFalse<T>,
        "This type cannot be a serialized field. Supported: bool, integers, float, double, std::string, "
        "enums with EnumTableOf, Vector2/3/4, Quaternion, Color, std::vector, ENGINE_STRUCT structs, Ref<T>.");
};

/// Plain values: copying is assignment.
template <class T>
struct PlainCodec {
    static constexpr bool kHasReferences = false;
    static void Copy(T& out, const T& in, const FieldCopyContext&) { out = in; }
};

template <>
struct FieldCodec<bool> : PlainCodec<bool> {
    static void Read(bool& out, const JsonMapper& in, FieldReadContext&) { out = in.AsBool(); }
    static void Write(const bool& v, nlohmann::ordered_json& out, const FieldWriteContext&) { out = v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> : PlainCodec<T> {
    static void Read(T& out, const JsonMapper& in, FieldReadContext&) {
        constexpr int bits = static_cast<int>(sizeof(T) * 8);
        const char* kind = std::is_signed_v<T> ? "-bit integer" : "-bit unsigned integer";
        if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8) {
            // Beyond int64: the JSON value is an unsigned number.
            if (in.Json().is_number_unsigned()) {
                out = static_cast<T>(in.Json().template get<std::uint64_t>());
                return;
            }
        }
        const std::int64_t v = in.AsInt64();
        const bool tooLow = v < static_cast<std::int64_t>(std::numeric_limits<T>::min());
        bool tooHigh = false;
        if constexpr (sizeof(T) < 8 || std::is_signed_v<T>)
            tooHigh = v > static_cast<std::int64_t>(std::numeric_limits<T>::max());
        if (tooLow || tooHigh)
            in.Fail(std::to_string(v) + " is out of range for a " + std::to_string(bits) + kind);
        out = static_cast<T>(v);
    }
    static void Write(const T& v, nlohmann::ordered_json& out, const FieldWriteContext&) {
        if constexpr (std::is_signed_v<T>)
            out = static_cast<std::int64_t>(v);
        else
            out = static_cast<std::uint64_t>(v);
    }
};

template <>
struct FieldCodec<float> : PlainCodec<float> {
    static void Read(float& out, const JsonMapper& in, FieldReadContext&) { out = in.AsFloat(); }
    static void Write(const float& v, nlohmann::ordered_json& out, const FieldWriteContext&) {
        JsonMapper::WriteFloat(out, v);
    }
};

template <>
struct FieldCodec<double> : PlainCodec<double> {
    static void Read(double& out, const JsonMapper& in, FieldReadContext&) { out = in.AsDouble(); }
    static void Write(const double& v, nlohmann::ordered_json& out, const FieldWriteContext&) { out = v; }
};

template <>
struct FieldCodec<std::string> : PlainCodec<std::string> {
    static void Read(std::string& out, const JsonMapper& in, FieldReadContext&) { out = in.AsString(); }
    static void Write(const std::string& v, nlohmann::ordered_json& out, const FieldWriteContext&) {
        JsonMapper::WriteString(out, v);
    }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCodec<E> {
    static_assert(detail::HasEnumTable<E>, "An enum field needs its name table: declare "
                                           "`constexpr const engine::EnumTable<E>& EnumTableOf(E)` next to the enum.");
    static void Read(E& out, const JsonMapper& in, FieldReadContext&) { out = in.AsEnum(EnumTableOf(E{})); }
    static void Write(const E& v, nlohmann::ordered_json& out, const FieldWriteContext&) {
        JsonMapper::WriteEnum(out, v, EnumTableOf(E{}));
    }
};

/// Vectors are arrays of exactly their length: [x, y], [x, y, z], [x, y, z, w].
template <class V>
struct VectorCodec : PlainCodec<V> {
    using Index = typename V::length_type;
    static constexpr std::size_t kLength = static_cast<std::size_t>(V::length());
    static void Read(V& out, const JsonMapper& in, FieldReadContext&) {
        float values[kLength];
        detail::ReadFloats(in, values, kLength);
        for (std::size_t i = 0; i < kLength; ++i)
            out[static_cast<Index>(i)] = values[i];
    }
    static void Write(const V& v, nlohmann::ordered_json& out, const FieldWriteContext&) {
        float values[kLength];
        for (std::size_t i = 0; i < kLength; ++i)
            values[i] = v[static_cast<Index>(i)];
        detail::WriteFloats(out, values, kLength);
    }
};

template <>
struct FieldCodec<Vector2> : VectorCodec<Vector2> {};
template <>
struct FieldCodec<Vector3> : VectorCodec<Vector3> {};
template <>
struct FieldCodec<Vector4> : VectorCodec<Vector4> {};

/// [x, y, z] Euler angles in degrees, or [x, y, z, w] quaternion components; written as the latter.
template <>
struct FieldCodec<Quaternion> : PlainCodec<Quaternion> {
    static void Read(Quaternion& out, const JsonMapper& in, FieldReadContext&) { out = detail::ReadRotation(in); }
    static void Write(const Quaternion& q, nlohmann::ordered_json& out, const FieldWriteContext&) {
        const float xyzw[4] = {q.x, q.y, q.z, q.w};
        detail::WriteFloats(out, xyzw, 4);
    }
};

/// {"r":..,"g":..,"b":..,"a":..} (a defaults to 1), [r, g, b(, a)] or "#RRGGBB(AA)".
template <>
struct FieldCodec<Color> : PlainCodec<Color> {
    static void Read(Color& out, const JsonMapper& in, FieldReadContext&) { out = detail::ReadColor(in); }
    static void Write(const Color& c, nlohmann::ordered_json& out, const FieldWriteContext&) {
        detail::WriteColor(out, c);
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    using Element = FieldCodec<E>;
    static constexpr bool kHasReferences = Element::kHasReferences;

    static void Read(std::vector<E>& out, const JsonMapper& in, FieldReadContext& context) {
        if (!in.IsArray())
            in.Fail("expected an array");
        const detail::ValueDepthGuard depth(in, context);
        const std::size_t n = in.Size();
        out.clear();
        // Sized once: pending references point at the elements, so they must not move.
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            if constexpr (std::is_same_v<E, bool>) {
                bool b = false;
                Element::Read(b, in[i], context);
                out[i] = b;
            } else {
                Element::Read(out[i], in[i], context);
            }
        }
    }
    static void Copy(std::vector<E>& out, const std::vector<E>& in, const FieldCopyContext& context) {
        if constexpr (!kHasReferences && !detail::HasStructFields<E>) {
            out = in;
        } else {
            out.clear();
            out.resize(in.size());
            for (std::size_t i = 0; i < in.size(); ++i)
                Element::Copy(out[i], in[i], context);
        }
    }
    static void Write(const std::vector<E>& v, nlohmann::ordered_json& out, const FieldWriteContext& context) {
        out = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < v.size(); ++i) {
            nlohmann::ordered_json element;
            if constexpr (std::is_same_v<E, bool>)
                Element::Write(static_cast<bool>(v[i]), element, context);
            else
                Element::Write(v[i], element, context);
            out.push_back(std::move(element));
        }
    }
};

/// A registered plain struct: an object of its fields. Only serialized fields are copied; the
/// rest of a copied struct starts at its defaults, as a component's runtime state does.
template <class S>
struct FieldCodec<S, std::enable_if_t<detail::HasStructFields<S>>> {
    static constexpr bool kHasReferences = true; // not known through the erased fields; copy field by field

    static void Read(S& out, const JsonMapper& in, FieldReadContext& context) {
        if (!in.IsObject())
            in.Fail("expected an object (" + S::StaticFields().GetName() + ")");
        const StructInfo& info = S::StaticFields();
        const detail::ValueDepthGuard depth(in, context);
        for (const std::string& key : in.Keys()) {
            const JsonMapper value = in[key];
            const FieldInfo* field = info.fields.Find(key);
            if (!field)
                value.Fail("unknown field \"" + key + "\" in " + info.GetName());
            field->Read(&out, value, context);
        }
    }
    static void Copy(S& out, const S& in, const FieldCopyContext& context) {
        out = S{};
        for (const auto& field : S::StaticFields().fields.All())
            field->Copy(&out, &in, context);
    }
    static void Write(const S& v, nlohmann::ordered_json& out, const FieldWriteContext& context) {
        out = nlohmann::ordered_json::object();
        for (const auto& field : S::StaticFields().fields.All())
            field->Write(&v, out[field->Name()], context);
    }
};

/// A reference: null, or {"prefab"|"path"|"scene": "...", "component"?: "Type"}. Filled once
/// the whole tree exists; Instantiate moves references inside the copied tree to the copy.
template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr bool kHasReferences = true;

    static void Read(Ref<T>& out, const JsonMapper& in, FieldReadContext& context) {
        out = Ref<T>();
        PendingReference reference;
        if (!detail::ReadReference(in, !std::is_same_v<T, GameObject>, reference))
            return;
        reference.destination = &out;
        reference.assign = &detail::AssignReference<T>;
        reference.expected = detail::TypeLabel<T>();
        context.DeferReference(std::move(reference));
    }
    static void Copy(Ref<T>& out, const Ref<T>& in, const FieldCopyContext& context) {
        Object* target = ObjectDB::Find(in.GetHandle());
        out = target ? Ref<T>::FromHandle(context.Remap(target)->GetHandle()) : Ref<T>();
    }
    static void Write(const Ref<T>& v, nlohmann::ordered_json& out, const FieldWriteContext& context) {
        context.WriteReference(out, ObjectDB::Find(v.GetHandle()), !std::is_same_v<T, GameObject>);
    }
};

namespace detail {

template <class T, class M>
class MemberField final : public FieldInfo {
public:
    MemberField(std::string fieldName, M T::*field) : FieldInfo(std::move(fieldName)), member(field) {}

    void Read(void* self, const JsonMapper& value, FieldReadContext& context) const override {
        FieldCodec<M>::Read(static_cast<T*>(self)->*member, value, context);
    }
    void Copy(void* self, const void* source, const FieldCopyContext& context) const override {
        FieldCodec<M>::Copy(static_cast<T*>(self)->*member, static_cast<const T*>(source)->*member, context);
    }
    void Write(const void* self, nlohmann::ordered_json& out, const FieldWriteContext& context) const override {
        FieldCodec<M>::Write(static_cast<const T*>(self)->*member, out, context);
    }

private:
    M T::*member;
};

template <class T, class M, class Getter, class Setter>
class PropertyField final : public FieldInfo {
    static_assert(!FieldCodec<M>::kHasReferences, "A property cannot hold references; make it a Field.");

public:
    PropertyField(std::string fieldName, Getter g, Setter s)
        : FieldInfo(std::move(fieldName)), getter(std::move(g)), setter(std::move(s)) {}

    void Read(void* self, const JsonMapper& value, FieldReadContext& context) const override {
        T& object = *static_cast<T*>(self);
        M v = std::invoke(getter, std::as_const(object));
        FieldCodec<M>::Read(v, value, context);
        std::invoke(setter, object, std::move(v));
    }
    void Copy(void* self, const void* source, const FieldCopyContext&) const override {
        std::invoke(setter, *static_cast<T*>(self), std::invoke(getter, *static_cast<const T*>(source)));
    }
    void Write(const void* self, nlohmann::ordered_json& out, const FieldWriteContext& context) const override {
        FieldCodec<M>::Write(std::invoke(getter, *static_cast<const T*>(self)), out, context);
    }

private:
    Getter getter;
    Setter setter;
};

} // namespace detail
} // namespace engine
