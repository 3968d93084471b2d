/*
 * Puts blockers through hits with and without a reason and checks the drawing they share. The
 * set-up builds one row of three cells, writes a block entry into the level for the two outer
 * ones, and then adds a live blocker to each and hands it its entry. One test hits the same
 * blocker again and again, and the other inspects the static renderer that the blockers have
 * filled by then. The prefabs are registered first, before the cells and blockers that are made
 * from them.
 */
#include "board/Features/Blocker/UndeadBlocker.h"

#include "engine/runtime/Transform.h"

#include "board/BoardContentFixture.h"
#include "board/Items/FieldAssistant.h"
#include "board/SlotContent.h"
#include "board/SlotSettings.h"
#include "board/SpecialRenderers/SlotRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using Tavrik::GameCore::int2;

namespace {

class UndeadBlockerTest : public BoardContentTest {
protected:
    void SetUp() override {
        BoardContentTest::SetUp();
        Prefab("Blocker", R"({"components": [{"type": "UndeadBlocker", "slotRenderer": {"prefab": "BlockerMesh"}}]})");
        // The mesh starts at (3, 4) and the folder sits at (1, 2), so a local position of zero can
        // come neither from the prefab's own offset nor from a folder left at the origin.
        Prefab("BlockerMesh", R"({"components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"},
                                  {"type": "SlotRenderer"}], "transform": {"position": [3, 4, 0]}})");
        MakeContent({"Slot", "Blocker", "BlockerMesh"});
        field = &engine::GameObject::Create("Field").AddComponent<FieldAssistant>();
        engine::GameObject& folder = engine::GameObject::Create("SceneFolder");
        folder.transform().SetPosition({1.0f, 2.0f, 0.0f});
        field->sceneFolder = engine::Ref<engine::Transform>(folder.transform());
        MakeCells({"###"});
        Slot::InitializeAll();
        for (const std::shared_ptr<SlotSettings>& settings : session.level->slots)
            if (settings->position.x != 1)
                settings->content.push_back(std::make_shared<SlotContent>("Blocker", SlotContent::Type::Block));
        for (int x : {0, 2}) {
            UndeadBlocker& blocker = *FieldAssistant::Add<UndeadBlocker>(&At({x, 0}), ItemColor::Unknown);
            // Relies on the one-row level listing its slots by x, and on the block entry being the
            // last one pushed into that slot's content.
            blocker.OnSetupByContentInfo(At({x, 0}),
                                         *session.level->slots[static_cast<std::size_t>(x)]->content.back());
        }
    }

    FieldAssistant* field = nullptr;
};

TEST_F(UndeadBlockerTest, NoHitEverRemovesIt) {
    const std::optional<HitReason> reasons[] = {std::nullopt, HitReason::Matching, HitReason::BombExplosion,
                                                HitReason::Unknown};
    for (const std::optional<HitReason>& reason : reasons) {
        SCOPED_TRACE(reason ? static_cast<int>(*reason) : -1);
        std::optional<HitContext> context;
        if (reason)
            context.emplace(*reason);
        EXPECT_EQ(At({0, 0}).Hit(context ? &*context : nullptr), 0);
        // Ten frames give a delayed removal time to show before the block is looked up again.
        RunFrames(10);
        ASSERT_NE(dynamic_cast<UndeadBlocker*>(At({0, 0}).block()), nullptr);
        EXPECT_FALSE(At({0, 0}).block()->destroying());
    }
}

TEST_F(UndeadBlockerTest, OneMeshAtTheFoldersOriginDrawsTheLevelsBlockers) {
    ASSERT_NE(UndeadBlocker::renderer.Get(), nullptr);
    EXPECT_EQ(ILiveContent::Count<SlotRenderer>(), 1u);
    EXPECT_EQ(UndeadBlocker::renderer.Cells(), std::vector<int2>({{0, 0}, {2, 0}}));
    const engine::Transform& mesh = UndeadBlocker::renderer.Get()->transform();
    EXPECT_EQ(mesh.parent(), field->sceneFolder.Get());
    EXPECT_EQ(mesh.localPosition(), engine::Vector3(0.0f, 0.0f, 0.0f)) << "its own offset is dropped";
}

} // namespace
