/*
 * Turns authored name-to-effect pairs into a lookup and plays effects from it. Play reads the map
 * that Awake builds, not `clips`, so Awake has to run first. One call can drive both sound and
 * vibration, because the vibration component resolves the same logical name in its own map.
 */
#include "board/Items/Presentation/ContentSound.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"

#include "board/BoardSession.h"
#include "board/Items/ISounded.h"
#include "board/Items/Presentation/ContentVibration.h"
#include "core/Assistants/AudioAssistant.h"

#include <algorithm>

using ContentSoundEntry = ContentSound::Sound;

ENGINE_STRUCT_REGISTER(ContentSoundEntry) {
    type.Field("name", &ContentSoundEntry::name).Field("clip", &ContentSoundEntry::clip);
}

ENGINE_REGISTER(ContentSound) {
    type.Field("clips", &ContentSound::clips).Field("onlyDuringSession", &ContentSound::onlyDuringSession);
}

void ContentSound::Awake() {
    _clips.clear();
    // `emplace` keeps an existing key, so of two entries named "Landing" the first one's effect
    // plays.
    for (const Sound& entry : clips)
        _clips.emplace(entry.name, entry.clip);
    vibration = engine::Ref<ContentVibration>(GetComponent<ContentVibration>());
}

void ContentSound::Play(std::string_view clipName) {
    if (onlyDuringSession && !BoardSession::Current().isPlaying())
        return;
    const auto found = _clips.find(clipName);
    // Returning here skips the vibration too, even if the vibration component maps this name.
    if (found == _clips.end())
        return;
    AudioAssistant::Shot(found->second);
    if (ContentVibration* vibro = vibration.Get())
        vibro->Shot(clipName);
}

std::vector<std::string> ContentSound::GetClipNames() const {
    std::vector<std::string> names;
    for (engine::Component* component : gameObject().GetComponents<engine::Component>())
        if (const auto* sounded = dynamic_cast<const ISounded*>(component)) {
            const std::vector<std::string> declared = sounded->GetSoundNames();
            names.insert(names.end(), declared.begin(), declared.end());
        }
    // `unique` drops only adjacent equals, so the sort comes first: B, A, B becomes A, B.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
