/*
 * Awake copies the authored durations into a map by name, and Shot looks the name up there and
 * passes the milliseconds to the shared device service; later edits to `clips` count only once
 * Awake runs again.
 */
#include "board/Items/Presentation/ContentVibration.h"

#include "engine/data/FieldCodec.h"

#include "core/UI/Vibration.h"

using ContentVibrationClip = ContentVibration::VibroClip;

ENGINE_STRUCT_REGISTER(ContentVibrationClip) {
    type.Field("name", &ContentVibrationClip::name).Field("duration", &ContentVibrationClip::duration);
}

ENGINE_REGISTER(ContentVibration) { type.Field("clips", &ContentVibration::clips); }

void ContentVibration::Awake() {
    _clips.clear();
    for (const VibroClip& entry : clips)
        _clips.emplace(entry.name, entry.duration);
}

void ContentVibration::Shot(std::string_view clipName) {
    const auto found = _clips.find(clipName);
    if (found == _clips.end())
        return;
    if (Vibration* device = Vibration::main.Get())
        device->Vibrate(found->second);
}
