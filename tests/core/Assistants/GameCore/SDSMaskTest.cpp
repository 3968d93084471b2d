/*
 * Checks that SDSMask removes its object unless the Content's SDSymbols hold each requirement, and
 * that it keeps the object and logs when there is no Content. Masked fills in the requirements
 * before the object enters the scene, and one frame then lets a destruction finish.
 */
#include "core/Assistants/GameCore/SDSMask.h"

#include "engine/EngineFixture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"

#include "core/Assistants/GameCore/Content.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Ref;

namespace {

class SDSMaskTest : public EngineTest {
protected:
    // Returns a Ref instead of a plain reference because the object may be destroyed before the
    // caller looks at it.
    static Ref<GameObject> Masked(const std::vector<std::string>& requirements) {
        auto object = GameObject::CreateDetached("Masked");
        object->AddComponent<SDSMask>().requirements = requirements;
        return Ref<GameObject>(engine::SceneManager::GetActiveScene().AddRoot(std::move(object)));
    }
};

TEST_F(SDSMaskTest, KeepsTheObjectOnlyWhenEveryFeatureIsOn) {
    GameObject::Create("Content").AddComponent<Content>().SDSymbols = {"Dirt", "Lava"};
    struct Case {
        std::vector<std::string> requirements;
        bool kept;
    };
    // An empty list has nothing missing, so the object stays. One match is not enough: Dirt is on
    // but Ice is not, so the last object goes.
    const Case cases[] = {{{}, true}, {{"Dirt"}, true}, {{"Lava", "Dirt"}, true}, {{"Dirt", "Ice"}, false}};
    for (const Case& c : cases) {
        const Ref<GameObject> object = Masked(c.requirements);
        RunFrames(1);
        EXPECT_EQ(object.IsValid(), c.kept) << ::testing::PrintToString(c.requirements);
    }
}

TEST_F(SDSMaskTest, WithoutContentLogsAndKeepsTheObject) {
    const Ref<GameObject> object = Masked({"Dirt"});
    RunFrames(1);
    EXPECT_TRUE(object.IsValid());
    EXPECT_TRUE(log.Contains("Content manager is not found"));
}

} // namespace
