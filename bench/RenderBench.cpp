// Rendering budgets: the headless draw-list build of 5,000 sprites, and 5,000 moving 32x32
// sprites drawn by the SDL backend, in a window (run under xvfb-run; the software renderer
// with SDL_RENDER_DRIVER=software) and off-screen with the software renderer.
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

using namespace engine;

namespace {

constexpr int kSprites = 5000;

// A screen of 540x960 pixels seen by a camera at 100 pixels per unit, and `count` 32x32
// sprites spread over it with a velocity each.
struct SpriteField {
    std::vector<Transform*> transforms;
    std::vector<Vector2> velocity;
    std::uint32_t rng = 12345;

    float Random01() {
        rng = rng * 1664525u + 1013904223u;
        return static_cast<float>(rng >> 8) / 16777216.0f;
    }

    explicit SpriteField(int count) {
        engine::Log::SetEchoToStderr(false);
        Time::SetClock(std::make_unique<FixedStepClock>());
        Screen::SetSize(540, 960);
        SpriteCatalogue::Clear();
        const char* names[] = {"bench_red", "bench_green", "bench_blue", "bench_yellow"};
        const Color colours[] = {Color::Red(), Color::Green(), Color::Blue(), Color::Yellow()};
        const SpriteShape shapes[] = {SpriteShape::Circle, SpriteShape::RoundedRect, SpriteShape::Diamond,
                                      SpriteShape::Star};
        for (int i = 0; i < 4; ++i) {
            Sprite s;
            s.name = names[i];
            s.width = s.height = 32;
            s.style.shape = shapes[i];
            s.style.cornerRadius = 6.0f;
            s.style.fill = s.style.fillBottom = colours[i];
            s.style.outline = Color::Black();
            s.style.outlineWidth = 2.0f;
            SpriteCatalogue::Add(s);
        }
        RenderSystem::Install();
        GameObject& cam = GameObject::Create("cam");
        cam.AddComponent<Camera>().orthographicSize = 4.8f;
        cam.transform().SetPosition({0.0f, 0.0f, -10.0f});
        for (int i = 0; i < count; ++i) {
            GameObject& go = GameObject::Create("s");
            auto& r = go.AddComponent<SpriteRenderer>();
            r.sprite = names[i % 4];
            r.sortingOrder = i % 3;
            go.transform().SetPosition({Random01() * 5.0f - 2.5f, Random01() * 9.2f - 4.6f, 0.0f});
            transforms.push_back(&go.transform());
            velocity.emplace_back(Random01() * 2.0f - 1.0f, Random01() * 2.0f - 1.0f);
        }
    }
    ~SpriteField() { Runtime::Shutdown(); }

    // Moves every sprite one 60 Hz step, bouncing off the screen edges.
    void Move() {
        for (std::size_t i = 0; i < transforms.size(); ++i) {
            Vector3 p = transforms[i]->localPosition();
            p.x += velocity[i].x / 60.0f;
            p.y += velocity[i].y / 60.0f;
            if (p.x < -2.6f || p.x > 2.6f)
                velocity[i].x = -velocity[i].x;
            if (p.y < -4.7f || p.y > 4.7f)
                velocity[i].y = -velocity[i].y;
            transforms[i]->SetLocalPosition(p);
        }
    }
};

void BM_HeadlessDrawListOf5000Sprites(benchmark::State& state) {
    SpriteField field(kSprites);
    for (auto _ : state) {
        RenderSystem::RenderFrame();
        benchmark::DoNotOptimize(DrawList::Items().data());
    }
    state.counters["items"] = static_cast<double>(DrawList::Items().size());
}
BENCHMARK(BM_HeadlessDrawListOf5000Sprites)->Unit(benchmark::kMicrosecond);

// A whole frame headless: moving 5,000 transforms plus the draw-list build.
void BM_HeadlessFrameWith5000MovingSprites(benchmark::State& state) {
    SpriteField field(kSprites);
    for (auto _ : state) {
        field.Move();
        Runtime::Step();
    }
}
BENCHMARK(BM_HeadlessFrameWith5000MovingSprites)->Unit(benchmark::kMicrosecond);

// The SDL backend's software renderer on an off-screen surface (no display at all).
void BM_SoftwareRendererOffscreen5000Sprites(benchmark::State& state) {
    SpriteField field(kSprites);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    {
        SdlBackend backend(renderer);
        for (auto _ : state) {
            field.Move();
            Runtime::Step();
            backend.Draw(DrawList::Items(), DrawList::ClearColor(), DrawList::ScreenSize());
            SDL_RenderFlush(renderer);
        }
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_SoftwareRendererOffscreen5000Sprites)->Unit(benchmark::kMillisecond)->UseRealTime();

// The real window, presented every frame without vsync. Needs a display (xvfb-run -a).
void BM_Window5000MovingSprites(benchmark::State& state) {
    SpriteField field(kSprites);
    if (!Window::Open(540, 960, "RenderBench")) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    Window::SetVSync(false);
    for (auto _ : state) {
        Window::PumpEvents();
        field.Move();
        Runtime::Step();
        Window::Present();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(Window::RendererName());
    Window::Close();
}
BENCHMARK(BM_Window5000MovingSprites)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
