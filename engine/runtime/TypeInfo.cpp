/*
 * Holds the run-time type records: each links to its base, and lookups of methods and fields walk
 * that chain from the most derived type up. A registry maps class names to records so that data
 * can name a type. Names shared by different classes are tracked apart and stop resolving.
 */
#include "engine/runtime/TypeInfo.h"

#include "engine/base/Log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

namespace engine {
namespace {

struct Registry {
    std::map<std::string, const TypeInfo*, std::less<>> types;
    std::map<std::string, int, std::less<>> duplicates; // names registered by more than one class
};

// Built on first use, so types can register during static initialisation whatever the order of the
// source files.
Registry& R() {
    static Registry registry;
    return registry;
}

} // namespace

TypeInfo::TypeInfo(std::string typeName, const TypeInfo* baseType) : name(std::move(typeName)), base(baseType) {
    if (base)
        callbacks = base->callbacks;
}

// Compares records by address, not by name, so two classes with the same name stay distinct. A
// type is also itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other)
            return true;
    return false;
}

// The nearest declaration wins, so a derived type's method hides a base method of the same name.
const TypeInfo::Method* TypeInfo::FindMethod(const std::string& methodName) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        auto it = t->methods.find(methodName);
        if (it != t->methods.end())
            return &it->second;
    }
    return nullptr;
}

void TypeInfo::AddMethod(std::string methodName, Method method) { methods[std::move(methodName)] = std::move(method); }

const FieldInfo* TypeInfo::FindField(std::string_view fieldName, const TypeInfo** declaring) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (const FieldInfo* f = t->fields.Find(fieldName)) {
            // Written only when the field is found; otherwise the caller's variable keeps its
            // value.
            if (declaring)
                *declaring = t;
            return f;
        }
    return nullptr;
}

void TypeInfo::AddField(std::unique_ptr<FieldInfo> field) {
    // Registration runs before main: a mistake is logged loudly and the field left out, rather
    // than ending every program that links the type.
    const std::string& fieldName = field->Name();
    const char* problem = nullptr;
    if (fieldName == "type" || fieldName == "enabled")
        problem = "is reserved by the object format; choose another JSON name";
    else if (fields.Find(fieldName))
        problem = "is registered twice";
    else if (base && base->FindField(fieldName))
        problem = "hides a field of a base type";
    if (problem) {
        Log::Error("The serialized field '" + fieldName + "' of " + name + " " + problem + "; it is not serialized.");
        return;
    }
    fields.Add(std::move(field));
}

std::vector<const TypeInfo*> TypeInfo::Lineage() const {
    std::vector<const TypeInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base)
        out.insert(out.begin(), t);
    return out;
}

const TypeInfo* TypeInfo::Find(std::string_view typeName) {
    Registry& r = R();
    // The first class registered is still in the type map, so duplicates must be checked before
    // it.
    if (r.duplicates.find(typeName) != r.duplicates.end())
        return nullptr;
    auto it = r.types.find(typeName);
    return it == r.types.end() ? nullptr : it->second;
}

bool TypeInfo::IsAmbiguous(std::string_view typeName) { return R().duplicates.find(typeName) != R().duplicates.end(); }

void TypeInfo::Register(const TypeInfo& type) {
    Registry& r = R();
    // emplace keeps an existing entry. Registering the same record again is harmless, while a
    // different record with that name makes it ambiguous for both classes.
    auto [it, added] = r.types.emplace(type.GetName(), &type);
    // Two classes with one name (say, test helpers in two files) must not let data pick
    // one of them silently.
    if (!added && it->second != &type)
        ++r.duplicates[type.GetName()];
}

namespace detail {

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Falls back to the raw type name when demangling fails. The text is copied first because the
    // buffer is allocated with malloc and has to be freed here.
    std::string out = status == 0 && text ? text : type.name();
    std::free(text);
    return out;
}

} // namespace detail
} // namespace engine
