/*
 * Checks the type records that let data reach classes and fields by name. Two small behaviours,
 * one derived from the other, register a field each, and lookups then go from the derived record
 * up through its bases. A separate test registers two records under one name and expects the
 * lookup to refuse both.
 */
#include "engine/runtime/TypeInfo.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/Behaviour.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class BaseWithField : public Behaviour {
    ENGINE_OBJECT(BaseWithField, Behaviour)

public:
    int shared = 0;
};

ENGINE_REGISTER(BaseWithField) { type.Field("shared", &BaseWithField::shared); }

class DerivedWithField : public BaseWithField {
    ENGINE_OBJECT(DerivedWithField, BaseWithField)

public:
    int own = 0;
};

ENGINE_REGISTER(DerivedWithField) { type.Field("own", &DerivedWithField::own); }

TEST(TypeInfoTest, FieldsAreFoundOnTheTypeOrItsBasesWithTheirDeclaringType) {
    const TypeInfo& derived = DerivedWithField::StaticType();
    const TypeInfo* declaring = nullptr;
    ASSERT_NE(derived.FindField("shared", &declaring), nullptr);
    EXPECT_EQ(declaring, &BaseWithField::StaticType());
    ASSERT_NE(derived.FindField("own", &declaring), nullptr);
    EXPECT_EQ(declaring, &derived);
    // The search goes up to the bases, not down to derived classes.
    EXPECT_EQ(BaseWithField::StaticType().FindField("own"), nullptr);

    const std::vector<const TypeInfo*> lineage = derived.Lineage();
    // The list runs from the root type down to the derived one, so it also counts Behaviour and
    // the types above it.
    ASSERT_EQ(lineage.size(), 5u);
    EXPECT_EQ(lineage.front(), &Object::StaticType());
    EXPECT_EQ(lineage.back(), &derived);
    EXPECT_EQ(derived.cppType, &typeid(DerivedWithField));
}

TEST(TypeInfoTest, ANameRegisteredByTwoClassesCannotBeFoundByData) {
    // Static because the registry hands back the address of the record itself, which must outlive
    // this test.
    static TypeInfo first("TwinName", nullptr);
    static TypeInfo second("TwinName", nullptr);
    TypeInfo::Register(first);
    TypeInfo::Register(first); // the same record again is fine
    EXPECT_EQ(TypeInfo::Find("TwinName"), &first);
    EXPECT_FALSE(TypeInfo::IsAmbiguous("TwinName"));
    TypeInfo::Register(second);
    EXPECT_EQ(TypeInfo::Find("TwinName"), nullptr);
    EXPECT_TRUE(TypeInfo::IsAmbiguous("TwinName"));
}

} // namespace
