/*
 * On waking, looks up each required name in the main Content's symbol list and destroys the object
 * at the first one missing. The match is exact, and an object with no requirements stays.
 */
#include "core/Assistants/GameCore/SDSMask.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/Runtime.h"

#include "core/Assistants/GameCore/Content.h"

#include <algorithm>

ENGINE_REGISTER(SDSMask) { type.Field("requirements", &SDSMask::requirements); }

void SDSMask::Awake() {
    const Content* registry = Content::main.Get();
    if (!registry) {
        engine::Log::Error("Content manager is not found");
        return;
    }
    const std::vector<std::string>& symbols = registry->SDSymbols;
    for (const std::string& requirement : requirements) {
        if (std::find(symbols.begin(), symbols.end(), requirement) == symbols.end()) {
            engine::Destroy(gameObject());
            return;
        }
    }
}
