#pragma once

/// Installs the field camera's automation parts: `screen W H`, `dump camera` and the wait-until
/// subject `camera` (still or moving).
class CameraScript {
public:
    static void Install();
};
