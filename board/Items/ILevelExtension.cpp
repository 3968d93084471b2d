#include "board/Items/ILevelExtension.h"

ENGINE_REGISTER(ILevelExtension) {}
