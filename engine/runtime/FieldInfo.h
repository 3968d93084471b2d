#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class JsonMapper;
class Object;
class TypeInfo;

/// How a reference field names its target in data.
enum class ReferenceKind {
    Prefab, // {"prefab":"Name"}: a prototype of the prefab library (or of the same bundle)
    Path,   // {"path":"Child/Grandchild"}: inside the tree being read, from its root
    Scene,  // {"scene":"Root/Child"}: from a root object of the scene being read
};

/// A reference read from data, resolved once the whole tree (or scene) exists.
struct PendingReference {
    ReferenceKind kind = ReferenceKind::Path;
    std::string target;                  // the name or path as written
    const TypeInfo* component = nullptr; // the "component" type when given
    std::string at;                      // JSON pointer of the reference, for errors
    void* destination = nullptr;         // the Ref<T> to fill; lives in the object being read
    /// Stores `target` (or its component) in `destination`; false when `target` has no
    /// matching component.
    bool (*assign)(void* destination, GameObject& target, const TypeInfo* component) = nullptr;
    std::string expected; // what the field holds, for errors ("GameObject", "Chip")
};

/// What a field needs from the reader while it reads: where the data comes from and a place
/// to leave references until their targets exist.
class FieldReadContext {
public:
    /// Deepest nesting of lists and structs inside one field value: deeper data is refused
    /// rather than risking the stack (a struct may hold a list of itself).
    static constexpr int kMaxValueDepth = 64;

    virtual ~FieldReadContext() = default;
    virtual void DeferReference(PendingReference reference) = 0;

    int valueDepth = 0; // lists and structs being read, outermost first
};

/// What a field needs while it is copied for Instantiate: references that point inside the
/// copied tree are moved to the copy, every other reference stays.
class FieldCopyContext {
public:
    virtual ~FieldCopyContext() = default;
    /// The copy of `original` when it lies inside the copied tree; `original` otherwise.
    virtual Object* Remap(Object* original) const = 0;
};

/// What a field needs to write itself for dumps: how to name the target of a reference.
class FieldWriteContext {
public:
    virtual ~FieldWriteContext() = default;
    /// The data form of a reference to `target` (null when there is none). `withComponent`
    /// adds the target component's type.
    virtual void WriteReference(nlohmann::ordered_json& out, const Object* target, bool withComponent) const = 0;
};

/// One serialized field of a registered type or plain struct, type-erased. `self` is always
/// the address of the declaring type (the type whose registration added the field).
class FieldInfo {
public:
    explicit FieldInfo(std::string fieldName) : name(std::move(fieldName)) {}
    virtual ~FieldInfo() = default;
    FieldInfo(const FieldInfo&) = delete;
    FieldInfo& operator=(const FieldInfo&) = delete;

    /// The JSON name, which is also the C++ member name.
    const std::string& Name() const { return name; }

    /// Reads the value; a bad value throws `JsonError` naming the file and the JSON pointer.
    virtual void Read(void* self, const JsonMapper& value, FieldReadContext& context) const = 0;
    /// Copies the value from `source` (an object of the same type), remapping references.
    virtual void Copy(void* self, const void* source, const FieldCopyContext& context) const = 0;
    /// Writes the value in the form `Read` accepts.
    virtual void Write(const void* self, nlohmann::ordered_json& out, const FieldWriteContext& context) const = 0;

private:
    std::string name;
};

/// The fields one registration added, in registration order.
class FieldTable {
public:
    /// Throws std::logic_error when the name is taken (a registration mistake).
    void Add(std::unique_ptr<FieldInfo> field);
    /// Null when this table has no such field.
    const FieldInfo* Find(std::string_view fieldName) const;
    const std::vector<std::unique_ptr<FieldInfo>>& All() const { return fields; }
    bool Empty() const { return fields.empty(); }

private:
    std::vector<std::unique_ptr<FieldInfo>> fields;
};

/// The field table of a plain struct registered with `ENGINE_STRUCT`.
class StructInfo {
public:
    explicit StructInfo(std::string structName) : name(std::move(structName)) {}
    const std::string& GetName() const { return name; }
    FieldTable fields;

private:
    std::string name;
};

} // namespace engine
