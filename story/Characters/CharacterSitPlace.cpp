/*
 * Keeps the seats of one table and who holds them. AcceptHabitant comes first, as it claims a seat
 * and returns the pointer that MakeHabitantSit needs for its overlay; FreeHabitant later finds the
 * seat again by the character's object. The object reference in Habitant alone decides whether a
 * seat is taken.
 */
#include "story/Characters/CharacterSitPlace.h"

#include "engine/anim/Animator.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "story/Characters/CharacterController.h"

using SitPlace = CharacterSitPlace::SitPlace;

ENGINE_STRUCT_REGISTER(SitPlace) {
    type.Field("RefHolder", &SitPlace::RefHolder).Field("OverLayingSprite", &SitPlace::OverLayingSprite);
}

ENGINE_REGISTER(CharacterSitPlace) {
    type.Field("Id", &CharacterSitPlace::Id).Field("SitPlaces", &CharacterSitPlace::SitPlaces);
}

namespace {

void ShowOverlay(const CharacterSitPlace::SitPlace& seat, bool shown) {
    if (engine::GameObject* overlay = seat.OverLayingSprite.Get())
        overlay->SetActive(shown);
}

} // namespace

void CharacterSitPlace::Start() {
    for (const SitPlace& seat : SitPlaces)
        ShowOverlay(seat, false);
}

bool CharacterSitPlace::HasMorePlace() const {
    for (const SitPlace& seat : SitPlaces)
        if (seat.IsFree())
            return true;
    return false;
}

CharacterSitPlace::SitPlace* CharacterSitPlace::AcceptHabitant(CharacterController& character,
                                                               const ZLTData::Final::TimeManagement& row) {
    for (SitPlace& seat : SitPlaces)
        if (seat.IsFree()) {
            // The seat is taken from this moment, before the character sits, so the next customer
            // is given another one.
            seat.Habitant = {engine::Ref<engine::GameObject>(&character.gameObject()), row};
            return &seat;
        }
    return nullptr;
}

void CharacterSitPlace::MakeHabitantSit(CharacterController& character, const ZLTData::Final::TimeManagement& /*row*/,
                                        SitPlace& place) {
    // A character without an animator skips the pose, but its seat's overlay still shows.
    if (engine::Animator* animator = character.m_Animator.Get()) {
        animator->applyRootMotion = false;
        animator->SetBool("Sit", true);
    }
    ShowOverlay(place, true);
}

void CharacterSitPlace::FreeHabitant(CharacterController& character) {
    for (SitPlace& seat : SitPlaces)
        if (seat.Habitant.first.Get() == &character.gameObject()) {
            // Clears the object and the serving row together. The animator's "Sit" flag and root
            // motion stay as MakeHabitantSit left them.
            seat.Habitant = {};
            ShowOverlay(seat, false);
            return;
        }
}
