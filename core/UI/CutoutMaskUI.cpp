#include "core/UI/CutoutMaskUI.h"

#include "engine/FieldCodec.h"

ENGINE_REGISTER(CutoutMaskUI) {}
