#pragma once

#include "board/IngredientId.h"

/// A piece or goal that carries an ingredient kind.
class IIngredient {
public:
    virtual ~IIngredient() = default;
    virtual IngredientId ingredientId() const = 0;
    virtual void setIngredientId(IngredientId value) = 0;
    /// The position of `selected` among the kinds ordered by value (for editing tools); a kind
    /// that shares its value with another gives the first position, an unknown value -1.
    virtual int IndexOf(IngredientId selected) const = 0;

    /// `IndexOf` over the enumeration's table, for every implementer.
    static int IndexOfKind(IngredientId selected);
};
