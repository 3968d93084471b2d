/*
 * Journals the life of the test pieces: each step appends one line through Note, and the routines
 * differ in whether they suspend before finishing.
 */
#include "board/TestPieces.h"

#include "engine/EngineFixture.h"
#include "engine/runtime/Time.h"

ENGINE_REGISTER(TestChip) {}
ENGINE_REGISTER(TestStatue) {}
ENGINE_REGISTER(TestBlock) {}
ENGINE_REGISTER(TestModifier) {}

void Note(const ISlotContent& content, const std::string& what) {
    Journal().push_back(content.gameObject().GetName() + ":" + what + "@" + std::to_string(engine::Time::frameCount()));
}

engine::Routine TestChip::Destroying() {
    Note(*this, "Destroying");
    // The routine is suspended here, so "Destroyed" is noted only once it has been resumed.
    co_yield engine::Yield();
    Note(*this, "Destroyed");
}

void TestChip::OnLand() {
    ++lands;
    Note(*this, "OnLand");
}

engine::Routine TestBlock::Destroying() {
    Note(*this, "Destroying");
    co_return;
}

engine::Routine TestModifier::Destroying() {
    Note(*this, "Destroying");
    co_return;
}
