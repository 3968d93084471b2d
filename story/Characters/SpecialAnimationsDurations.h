#pragma once

#include <string_view>

/// How long each special animation plays, in seconds: one static member per name.
class SpecialAnimationsDurations {
public:
    static inline float NONE = 0.0f;
    static inline float LISTENING = 4.5f;
    static inline float WORRIED = 5.5f;
    static inline float CLAPPING = 3.5f;
    static inline float HAPPY_JOY = 10.0f;
    static inline float WAITING = 5.0f;
    static inline float TALKING_ASKING = 8.0f;
    static inline float ANGRY = 6.3f;
    static inline float TALKING_CELLPHONE = 9.9f;
    static inline float EXCITED = 6.2f;
    static inline float HOLDING_HEAD = 3.9f;
    static inline float PROUD = 4.2f;
    static inline float PALM_FACE = 7.3f;
    static inline float LOST_UNHAPPY = 6.8f;
    static inline float SAD_UPSET = 5.3f;
    static inline float SHOCKED = 4.6f;
    static inline float THANKFULL = 3.6f;
    static inline float SERVING = 2.23f;
    static inline float THOUGHTFULL = 8.6f;
    static inline float THINKING = 6.3f;
    static inline float LOOKING_HANDS_IDLE = 7.4f;
    static inline float TIRED = 8.3f;
    static inline float PAIN = 4.6f;
    static inline float SLIP = 2.5f;
    static inline float TALKING_EXPLAINATION = 11.8f;
    static inline float ASKING_EXPLAINING = 8.6f;
    static inline float WORKING = 5.0f;
    static inline float TAKING_PICTURES = 8.33f;
    static inline float COOKING = 9.0f;
    static inline float CLEANING = 4.2f;

    /// Seconds of the member named exactly `name`; 4 for a name that is not a member.
    static float GetDuration(std::string_view name);
};
