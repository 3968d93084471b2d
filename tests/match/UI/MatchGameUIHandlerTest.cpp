/*
 * Creates many handlers in turn and gathers the sprite each one puts on its renderer when
 * activated. The static instance goes to the first handler and stays there until that one is
 * destroyed; then it reads as null, and a handler created later takes it.
 */
#include "match/UI/MatchGameUIHandler.h"

#include "engine/EngineFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using MatchGameUIHandlerTest = EngineTest;

TEST_F(MatchGameUIHandlerTest, FirstHandlerIsTheInstanceAndEachPicksOneOfItsBackgrounds) {
    std::set<std::string> picked;
    MatchGameUIHandler* first = nullptr;
    // If the picks are even and independent, 40 of them miss one of three sprites with a chance of
    // about 3 x (2/3)^40, well below one in a million.
    for (int i = 0; i < 40; ++i) {
        engine::GameObject& object = engine::GameObject::Create("Handler");
        object.SetActive(false);
        engine::SpriteRenderer& background = object.AddComponent<engine::SpriteRenderer>();
        MatchGameUIHandler& handler = object.AddComponent<MatchGameUIHandler>();
        handler.bg = {"sky", "sea", "sand"};
        handler.BackGroundImage = &background;
        object.SetActive(true);
        picked.insert(background.sprite);
        if (!first)
            first = &handler;
    }
    EXPECT_EQ(picked, (std::set<std::string>{"sand", "sea", "sky"}));
    EXPECT_EQ(MatchGameUIHandler::Instance.Get(), first);

    // Without sprites or a renderer nothing is picked, and the instance is taken once free.
    engine::Destroy(first->gameObject());
    RunFrames(1);
    // The other 39 handlers are still alive, yet none of them steps in for the destroyed one.
    EXPECT_EQ(MatchGameUIHandler::Instance.Get(), nullptr);
    engine::GameObject& plain = engine::GameObject::Create("Plain");
    MatchGameUIHandler& next = plain.AddComponent<MatchGameUIHandler>();
    EXPECT_EQ(MatchGameUIHandler::Instance.Get(), &next);
}

} // namespace
