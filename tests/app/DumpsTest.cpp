/*
 * Registers small dump producers and checks the JSON that Dumps::Make builds from them, along with
 * the names the registry accepts. A producer is called on each Make, and its result is merged
 * behind a leading "dump" field that holds the kind.
 */
#include "app/Dumps.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

using nlohmann::ordered_json;

TEST(DumpsTest, MakePutsTheKindFirstAndReadsCurrentState) {
    int moves = 5;
    // The lambda captures moves by reference, so the second Make sees 4. Its own "dump" field
    // loses to the kind.
    Dumps::Register("session", [&moves] { return ordered_json{{"moves", moves}, {"dump", "ignored"}}; });
    EXPECT_EQ(Dumps::Make("session").dump(), R"({"dump":"session","moves":5})");
    moves = 4;
    EXPECT_EQ(Dumps::Make("session")["moves"], 4);
}

TEST(DumpsTest, NonObjectFieldsGoUnderValue) {
    Dumps::Register("score", [] { return ordered_json(120); });
    // A null result adds no "value" field, unlike the number 120.
    Dumps::Register("nothing", [] { return ordered_json(); });
    EXPECT_EQ(Dumps::Make("score").dump(), R"({"dump":"score","value":120})");
    EXPECT_EQ(Dumps::Make("nothing").dump(), R"({"dump":"nothing"})");
}

TEST(DumpsTest, RegistryRefusesTakenAndMalformedNamesAndKeepsOrder) {
    auto empty = [] { return ordered_json::object(); };
    Dumps::Register("page", empty);
    Dumps::Register("board", empty);
    EXPECT_THROW(Dumps::Register("page", empty), std::logic_error);
    EXPECT_THROW(Dumps::Register("a.b", empty), std::logic_error) << "dots separate the expect path";
    EXPECT_THROW(Dumps::Register("two words", empty), std::logic_error);
    EXPECT_THROW(Dumps::Register("", empty), std::logic_error);
    EXPECT_THROW(Dumps::Register("none", nullptr), std::logic_error);
    // Names come in order of registration, not of the alphabet, and refused calls leave no entry.
    EXPECT_EQ(Dumps::Names(), (std::vector<std::string>{"page", "board"}));
    EXPECT_TRUE(Dumps::Has("board"));
    EXPECT_FALSE(Dumps::Has("story"));
    EXPECT_THROW(Dumps::Make("story"), std::out_of_range);
}
