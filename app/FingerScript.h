#pragma once

/// Input beyond the one pointer: `wheel N` (N notches of the mouse wheel in one frame) and
/// `finger N down|move|up X Y` (finger N >= 1 beside the pointer's finger 0, on a phone
/// platform only), so that a pinch can be scripted.
class FingerScript {
public:
    static void Install();
};
