/*
 * Draws the user interface as one pass of the render system. Install adds the pass once, however
 * often it is called; each run first brings the canvases up to date, then visits their objects in
 * draw order.
 */
#include "engine/UIRenderPass.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Lifecycle.h"
#include "engine/RenderSystem.h"
#include "engine/Selectable.h"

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
    Canvas::ForceUpdateCanvases();
    Canvas::VisitInDrawOrder([](GameObject& go, const UIContext& ctx) {
        // States first, so a tint that changed shows in this frame's items.
        for (std::size_t i = 0; i < go.ComponentCount(); ++i)
            if (auto* s = dynamic_cast<Selectable*>(&go.GetComponentAt(i));
                s && !s->IsDestroyed() && s->isActiveAndEnabled())
                s->RefreshVisualState();
        // A second loop over the components, so every selectable of the object has refreshed
        // before its first graphic is submitted.
        for (std::size_t i = 0; i < go.ComponentCount(); ++i)
            if (auto* g = dynamic_cast<Graphic*>(&go.GetComponentAt(i));
                g && !g->IsDestroyed() && g->isActiveAndEnabled())
                Lifecycle::Guard(*g, "Submit", [g, &ctx] { g->Submit(ctx); });
    });
}

} // namespace engine
