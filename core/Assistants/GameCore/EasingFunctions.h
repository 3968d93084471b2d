/*
 * Declares stateless easing curves that all match the Function pointer type, so calling code can
 * store any of them and exchange one for another.
 */
#pragma once

namespace Tavrik::GameCore {

/// Easing curves of a progress t (normally 0 to 1) onto the eased progress.
class EasingFunctions {
public:
    using Function = float (*)(float t);

    static float linear(float t);
    static float easeInQuad(float t);
    static float easeOutQuad(float t);
    static float easeInOutQuad(float t);
    static float easeInCubic(float t);
    static float easeOutCubic(float t);
    static float easeInOutCubic(float t);
    static float easeInQuart(float t);
    static float easeOutQuart(float t);
    static float easeInOutQuart(float t);
    static float easeInQuint(float t);
    static float easeOutQuint(float t);
    static float easeInOutQuint(float t);
    // Elastic curves leave the 0 to 1 range on the way: easeInElastic(0.75) is about -0.18.
    static float easeInElastic(float t);
    static float easeOutElastic(float t);
    static float easeInOutElastic(float t);
};

} // namespace Tavrik::GameCore
