#include "engine/ui/UIRenderPass.h"

#include "engine/render/RenderSystem.h"
#include "engine/runtime/GameObject.h"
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
    Canvas::ForceUpdateCanvases();
    Canvas::VisitInDrawOrder([](GameObject& go, const UIContext& ctx) {
        // States first, so a tint that changed shows in this frame's items.
        for (std::size_t i = 0; i < go.ComponentCount(); ++i)
            if (auto* s = dynamic_cast<Selectable*>(&go.GetComponentAt(i));
                s && !s->IsDestroyed() && s->isActiveAndEnabled())
                s->RefreshVisualState();
        for (std::size_t i = 0; i < go.ComponentCount(); ++i)
            if (auto* g = dynamic_cast<Graphic*>(&go.GetComponentAt(i));
                g && !g->IsDestroyed() && g->isActiveAndEnabled())
                Lifecycle::Guard(*g, "Submit", [g, &ctx] { g->Submit(ctx); });
    });
}

} // namespace engine
