#pragma once

namespace engine {
class Scene;
} // namespace engine

/// Two small scenes built in code, so a headless run has something real to do: "Demo"
/// (a spinner, a mover and a director that goes on to "Demo 2" after 1 s of game time; the
/// back key quits) and "Demo 2" (a spinner; the back key returns to "Demo").
///
/// Both have a main camera and show what they do: in "Demo" the spinner's arm and the mover
/// carry chips, with a row of chips, a mesh disc, a world label and an overlay canvas (a title
/// panel and "DemoButton", which counts its clicks) after the original roots; in "Demo 2" the
/// spinner is a chip, with a label.
class DemoScenes {
public:
    static constexpr const char* kFirst = "Demo";
    static constexpr const char* kSecond = "Demo 2";

    /// Registers both builders and makes them the build list.
    static void Register();

    static void BuildFirst(engine::Scene& scene);
    static void BuildSecond(engine::Scene& scene);
};
