/*
 * Runs one endless routine that slides the object in a straight line between two points, a little
 * each frame, and rests at each end.
 */
#include "app/Demo/DemoMover.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

ENGINE_REGISTER(DemoMover) {
    type.Field("from", &DemoMover::from)
        .Field("to", &DemoMover::to)
        .Field("travelSeconds", &DemoMover::travelSeconds)
        .Field("pauseSeconds", &DemoMover::pauseSeconds);
}

void DemoMover::Start() { StartCoroutine(Patrol()); }

engine::Routine DemoMover::Patrol() {
    engine::Vector3 a = from;
    engine::Vector3 b = to;
    for (;;) {
        for (float t = 0.0f; t < travelSeconds; t += engine::Time::deltaTime()) {
            transform().SetPosition(a + (b - a) * (t / travelSeconds));
            co_yield engine::Yield();
        }
        // The loop stops short of t = travelSeconds, so this lands exactly on the end; with
        // travelSeconds at 0 it is the whole move.
        transform().SetPosition(b);
        co_yield engine::WaitForSeconds(pauseSeconds);
        std::swap(a, b);
    }
}
