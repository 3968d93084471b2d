/*
 * Runs the skip panel of the end-of-level bonus. A press on the button disables it and starts a
 * routine that burns the session's remaining moves into points, then raises `IsSkipPressed` on the
 * rule's bonus. The panel reaches the bonus only through the current session, looked up again
 * after each wait.
 */
#include "match/CompleteBonus/SkipBonus.h"

#include "engine/anim/Animation.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"

#include "match/CompleteBonus/CompleteBonus.h"
#include "match/Rules/LevelRule.h"
#include "match/SessionInfo.h"

ENGINE_REGISTER(SkipBonus) { type.Field("BtnSkip", &SkipBonus::BtnSkip); }

void SkipBonus::Awake() {
    main = this;
    anim = GetComponent<engine::Animation>();
    gameObject().SetActive(false);
    if (engine::Button* button = BtnSkip.Get()) {
        // The handler holds a reference instead of `this`, so a press after the panel is gone does
        // nothing.
        const engine::Ref<SkipBonus> self(this);
        button->onClick.Set([self] {
            if (SkipBonus* panel = self.Get())
                panel->OnSkipBonus();
        });
        button->SetInteractable(true);
    }
}

engine::Routine SkipBonus::Show() {
    gameObject().SetActive(true);
    co_yield engine::Yield(engine::WaitForEndOfFrame());
}

engine::Routine SkipBonus::Hide() {
    co_yield engine::Yield(engine::WaitForEndOfFrame());
    HideNow();
}

void SkipBonus::HideNow() {
    gameObject().SetActive(false);
    if (engine::Button* button = BtnSkip.Get())
        button->SetInteractable(true);
}

bool SkipBonus::activeSelf() const { return gameObject().activeSelf(); }

void SkipBonus::OnSkipBonus() {
    // Disabled first, so a second press cannot start a second burning routine beside this one.
    if (engine::Button* button = BtnSkip.Get())
        button->SetInteractable(false);
    StartCoroutine(SkipByBurningMoves());
}

engine::Routine SkipBonus::SkipByBurningMoves() {
    for (;;) {
        SessionInfo* session = SessionInfo::current.get();
        if (!session || session->OutOfLimit())
            break;
        co_yield engine::Yield(engine::WaitForEndOfFrame());
        // Read again because the session may have ended during the wait; points follow only a move
        // that was really burnt.
        session = SessionInfo::current.get();
        if (!session || !session->BurnMove())
            break;
        session->AddScorePoint(kPointsPerMove);
    }
    SessionInfo* session = SessionInfo::current.get();
    LevelRule* rule = session ? session->rule.Get() : nullptr;
    if (auto* bonus = rule ? dynamic_cast<CompleteBonus*>(rule->bonus.Get()) : nullptr)
        bonus->IsSkipPressed = true;
}
