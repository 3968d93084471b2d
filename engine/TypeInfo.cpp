/*
 * Keeps the name-to-type table and answers questions by walking the base chain from the derived
 * type upwards. The table stores bare pointers, so a registered record must stay alive as long as
 * lookups can happen.
 */
#include "engine/TypeInfo.h"

#include <map>

namespace engine {
namespace {

std::map<std::string, const TypeInfo*>& Registry() {
    // Created on first use, because types register during static initialisation, whose order
    // across source files is not fixed.
    static std::map<std::string, const TypeInfo*> registry;
    return registry;
}

} // namespace

TypeInfo::TypeInfo(std::string typeName, const TypeInfo* baseType) : name(std::move(typeName)), base(baseType) {
    if (base)
        callbacks = base->callbacks;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other)
            return true;
    return false;
}

const TypeInfo::Method* TypeInfo::FindMethod(const std::string& methodName) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        // The nearest type wins, so a derived method hides a base method of the same name.
        auto it = t->methods.find(methodName);
        if (it != t->methods.end())
            return &it->second;
    }
    return nullptr;
}

void TypeInfo::AddMethod(std::string methodName, Method method) {
    methods[std::move(methodName)] = std::move(method);
}

const TypeInfo* TypeInfo::Find(const std::string& typeName) {
    auto it = Registry().find(typeName);
    return it == Registry().end() ? nullptr : it->second;
}

void TypeInfo::Register(const TypeInfo& type) {
    Registry()[type.GetName()] = &type;
}

} // namespace engine
