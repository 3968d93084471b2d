/*
 * Evaluates one condition from scene data as plain integers. `GetResult` asks each side's
 * `Value::GetValue` for an int, which comes from a literal, the loaded profile or the `Reference`
 * table, and then applies the operator. Nothing is cached, so every call sees the player's state
 * at that moment.
 */
#include "profile/References/Comparer.h"

#include "engine/data/FieldCodec.h"

#include "profile/Profile/CurrentUser.h"
#include "profile/References/Reference.h"

#include <memory>

// A nested struct: its field table is written out (the registration macro takes plain names).
const engine::StructInfo& Comparer::Value::StaticFields() {
    static engine::StructInfo* info = [] {
        // Allocated once and not deleted, so the returned reference stays valid for the rest of
        // the run.
        auto* s = new engine::StructInfo("Value");
        engine::StructBuilder<Comparer::Value> type(*s);
        type.Field("source", &Comparer::Value::source)
            .Field("value", &Comparer::Value::value)
            .Field("compareItemID", &Comparer::Value::compareItemID)
            .Field("reference", &Comparer::Value::reference);
        return s;
    }();
    return *info;
}

ENGINE_STRUCT_REGISTER(Comparer) {
    type.Field("comparionOperator", &Comparer::comparionOperator)
        .Field("valueA", &Comparer::valueA)
        .Field("valueB", &Comparer::valueB);
}

int Comparer::Value::GetValue() const {
    switch (source) {
    case Source::Number:
        return value;
    case Source::Item:
        if (const std::shared_ptr<CurrentUser> user = CurrentUser::main())
            return user->Item(compareItemID);
        return 0;
    case Source::Reference:
        return Reference::Get(reference);
    }
    return 0;
}

// With 5 coins in `valueA`, the number 3 in `valueB` and `Greater`, this is 5 > 3, true. An
// untouched `Comparer` tests 1 < 1, false.
bool Comparer::GetResult() const {
    const int a = valueA.GetValue();
    const int b = valueB.GetValue();
    switch (comparionOperator) {
    case Operator::Less:
        return a < b;
    case Operator::Greater:
        return a > b;
    case Operator::Equal:
        return a == b;
    case Operator::EqualLess:
        return a <= b;
    case Operator::EqualGreater:
        return a >= b;
    }
    return false;
}
