/*
 * Empties the panel each time it is enabled, stopping earlier routines first so that waits do not
 * pile up.
 */
#include "profile/Leaderboard/Leaderboard.h"

#include "engine/base/Math.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Transform.h"

ENGINE_REGISTER(Leaderboard) {}

engine::Routine Leaderboard::Settle() { co_yield engine::WaitForSeconds(0.1f); }

void Leaderboard::OnEnable() {
    StopAllCoroutines();
    transform().SetLocalPosition(engine::Vector3{500.0f, 0.0f, 0.0f});
    engine::GameObject& self = gameObject();
    // Children go at the end of the frame, so count and indices hold during the loop.
    for (std::size_t i = 0; i < self.ChildCount(); ++i)
        engine::Destroy(self.GetChild(i));
    StartCoroutine(Settle());
}
