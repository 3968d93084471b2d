#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace engine {

class TypeInfo;

/// Thrown when a null or destroyed `Ref` is dereferenced (the original engine fails the same way).
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

/// Slot index plus generation. Generation 0 is never used by a live object, so a
/// default handle is null.
struct ObjectHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    bool IsNull() const { return generation == 0; }
    friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

/// Base of everything the engine owns and hands out through `Ref`.
/// Each object takes a slot in the object table at construction; the slot is released
/// (and every `Ref` to it reads null) when the object is destroyed, which may be
/// earlier than its memory is freed.
class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& GetName() const { return name; }
    virtual void SetName(std::string value) { name = std::move(value); }

    /// Negative for objects made at run time, as in the original engine.
    int GetInstanceID() const { return instanceId; }
    ObjectHandle GetHandle() const { return handle; }

    /// True once destruction has run (OnDestroy done); `Ref`s read null from then on.
    bool IsDestroyed() const { return handle.IsNull(); }

    /// The registered type of this object (reflection: name, bases, methods).
    virtual const TypeInfo& GetType() const;
    static const TypeInfo& StaticType();

protected:
    friend class Lifecycle;

    /// Releases the object's slot: every `Ref` to it reads null afterwards. Idempotent.
    void ReleaseHandle();

private:
    std::string name;
    int instanceId = 0;
    ObjectHandle handle;
};

/// The table behind `Ref`: slot index to live object, checked by generation.
class ObjectDB {
public:
    static ObjectHandle Add(Object* object);
    static void Remove(ObjectHandle handle);
    /// Null when the handle is stale or null. Inline: every `Ref` read goes through it.
    static Object* Find(ObjectHandle handle) {
        if (handle.IsNull() || handle.index >= slotCount)
            return nullptr;
        const Slot& s = slotData[handle.index];
        return s.generation == handle.generation ? s.object : nullptr;
    }
    static std::size_t LiveCount();
    /// Sets the next generation of a free slot, so tests can reach the wrap-around.
    static void SetGenerationForTest(std::uint32_t index, std::uint32_t generation);

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1; // generation of the current or next occupant; never 0
    };
    // The table's slots as Find reads them; plain values, so they hold before any static
    // initialiser runs. Set again whenever the slots grow.
    static inline const Slot* slotData = nullptr;
    static inline std::size_t slotCount = 0;
    struct Table; // the slots with their free list
    static Table& GetTable();
};

} // namespace engine
