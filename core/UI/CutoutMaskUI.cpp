/*
 * Registers the inverted-mask image type, adding no fields of its own.
 */
#include "core/UI/CutoutMaskUI.h"

#include "engine/data/FieldCodec.h"

ENGINE_REGISTER(CutoutMaskUI) {}
