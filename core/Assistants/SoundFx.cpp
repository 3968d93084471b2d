/*
 * Forwards `ClipName` to the audio assistant and registers `Play` under its name.
 */
#include "core/Assistants/SoundFx.h"

#include "engine/data/FieldCodec.h"

#include "core/Assistants/AudioAssistant.h"

ENGINE_REGISTER(SoundFx) {
    type.Field("ClipName", &SoundFx::ClipName);
    type.Method("Play", &SoundFx::Play);
}

void SoundFx::Play() { AudioAssistant::Shot(ClipName); }
