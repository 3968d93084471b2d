/*
 * Keeps a soda row, count, that rises by one for each collected soda piece. SetInfo reads and
 * clamps the starting row and subscribes to three events: a piece about to be destroyed, the level
 * being created and the level starting. A destroyed soda piece goes through Launch, or straight to
 * Arrived, which raises count, calls Control and turns the gravity of the cells around the new
 * row. The visible surface is separate: SurfaceRoutine runs as a coroutine and compares count with
 * shownRow, so the rules change at once while the picture catches up.
 */
#include "match/LevelGoals/FloodGoal.h"

#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/CollectionEffect.h"
#include "board/GameCamera.h"
#include "board/Items/IColored.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Presentation/ContentSound.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "board/LevelGoalInfo.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/Side.h"
#include "core/Assistants/Project.h"
#include "match/LevelGoals/GoalCounters.h"
#include "match/SessionInfo.h"
#include "match/UI/TargetCounters/TargetCounter.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

ENGINE_REGISTER(FloodGoal) {
    type.Field("counter", &FloodGoal::counter)
        .Field("sodaChip", &FloodGoal::sodaChip)
        .Field("collectionEffect", &FloodGoal::collectionEffect)
        .Field("sodaLevel", &FloodGoal::sodaLevel);
}

namespace {

using Tavrik::GameCore::Side;

float SlotOffset() {
    const Project* project = Project::main.Get();
    return project ? project->slot_offset : Project::kDefaultSlotOffset;
}

float CameraX() {
    const GameCamera* camera = GameCamera::main.Get();
    return camera ? camera->transform().position().x : 0.0f;
}

// The rows a level's soda must reach: `deepHeight` on a deep level, else its height.
int TargetRows(const LevelDesign& design) { return design.deep ? design.deepHeight : design.height(); }

// "Levels/level_00000036, FloodGoal": where a warning about the goal's data points.
std::string Where(const LevelDesign& design) {
    std::string number = std::to_string(design.number);
    if (number.size() < 8)
        number.insert(0, 8 - number.size(), '0');
    return "Levels/level_" + number + ", FloodGoal";
}

} // namespace

void FloodGoal::SetInfo(LevelGoalInfo& info, SessionInfo& session) {
    ILevelGoal::SetInfo(info, session);
    // Each of the three subscriptions is guarded by its token, so a repeated SetInfo does not add
    // a second listener that would raise the row twice per piece.
    if (prepareToken == engine::kNoEventToken)
        prepareToken = Project::onSlotContentPrepareToDestroy.Add(
            engine::Ref<engine::Object>(this), [this](ISlotContent& content) { OnPrepareToDestroy(content); });
    count = info.Item(targetCount_parameter).Int();
    // A row outside the level would put the surface (and the falling maps) nowhere on the board.
    if (const std::shared_ptr<LevelDesign> design = session.design()) {
        // The max keeps the range valid should the design give a negative height. With 9 rows, a
        // count of 12 becomes 9 and -3 becomes 0; without a design the count stays as read.
        const int rows = std::max(0, TargetRows(*design));
        if (count < 0 || count > rows) {
            const int kept = count < 0 ? 0 : rows;
            engine::Log::Warning(Where(*design) + ": \"count\" " + std::to_string(count) + " is outside 0.." +
                                 std::to_string(rows) + "; " + std::to_string(kept) + " is used");
            count = kept;
        }
    }
    UpdateSodaLevel();
    if (engine::Transform* surface = sodaLevel.Get())
        surface->gameObject().SetActive(false);
    // Goals are read before the board is built: the board's cells take the soda's gravity once
    // they exist.
    if (createToken == engine::kNoEventToken)
        createToken = Project::onLevelCreate.Add(engine::Ref<engine::Object>(this), [this] { UpdateSodaLevel(); });
    if (startToken == engine::kNoEventToken)
        startToken = Project::onLevelStart.Add(engine::Ref<engine::Object>(this), [this] {
            if (!IsKilled())
                StartCoroutine(SurfaceRoutine());
        });
}

void FloodGoal::OnKill() {
    Project::onSlotContentPrepareToDestroy.Remove(prepareToken);
    prepareToken = engine::kNoEventToken;
    Project::onLevelStart.Remove(startToken);
    startToken = engine::kNoEventToken;
    Project::onLevelCreate.Remove(createToken);
    createToken = engine::kNoEventToken;
    ILevelGoal::OnKill();
}

void FloodGoal::UpdateSodaLevel() {
    for (const auto& [at, cellRef] : Slot::all) {
        Slot* cell = cellRef.Get();
        if (!cell)
            continue;
        // Directions from the previous row are cleared first, since a cell may change sides or
        // stop. With count 4, rows 0 to 2 get Top, rows 3 and 4 get nothing and rows from 5 up get
        // Bottom; with count 0 no cell goes up and row 0 alone holds its pieces.
        cell->falling.Clear();
        if (at.y < count - 1)
            cell->falling.Set(Side::Top, nullptr);
        else if (at.y > count)
            cell->falling.Set(Side::Bottom, nullptr);
    }
    // The sides above are set with null targets; this call looks the targets up once all cells
    // have their new direction.
    Slot::CulculateAllFallingSlots();
}

int FloodGoal::GetTargetCount() const {
    const std::shared_ptr<LevelDesign> design = BoardSession::Current().design();
    return design ? TargetRows(*design) : 0;
}

void FloodGoal::OnPrepareToDestroy(ISlotContent& content) {
    const ISlotContent* kind = sodaChip.Get();
    // Once the row has reached the target, further soda pieces neither fly nor count. Icons in
    // flight are not yet in count, so pieces broken meanwhile still launch and can carry it past
    // the target, which IsComplete accepts.
    if (!kind || !kind->EqualContent(&content) || IsComplete())
        return;
    if (!Launch(content))
        Arrived();
}

bool FloodGoal::Launch(ISlotContent& content) {
    const CollectionEffect* icon = collectionEffect.Get();
    const TargetCounter* aim = _counter.Get();
    engine::Transform* node = aim ? aim->nodeTarget.Get() : nullptr;
    if (!icon || !node)
        return false;
    CollectionEffect* flight = Content::Emit<CollectionEffect>(icon);
    if (!flight)
        return false;
    IEffect::PutUnderBoard(flight->transform());
    flight->transform().ResetLocal();
    flight->transform().SetPosition(content.transform().position());
    if (const IColored* colored = content.colored())
        flight->Repaint(colored->color());
    flight->SetItem(content, ItemColor::Unknown);
    flight->SetTarget(*node);
    // The goal may be gone when the icon arrives (the board removed meanwhile).
    const engine::Ref<FloodGoal> self(this);
    std::function<void()> before = std::move(flight->onReach);
    flight->onReach = [before, self] {
        if (before)
            before();
        if (FloodGoal* goal = self.Get())
            goal->Arrived();
    };
    flight->Play();
    return true;
}

void FloodGoal::Arrived() {
    // UpdateSodaLevel reads count, so the increment comes first. The surface follows later, when
    // SurfaceRoutine sees that count differs from shownRow.
    ++count;
    Control();
    UpdateSodaLevel();
}

float FloodGoal::SurfaceY(float row) { return SlotOffset() * row; }

bool FloodGoal::MoveWater(float target) {
    engine::Transform* surface = sodaLevel.Get();
    // With no surface object the move reports that it is done, so that the loop in SurfaceRoutine
    // ends instead of waiting for ever.
    if (!surface)
        return true;
    const engine::Vector3 goal{CameraX(), SurfaceY(target), 0.0f};
    // The step is in world units: at 5 cells per second, a frame of 0.02 seconds moves the surface
    // by a tenth of a cell.
    const engine::Vector3 moved =
        engine::Vec3::MoveTowards(surface->position(), goal, kSurfaceSpeed * SlotOffset() * engine::Time::deltaTime());
    surface->SetPosition(moved);
    const engine::Vector3 left = goal - moved;
    return glm::dot(left, left) < 1e-10f;
}

engine::Routine FloodGoal::SurfaceRoutine() {
    // No valid row is -1, so the loop at the end makes a first movement even when count is 0.
    shownRow = -1;
    for (;;) {
        const SessionInfo* session = SessionInfo::current.get();
        if (session && session->isPlaying())
            break;
        co_yield engine::Yield();
    }
    if (engine::Transform* surface = sodaLevel.Get()) {
        // The soda spans the level's width (its pictures are one unit wide).
        if (const std::shared_ptr<LevelDesign> design = BoardSession::Current().design())
            surface->SetLocalScale({static_cast<float>(design->width()) * SlotOffset(), 1.0f, 1.0f});
        surface->gameObject().SetActive(true);
        surface->SetPosition({CameraX(), SurfaceY(static_cast<float>(count)) - kSurfaceDrop, 0.0f});
    }
    for (;;) {
        if (shownRow == count) {
            // Yielding while idle hands control back until the next resume; without it this loop
            // would spin and never return.
            co_yield engine::Yield();
            continue;
        }
        // The row is taken as the movement starts: a row added meanwhile makes the next movement.
        const int row = count;
        engine::Log::Info(kFloodSound);
        if (ContentSound* player = sound.Get())
            player->Play(kFloodSound);
        while (!MoveWater(static_cast<float>(row)))
            co_yield engine::Yield();
        // Stores the row that was reached and not count, which may have grown. If count went from
        // 3 to 5 during the movement to 3, the next pass goes straight to 5 with one sound.
        shownRow = row;
    }
}

std::vector<TargetCounter*> FloodGoal::GetCurrentCounters(SessionInfo& /*session*/) {
    std::vector<TargetCounter*> result = GoalCounters::MakeList(counter, *this);
    if (!result.empty())
        _counter = result.front();
    return result;
}

std::vector<TargetCounter*> FloodGoal::GetPreviewCounters(ILevelGoal* goal, const LevelDesign& design,
                                                          LevelGoalInfo& /*info*/, PreviewType type) {
    std::vector<TargetCounter*> result = GoalCounters::MakeList(counter, *this);
    for (TargetCounter* made : result) {
        switch (type) {
        case PreviewType::Target:
            made->ShowValue(std::to_string(TargetRows(design)));
            break;
        case PreviewType::Complete:
            made->Complete();
            break;
        case PreviewType::Current:
            // The number has to come from the running goal, since this object's own count may
            // differ. A goal of another class leaves the counter as it was made.
            if (auto* running = dynamic_cast<FloodGoal*>(goal))
                running->ShowValue(*made);
            break;
        }
    }
    return result;
}

void FloodGoal::ShowValue(TargetCounter& shown) {
    const int remaining = GetTargetCount() - count;
    if (remaining >= 1)
        shown.ShowValue(std::to_string(remaining));
    else
        shown.Complete();
}

int FloodGoal::GetAssess(Slot& slot) {
    ISlotContent* top = slot.GetCurrentContent();
    if (!top)
        return 0;
    if (const ISlotContent* kind = sodaChip.Get(); kind && kind->EqualContent(top))
        return 1000;
    const IDestroyable* destroyable = top->destroyable();
    return destroyable ? destroyable->destroyReward() : 0;
}

int FloodGoal::ChangeDeepIndex() {
    const SessionInfo* session = SessionInfo::current.get();
    const std::shared_ptr<LevelDesign> design = BoardSession::Current().design();
    if (!session || !design)
        return 0;
    // Integer division drops the half row: count 12, deepIndex 3 and height 9 give 12 - 3 - 4 = 5.
    return count - session->deepIndex - design->height() / 2;
}
