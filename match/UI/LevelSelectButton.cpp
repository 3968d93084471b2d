/*
 * Registers `OnClick` by name and passes the component's own `level` on to `LevelAssistant`
 * unchanged.
 */
#include "match/UI/LevelSelectButton.h"

#include "engine/data/FieldCodec.h"

#include "match/LevelAssistant.h"

ENGINE_REGISTER(LevelSelectButton) {
    type.Field("level", &LevelSelectButton::level);
    type.Method("OnClick", &LevelSelectButton::OnClick);
}

void LevelSelectButton::OnClick() { LevelAssistant::SelectDesign(level); }
