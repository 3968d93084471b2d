#pragma once

#include "engine/base/EnumTable.h"
#include "engine/runtime/Behaviour.h"

/// Which stored volume a `VolumeSlider` sets.
enum class VolumeKind { Music, SFX };

inline constexpr engine::EnumName<VolumeKind> kVolumeKindNames[] = {{VolumeKind::Music, "Music"},
                                                                    {VolumeKind::SFX, "SFX"}};
inline constexpr engine::EnumTable<VolumeKind> kVolumeKindTable{"VolumeKind", kVolumeKindNames};
constexpr const engine::EnumTable<VolumeKind>& EnumTableOf(VolumeKind) { return kVolumeKindTable; }

/// Sits next to a slider: shows the stored music or effects volume when the scene starts and
/// hands every change to `AudioAssistant::ChangeMusicVolume` or `ChangeSFXVolume`.
class VolumeSlider : public engine::Behaviour {
    ENGINE_OBJECT(VolumeSlider, engine::Behaviour)

public:
    VolumeSlider() = default;

    VolumeKind kind = VolumeKind::Music;

    /// Sets the slider to the stored volume (without a change notice) and listens to it.
    void Start() override;

private:
    void Changed(float value);
};
