/*
 * Connects the UI to the render system: Install registers Run a single time, however many canvases
 * ask, and Run brings layout up to date before visiting what is drawn.
 */
#include "engine/ui/UIRenderPass.h"

#include "engine/render/RenderSystem.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {
bool& Installed() {
    static bool installed = false;
    return installed;
}
} // namespace

void UIRenderPass::Install() {
    if (Installed())
        return;
    Installed() = true;
    RenderSystem::AddPass(Order, &UIRenderPass::Run);
}

void UIRenderPass::Run() {
    // Layout comes first so that graphics submit with this frame's rectangles. References that are
    // gone or disabled are skipped in both loops below.
    Canvas::ForceUpdateCanvases();
    Canvas::VisitDrawn([](const UIDrawnObject& drawn) {
        // States first, so a tint that changed shows in this frame's items.
        for (const Ref<Selectable>& ref : drawn.selectables)
            if (Selectable* s = ref.Get(); s && s->isActiveAndEnabled())
                s->RefreshVisualState();
        for (const Ref<Graphic>& ref : drawn.graphics)
            if (Graphic* g = ref.Get(); g && g->isActiveAndEnabled())
                Lifecycle::Guard(*g, "Submit", [g, &drawn] { g->Submit(drawn.context); });
    });
}

} // namespace engine
