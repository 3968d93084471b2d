/*
 * Looks up how long an animation plays from its name. The names are paired with the static members
 * of the class in one table, and GetDuration asks that table, falling back to 4 seconds.
 */
#include "story/Characters/SpecialAnimationsDurations.h"

#include "engine/base/StaticMembers.h"

namespace {

using D = SpecialAnimationsDurations;

const engine::StaticMembers<float>& Members() {
    // Built on the first call and kept for the rest of the run. The rows hold the addresses of the
    // members, not copies of their values, and a duration member without a row here is not found
    // by name.
    static const engine::StaticMembers<float> members{
        {"NONE", &D::NONE},
        {"LISTENING", &D::LISTENING},
        {"WORRIED", &D::WORRIED},
        {"CLAPPING", &D::CLAPPING},
        {"HAPPY_JOY", &D::HAPPY_JOY},
        {"WAITING", &D::WAITING},
        {"TALKING_ASKING", &D::TALKING_ASKING},
        {"ANGRY", &D::ANGRY},
        {"TALKING_CELLPHONE", &D::TALKING_CELLPHONE},
        {"EXCITED", &D::EXCITED},
        {"HOLDING_HEAD", &D::HOLDING_HEAD},
        {"PROUD", &D::PROUD},
        {"PALM_FACE", &D::PALM_FACE},
        {"LOST_UNHAPPY", &D::LOST_UNHAPPY},
        {"SAD_UPSET", &D::SAD_UPSET},
        {"SHOCKED", &D::SHOCKED},
        {"THANKFULL", &D::THANKFULL},
        {"SERVING", &D::SERVING},
        {"THOUGHTFULL", &D::THOUGHTFULL},
        {"THINKING", &D::THINKING},
        {"LOOKING_HANDS_IDLE", &D::LOOKING_HANDS_IDLE},
        {"TIRED", &D::TIRED},
        {"PAIN", &D::PAIN},
        {"SLIP", &D::SLIP},
        {"TALKING_EXPLAINATION", &D::TALKING_EXPLAINATION},
        {"ASKING_EXPLAINING", &D::ASKING_EXPLAINING},
        {"WORKING", &D::WORKING},
        {"TAKING_PICTURES", &D::TAKING_PICTURES},
        {"COOKING", &D::COOKING},
        {"CLEANING", &D::CLEANING},
    };
    return members;
}

} // namespace

// "SLIP" gives 2.5, whereas "slip" is no member name and gives 4.
float SpecialAnimationsDurations::GetDuration(std::string_view name) { return Members().Get(name, 4.0f); }
