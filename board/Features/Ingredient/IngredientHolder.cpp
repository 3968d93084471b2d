/*
 * Marks a cell as an exit; its own logic recognises the goal by registered type name.
 */
#include "board/Features/Ingredient/IngredientHolder.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/TypeInfo.h"

ENGINE_REGISTER(IngredientHolder) {}

bool IngredientHolder::IsCompatibleWithGoal(const engine::Component& goal) const {
    return goal.GetType().GetName() == "IngredientsGoal";
}
