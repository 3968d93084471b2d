#pragma once

#include "engine/base/EnumTable.h"
#include "engine/runtime/FieldInfo.h"
#include "engine/runtime/TypeInfo.h"

#include "profile/Profile/ItemID.h"

#include <string>

/// A condition set in scene data: two integer values, each a number, an inventory count or a
/// named `Reference`, compared by an operator. The store uses one to decide when an offer shows.
class Comparer {
public:
    enum class Operator { Less = 0, Greater = 1, Equal = 2, EqualLess = 3, EqualGreater = 4 };

    /// One side of the comparison.
    struct Value {
        ENGINE_STRUCT(Value)
        enum class Source { Number = 0, Item = 1, Reference = 2 };
        friend constexpr const engine::EnumTable<Source>& EnumTableOf(Source);

        Source source = Source::Number;
        int value = 1;                       // with `Number`
        ItemID compareItemID = ItemID::coin; // with `Item`
        std::string reference;               // with `Reference`: its name

        /// `Number`: `value`; `Item`: the loaded profile's count of `compareItemID` (added with its
        /// starting count when missing; 0 without a profile); `Reference`: `Reference::Get`;
        /// any other source: 0.
        int GetValue() const;
    };

    ENGINE_STRUCT(Comparer)
    friend constexpr const engine::EnumTable<Operator>& EnumTableOf(Operator);

    Operator comparionOperator = Operator::Less;
    Value valueA;
    Value valueB;

    /// valueA compared with valueB by the operator; false for any other operator.
    bool GetResult() const;
};

inline constexpr engine::EnumName<Comparer::Operator> kComparerOperatorNames[] = {
    {Comparer::Operator::Less, "Less"},
    {Comparer::Operator::Greater, "Greater"},
    {Comparer::Operator::Equal, "Equal"},
    {Comparer::Operator::EqualLess, "EqualLess"},
    {Comparer::Operator::EqualGreater, "EqualGreater"},
};
inline constexpr engine::EnumTable<Comparer::Operator> kComparerOperatorTable{"Operator", kComparerOperatorNames};
constexpr const engine::EnumTable<Comparer::Operator>& EnumTableOf(Comparer::Operator) {
    return kComparerOperatorTable;
}

inline constexpr engine::EnumName<Comparer::Value::Source> kComparerSourceNames[] = {
    {Comparer::Value::Source::Number, "Number"},
    {Comparer::Value::Source::Item, "Item"},
    {Comparer::Value::Source::Reference, "Reference"},
};
inline constexpr engine::EnumTable<Comparer::Value::Source> kComparerSourceTable{"Source", kComparerSourceNames};
constexpr const engine::EnumTable<Comparer::Value::Source>& EnumTableOf(Comparer::Value::Source) {
    return kComparerSourceTable;
}
