#include "app/CameraScript.h"

#include "engine/base/NumberText.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"

#include "app/Dumps.h"
#include "app/ScriptError.h"
#include "app/ScriptRunner.h"
#include "board/Automation/CameraDumps.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace {

// screen W H: a new screen size (headless; a window takes its size from the display). The
// page framework notices it in the next frame, so one frame runs.
void ScreenCommand(ScriptRunner& runner, const ScriptLine& line) {
    const char* usage = "screen W H";
    ScriptRunner::ExpectArgs(line, 2, usage);
    if (engine::Window::IsOpen())
        throw ScriptError("screen: only a headless run can be resized (the window sets the screen size)");
    const std::optional<int> width = engine::ParseInt(line.args[0]);
    const std::optional<int> height = engine::ParseInt(line.args[1]);
    if (!width || !height || *width < 1 || *height < 1)
        throw ScriptError(std::string("screen: expected two whole numbers above 0 ('") + usage + "')");
    engine::Screen::SetSize(*width, *height);
    runner.Step();
}

} // namespace

void CameraScript::Install() {
    ScriptRunner::RegisterCommand("screen", &ScreenCommand);
    Dumps::Register("camera", [] { return CameraDumps::DumpCamera(); });
    ScriptRunner::RegisterSubject(
        "camera", [] { return CameraDumps::State(); },
        [](const std::string& value) { return value == "still" || value == "moving"; });
}
