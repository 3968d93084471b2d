/*
 * Gives each object a slot in one shared table and a handle of slot index and generation. The
 * constructor claims the slot; ReleaseHandle, called early or by the destructor, frees it. Freeing
 * raises the generation, so old handles stay stale when the slot is reused.
 */
#include "engine/runtime/Object.h"

#include "engine/runtime/TypeInfo.h"

#include <vector>

namespace engine {

struct ObjectDB::Table {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeList;
    std::size_t live = 0;
};

ObjectDB::Table& ObjectDB::GetTable() {
    static Table table;
    return table;
}

namespace {

int NextInstanceId() {
    static int next = 0;
    return --next;
}

} // namespace

ObjectHandle ObjectDB::Add(Object* object) {
    Table& t = GetTable();
    std::uint32_t index;
    if (!t.freeList.empty()) {
        // Reuse keeps the generation Remove raised: slot 3 freed at generation 1 returns as {3,
        // 2}.
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
        // Growth may move the array, which would leave Find reading freed memory.
        slotData = t.slots.data();
        slotCount = t.slots.size();
    }
    t.slots[index].object = object;
    ++t.live;
    return ObjectHandle{index, t.slots[index].generation};
}

void ObjectDB::Remove(ObjectHandle handle) {
    Table& t = GetTable();
    if (handle.IsNull() || handle.index >= t.slots.size())
        return;
    Slot& s = t.slots[handle.index];
    // A stale handle must not evict the new occupant or put the slot on the free list twice.
    if (s.generation != handle.generation || !s.object)
        return;
    s.object = nullptr;
    // Skip 0 on wrap: it is the null generation.
    if (++s.generation == 0)
        s.generation = 1;
    t.freeList.push_back(handle.index);
    --t.live;
}

std::size_t ObjectDB::LiveCount() { return GetTable().live; }

void ObjectDB::SetGenerationForTest(std::uint32_t index, std::uint32_t generation) {
    Table& t = GetTable();
    if (index < t.slots.size() && !t.slots[index].object)
        t.slots[index].generation = generation == 0 ? 1 : generation;
}

Object::Object() : Object(std::string()) {}

Object::Object(std::string objectName) : name(std::move(objectName)), instanceId(NextInstanceId()) {
    handle = ObjectDB::Add(this);
}

Object::~Object() { ReleaseHandle(); }

void Object::ReleaseHandle() {
    if (!handle.IsNull()) {
        ObjectDB::Remove(handle);
        // Makes the destructor's later call do nothing.
        handle = {};
    }
}

const TypeInfo& Object::StaticType() {
    // Never deleted, so the reference stays valid during static destruction.
    static TypeInfo* info = [] {
        auto* t = new TypeInfo("Object", nullptr);
        TypeInfo::Register(*t);
        return t;
    }();
    return *info;
}

const TypeInfo& Object::GetType() const { return StaticType(); }

} // namespace engine
