#pragma once

/// The two demo scenes, so a headless run has something real to do. Both are data:
/// assets/scenes/Demo.json and "assets/scenes/Demo 2.json", listed in build.json.
///
/// "Demo": a director that goes on to "Demo 2" after 1 s of game time (the back key quits), a
/// spinner whose arm carries a chip, a mover carrying a chip, a main camera, a row of chips, a
/// mesh disc (DemoDisc builds its mesh), a world label and an overlay canvas (a title panel and
/// "DemoButton", which counts its clicks). "Demo 2": a director (the back key returns to
/// "Demo"), a spinning chip, a main camera and a label.
class DemoScenes {
public:
    static constexpr const char* kFirst = "Demo";
    static constexpr const char* kSecond = "Demo 2";
};
