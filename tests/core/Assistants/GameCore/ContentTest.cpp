/*
 * Checks the registry of templates and the live objects made from it. The fixture writes small
 * prefabs to a temporary folder, and MakeContent lists some of them in a Content object that the
 * static lookups then use. GetItem makes plain copies, while Emit makes copies that remember their
 * template and enter ILiveContent::all, where searches, Kill and KillEverything find them. Tests
 * read the outcome from that list, from the shared journal and from the number of scene roots,
 * which reveals copies left behind. A destroyed object may need a frame before it is really gone.
 */
#include "core/Assistants/GameCore/Content.h"

#include "engine/EngineFixture.h"
#include "engine/TempFolder.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Prefabs.h"
#include "engine/data/SceneFiles.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Transform.h"

#include "core/Assistants/GameCore/ILiveContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Ref;

namespace {

// A live piece that notes when it is initialised (and whether it was in `all` by then) and killed.
class ContentPiece : public ILiveContent {
    ENGINE_OBJECT(ContentPiece, ILiveContent)

public:
    int power = 0;
    // Runs inside Kill, so a test can use it to kill or emit other objects, or to throw, in the
    // middle of a kill.
    std::function<void()> onKill; // runtime only

    void Initialize() override {
        // Looks for this very object among the entries, which lets the journal show whether
        // Initialize ran before or after registration.
        const bool listed = std::any_of(all.begin(), all.end(), [this](const auto& e) { return e.Get() == this; });
        Journal().push_back(gameObject().GetName() + ":Initialize" + (listed ? ":listed" : ""));
    }
    void OnKill() override {
        // Noted before the handler runs, so anything the handler kills appears after this line in
        // the journal.
        Journal().push_back(gameObject().GetName() + ":OnKill");
        if (onKill)
            onKill();
    }
};

// Registering the field is what lets the prefab JSON set `power`, the number by which tests tell
// the templates apart.
ENGINE_REGISTER(ContentPiece) { type.Field("power", &ContentPiece::power); }

// A second kind, for lookups by type.
class ContentEffect : public ILiveContent {
    ENGINE_OBJECT(ContentEffect, ILiveContent)
};

ENGINE_REGISTER(ContentEffect) {}

// A component that is no live object.
class ContentDecor : public engine::Behaviour {
    ENGINE_OBJECT(ContentDecor, engine::Behaviour)
};

ENGINE_REGISTER(ContentDecor) {}

// Gives the message of whatever std::exception `fn` throws. A call that wrongly succeeds yields
// "no error", which then fails the comparison with the expected text.
std::string ErrorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

// Compared before and after a call, this shows whether a copy was added to the scene, even one
// that was not returned.
std::size_t RootCount() { return engine::SceneManager::GetActiveScene().RootCount(); }

class ContentTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
        engine::Prefabs::SetRoot(temp / "assets");
        Put("Chip", R"({"components": [{"type": "ContentPiece", "power": 1}]})");
        // Carries both kinds, so it is found as a piece and as an effect; its piece comes first,
        // which matters when no type is asked for.
        Put("Bomb", R"({"components": [{"type": "ContentPiece", "power": 5}, {"type": "ContentEffect"}]})");
        Put("Spark", R"({"components": [{"type": "ContentEffect"}]})");
        Put("Decor", R"({"components": [{"type": "ContentDecor"}]})");
    }

    // The file name is what Prefabs::Find looks up. It also becomes the object's name unless the
    // JSON gives its own "name", as the two "Twin" prefabs do.
    void Put(const std::string& name, const std::string& json) { temp.Write("assets/prefabs/" + name + ".json", json); }

    // A Content listing the prefabs by name ("" for a missing template), awake in the scene.
    Content& MakeContent(const std::vector<std::string>& names) {
        // Built outside the scene so that the list is complete before the object wakes; the
        // templates are gathered at that point.
        auto object = GameObject::CreateDetached("Content");
        auto& registry = object->AddComponent<Content>();
        for (const std::string& name : names)
            registry.cItems.push_back(Content::Item{Ref<GameObject>(engine::Prefabs::Find(name)), ""});
        // Moving `object` hands over ownership and not the component, so `registry` is still valid
        // when it is returned.
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        return registry;
    }

    static GameObject* Template(const std::string& name) { return engine::Prefabs::Find(name); }

    TempFolder temp;
};

TEST_F(ContentTest, FindsTemplatesByNameAndByTypeInListOrder) {
    MakeContent({"Decor", "Chip", "Bomb", "Spark"});

    EXPECT_EQ(Content::GetTemplate("Bomb"), Template("Bomb"));
    EXPECT_EQ(Content::GetTemplate("bomb"), nullptr) << "names are exact";
    // Name and type must both match: "Chip" exists but has no effect, so the result is null and
    // not some other template's effect.
    EXPECT_EQ(Content::GetTemplate<ContentEffect>("Chip"), nullptr);
    EXPECT_EQ(Content::GetTemplate<ContentEffect>("Bomb"), Template("Bomb")->GetComponent<ContentEffect>());

    // "First registered of a kind" follows the list, not the prefab names.
    EXPECT_EQ(Content::GetTemplate<ContentPiece>(), Template("Chip")->GetComponent<ContentPiece>());
    // "Spark" has an effect as well, but "Bomb" stands before it in the list.
    EXPECT_EQ(Content::GetTemplate<ContentEffect>(), Template("Bomb")->GetComponent<ContentEffect>());
    const std::vector<ContentPiece*> pieces = Content::GetTemplateList<ContentPiece>();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0]->power, 1);
    EXPECT_EQ(pieces[1]->power, 5);
    const auto strong = [](ContentPiece& piece) { return piece.power > 2; };
    // The first piece, with power 1, fails the condition, so the search goes on to the second,
    // with power 5. A condition nothing meets gives null.
    EXPECT_EQ(Content::GetTemplate<ContentPiece>(strong), pieces[1]);
    EXPECT_EQ(Content::GetTemplate<ContentPiece>([](ContentPiece&) { return false; }), nullptr);
    EXPECT_TRUE(Content::IsTemplate(*Template("Spark")));
}

TEST_F(ContentTest, TheListComesFromSceneDataReferringToPrefabs) {
    temp.Write("assets/scenes/build.json", R"({"scenes": ["Game 1"]})");
    temp.Write("assets/scenes/Game 1.json", R"({"roots": [{"name": "Content", "components": [{"type": "Content",
        "cItems": [{"item": {"prefab": "Spark"}, "path": "Effects"}, {"item": {"prefab": "Chip"}}],
        "categories": [{"path": "Board", "name": "Pieces"}],
        "SDSymbols": ["Dirt"]}]}]})");
    engine::SceneFiles::Install(temp / "assets");
    engine::SceneManager::LoadScene("Game 1");
    // Lets the loaded scene come to life, so that Content has initialised itself before it is
    // queried.
    RunFrames(1);

    ASSERT_TRUE(Content::main.IsValid());
    EXPECT_TRUE(Content::main->initialized());
    EXPECT_EQ(Content::main->cItems[0].path, "Effects");
    // The full path joins path and name with a slash.
    EXPECT_EQ(Content::main->categories[0].fullPath(), "Board/Pieces");
    EXPECT_EQ(Content::main->SDSymbols, (std::vector<std::string>{"Dirt"}));
    EXPECT_EQ(Content::GetTemplate("Chip"), Template("Chip")) << "the templates are the library's prototypes";
    EXPECT_EQ(Content::Emit<ContentPiece>("Chip")->power, 1);
}

TEST_F(ContentTest, MissingTemplatesAreDroppedAndARepeatedNameKeepsTheFirst) {
    Put("Twin1", R"({"name": "Twin", "components": [{"type": "ContentPiece", "power": 1}]})");
    Put("Twin2", R"({"name": "Twin", "components": [{"type": "ContentPiece", "power": 2}]})");
    // Of the four names one has no prefab, so three entries remain. Both twins are still in
    // cItems; the repeated one is left out of the lookups, which therefore see two pieces, "Chip"
    // and the first "Twin".
    Content& registry = MakeContent({"Chip", "NoSuchPrefab", "Twin1", "Twin2"});

    EXPECT_EQ(registry.cItems.size(), 3u) << "the missing template is dropped from the list";
    EXPECT_TRUE(log.Contains("Content: two templates are named \"Twin\"; only the first one is used."));
    EXPECT_EQ(Content::GetTemplate<ContentPiece>("Twin")->power, 1);
    EXPECT_EQ(Content::GetTemplateList<ContentPiece>().size(), 2u) << "the repeated template is left out";
}

TEST_F(ContentTest, WithoutContentEveryOperationGivesItsEmptyResult) {
    // Run twice, before any Content was created and after one has gone, to show that a destroyed
    // Content leaves nothing behind in the static state. With a Content present, emitting
    // "Unknown" would throw.
    const auto check = [] {
        EXPECT_EQ(Content::GetTemplate("Chip"), nullptr);
        EXPECT_EQ(Content::GetTemplate<ContentPiece>(), nullptr);
        EXPECT_TRUE(Content::GetTemplateList<ContentPiece>().empty());
        EXPECT_EQ(Content::GetItem("Chip"), nullptr);
        EXPECT_EQ(Content::GetItem<ContentPiece>(), nullptr);
        EXPECT_EQ(Content::Emit("Unknown"), nullptr) << "no Content: nothing to complain about";
        EXPECT_EQ(Content::Emit<ContentPiece>("Unknown"), nullptr);
        EXPECT_EQ(Content::Emit<ContentPiece>(static_cast<const ContentPiece*>(nullptr)), nullptr);
        EXPECT_TRUE(ILiveContent::all.empty());
    };
    {
        SCOPED_TRACE("never created");
        check();
    }
    Content& registry = MakeContent({"Chip"});
    // Destroy is deferred, so Content::main becomes invalid only after the next frame.
    engine::Destroy(registry.gameObject());
    RunFrames(1);
    {
        SCOPED_TRACE("destroyed with its object");
        EXPECT_FALSE(Content::main.IsValid());
        check();
    }
}

TEST_F(ContentTest, GetItemMakesPlainCopiesAndNeverAStrayOne) {
    MakeContent({"Chip", "Decor"});
    // Counted after MakeContent, so the Content object's own root is already included.
    const std::size_t roots = RootCount();

    GameObject* copy = Content::GetItem("Chip", engine::Vector3(1.0f, 2.0f, 3.0f));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Chip(Clone)");
    EXPECT_EQ(copy->transform().position(), engine::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(ILiveContent::all.empty()) << "plain copies are not registered";
    // A plain copy has no link back to its template, so the calls that compare or re-emit by
    // template cannot trace it.
    EXPECT_EQ(copy->GetComponent<ContentPiece>()->original(), nullptr);
    EXPECT_EQ(RootCount(), roots + 1);

    // An unknown name gives null here, whereas Emit throws for it.
    EXPECT_EQ(Content::GetItem("Nothing"), nullptr);
    EXPECT_EQ(Content::GetItem<ContentPiece>("Decor"), nullptr);
    EXPECT_EQ(Content::GetItem<ContentEffect>(), nullptr);
    EXPECT_EQ(RootCount(), roots + 1) << "a copy nobody gets back is never made";
    // Without a name the first template holding a piece is copied; "Chip" is the only one of the
    // two that has one.
    EXPECT_EQ(Content::GetItem<ContentPiece>()->power, 1);
}

TEST_F(ContentTest, EmitByNameRegistersANamedCopyAfterItsInitialize) {
    MakeContent({"Decor", "Chip"});
    const std::size_t roots = RootCount();

    ContentPiece* piece = Content::Emit<ContentPiece>("Chip");
    ASSERT_NE(piece, nullptr);
    // Emit gives the copy its template's plain name, while GetItem leaves the "(Clone)" ending.
    EXPECT_EQ(piece->gameObject().GetName(), "Chip");
    EXPECT_EQ(piece->original(), Template("Chip"));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Chip:Initialize"})) << "Initialize runs before it is listed";
    ASSERT_EQ(ILiveContent::all.size(), 1u);
    EXPECT_EQ(ILiveContent::all[0].Get(), piece);

    // A misspelt name is an error, but a known name without the wanted component just gives null,
    // as the "Decor" call shows.
    EXPECT_EQ(ErrorOf([] { Content::Emit<ContentPiece>("Chipp"); }), Content::kWrongName);
    EXPECT_EQ(std::string(Content::kWrongName),
              "This is a wrong name. Content manager dosn't contain anything like this.");
    EXPECT_EQ(Content::Emit<ContentPiece>("Decor"), nullptr) << "a template without the component gives nothing";
    EXPECT_EQ(ILiveContent::all.size(), 1u);
    EXPECT_EQ(RootCount(), roots + 1) << "and leaves no copy behind";
}

TEST_F(ContentTest, EmitByReferenceCopiesTheSameKind) {
    MakeContent({"Spark", "Chip", "Bomb"});
    auto* bombTemplate = Template("Bomb")->GetComponent<ContentPiece>();

    // The cast selects the overload taking a reference. "Spark" comes first in the list but has no
    // piece, so "Chip" is the first template of the kind.
    ContentPiece* first = Content::Emit<ContentPiece>(static_cast<const ContentPiece*>(nullptr));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->original(), Template("Chip")) << "no reference: the first template of the kind";

    ContentPiece* fromTemplate = Content::Emit(bombTemplate);
    ASSERT_NE(fromTemplate, nullptr);
    EXPECT_EQ(fromTemplate->original(), Template("Bomb"));
    EXPECT_EQ(fromTemplate->gameObject().GetName(), "Bomb");

    // The new copy is made from the template that `fromTemplate` remembers, and so has the power 5
    // set in the "Bomb" prefab.
    ContentPiece* fromCopy = Content::Emit<ContentPiece>(fromTemplate);
    ASSERT_NE(fromCopy, nullptr);
    EXPECT_EQ(fromCopy->original(), Template("Bomb")) << "a copy leads back to its template";
    EXPECT_EQ(fromCopy->power, 5);
    EXPECT_EQ(ILiveContent::all.size(), 3u);

    // Made by hand, so it is neither a template nor a copy of one, and there is nothing to trace
    // it to. The message opens with the object's name to help find it.
    ContentPiece& stranger = GameObject::Create("Stranger").AddComponent<ContentPiece>();
    EXPECT_EQ(ErrorOf([&stranger] { Content::Emit<ContentPiece>(&stranger); }),
              "Stranger This is a wrong reference. Use only original references from Content manager or instances "
              "which was created by original reference.");
}

TEST_F(ContentTest, EmitByTypeChecksTheNameThenTheType) {
    MakeContent({"Decor", "Spark", "Bomb"});

    // Both arguments are wrong here, so the message tells which check comes first.
    EXPECT_EQ(ErrorOf([] { Content::Emit(engine::Transform::StaticType(), "Nope"); }), Content::kWrongName)
        << "the name is checked first";
    // The name is valid this time, so the type check is reached; a decor component is not live
    // content.
    EXPECT_EQ(ErrorOf([] { Content::Emit(ContentDecor::StaticType(), "Decor"); }),
              "The ref type must be assignable from ILiveContent");

    ILiveContent* effect = Content::Emit(ContentEffect::StaticType(), "");
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(dynamic_cast<ContentEffect*>(effect), nullptr);
    EXPECT_EQ(effect->original(), Template("Spark")) << "no name: the first template with the type";
    EXPECT_EQ(effect->gameObject().GetName(), "Spark");

    // No type is given and "Bomb" has two live components; the piece is returned because it
    // precedes the effect in the prefab.
    ILiveContent* bomb = Content::Emit("Bomb");
    ASSERT_NE(bomb, nullptr);
    EXPECT_NE(dynamic_cast<ContentPiece*>(bomb), nullptr) << "the first live component of the template";
    EXPECT_EQ(Content::Emit(ContentPiece::StaticType(), "Spark"), nullptr);
    // The two successful calls account for both entries. The mismatched one, a known name without
    // that type, registered nothing.
    EXPECT_EQ(ILiveContent::all.size(), 2u);
}

TEST_F(ContentTest, KillHappensOnceAndAlsoForUnregisteredObjects) {
    MakeContent({"Chip"});
    ContentPiece* piece = Content::Emit<ContentPiece>("Chip");
    // The Ref can still be asked whether the object exists after the frame, when `piece` must no
    // longer be used.
    Ref<GameObject> object(piece->gameObject());
    Journal().clear();

    piece->Kill();
    EXPECT_TRUE(ILiveContent::all.empty());
    EXPECT_TRUE(object.IsValid()) << "destroyed at the end of the frame";
    EXPECT_TRUE(object->IsDestroying());
    // The object still exists in this frame, so a second Kill is possible; it must not run OnKill
    // again.
    piece->Kill();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Chip:OnKill"}));
    RunFrames(1);
    EXPECT_FALSE(object.IsValid());

    // Created directly and never emitted, so it is not in `all`. Kill must not rely on finding an
    // entry there.
    ContentPiece& loose = GameObject::Create("Loose").AddComponent<ContentPiece>();
    Ref<GameObject> looseObject(loose.gameObject());
    loose.Kill();
    loose.Kill();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Chip:OnKill", "Loose:OnKill"}));
    RunFrames(1);
    EXPECT_FALSE(looseObject.IsValid());
}

TEST_F(ContentTest, AFailingOnKillStillDestroysTheObject) {
    MakeContent({"Chip"});
    ContentPiece* piece = Content::Emit<ContentPiece>("Chip");
    piece->onKill = [] { throw std::runtime_error("broken"); };
    Ref<GameObject> object(piece->gameObject());
    // The exception reaches the caller, yet the object has already left the list and is still
    // destroyed with the next frame.
    EXPECT_THROW(piece->Kill(), std::runtime_error);
    EXPECT_TRUE(ILiveContent::all.empty());
    RunFrames(1);
    EXPECT_FALSE(object.IsValid());
}

// The list holds A, B, C and one destroyed object. A's turn kills C from within, C's handler emits
// a newcomer, and then B follows. C's own turn comes last and does nothing, since C has already
// been killed.
TEST_F(ContentTest, KillEverythingKillsEachOnceInListOrder) {
    MakeContent({"Chip", "Bomb"});
    ContentPiece* a = Content::Emit<ContentPiece>("Chip");
    ContentPiece* b = Content::Emit<ContentPiece>("Bomb");
    ContentPiece* c = Content::Emit<ContentPiece>("Chip");
    ContentPiece* gone = Content::Emit<ContentPiece>("Bomb");
    a->gameObject().SetName("A");
    b->gameObject().SetName("B");
    c->gameObject().SetName("C");
    engine::DestroyImmediate(gone->gameObject()); // destroyed without Kill: skipped
    // A's handler kills C before C's turn; C's handler registers a newcomer.
    a->onKill = [c] { c->Kill(); };
    // Emit initialises the copy before SetName runs, so the journal shows this newcomer as
    // "Chip:Initialize".
    c->onKill = [] { Content::Emit<ContentPiece>("Chip")->gameObject().SetName("Newcomer"); };
    Journal().clear();

    ILiveContent::KillEverything();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:OnKill", "C:OnKill", "Chip:Initialize", "B:OnKill"}));
    ASSERT_EQ(ILiveContent::all.size(), 1u) << "an object registered during the sweep survives it";
    EXPECT_EQ(ILiveContent::all[0]->gameObject().GetName(), "Newcomer");
}

TEST_F(ContentTest, SearchFiltersByTypeConditionAndTemplate) {
    MakeContent({"Chip", "Bomb", "Spark"});
    Content::Emit<ContentPiece>("Chip");
    Content::Emit<ContentPiece>("Bomb");
    Content::Emit<ContentPiece>("Chip");
    Content::Emit<ContentEffect>("Spark");
    const ILiveContent* chipTemplate = Template("Chip")->GetComponent<ContentPiece>();

    // Two chips and a bomb make three pieces; with the effect there are four live objects. Adding
    // the chip template as a filter leaves the two chips.
    EXPECT_EQ(ILiveContent::Count<ContentPiece>(), 3u);
    EXPECT_EQ(ILiveContent::Count<ILiveContent>(), 4u);
    EXPECT_EQ(ILiveContent::Count<ContentPiece>({}, chipTemplate), 2u);
    const std::function<bool(ContentPiece&)> strong = [](ContentPiece& p) { return p.power == 5; };
    const std::vector<ContentPiece*> found = ILiveContent::GetAll<ContentPiece>(strong);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject().GetName(), "Bomb");
    // Condition and template must hold together: the bomb alone is strong enough, and the chip
    // template excludes it.
    EXPECT_FALSE(ILiveContent::Contains<ContentPiece>(strong, chipTemplate));
    EXPECT_TRUE(ILiveContent::Contains<ContentEffect>());

    // A destroyed entry stays in the static list but no lookup returns it.
    engine::DestroyImmediate(found[0]->gameObject());
    EXPECT_EQ(ILiveContent::all.size(), 4u);
    // Three pieces less the destroyed bomb. The size of `all` can therefore exceed the number of
    // objects a search can return.
    EXPECT_EQ(ILiveContent::Count<ContentPiece>(), 2u);
}

TEST_F(ContentTest, EqualContentComparesTemplates) {
    MakeContent({"Chip", "Bomb"});
    ContentPiece* chip1 = Content::Emit<ContentPiece>("Chip");
    ContentPiece* chip2 = Content::Emit<ContentPiece>("Chip");
    ContentPiece* bomb = Content::Emit<ContentPiece>("Bomb");
    const ContentPiece* chipTemplate = Template("Chip")->GetComponent<ContentPiece>();
    const ContentPiece* bombTemplate = Template("Bomb")->GetComponent<ContentPiece>();
    ContentPiece* doomed = Content::Emit<ContentPiece>("Chip");
    engine::DestroyImmediate(doomed->gameObject());

    // Either side may be a copy or a template, so the table tries both directions.
    struct Case {
        const char* what;
        const ILiveContent* self;
        const ILiveContent* other;
        bool equal;
    };
    const Case cases[] = {
        {"two copies of one template", chip1, chip2, true},
        {"a copy and its template", chip1, chipTemplate, true},
        {"a template and its copy", chipTemplate, chip2, true},
        {"itself", bomb, bomb, true},
        {"copies of two templates", chip1, bomb, false},
        {"a copy and another template", chip1, bombTemplate, false},
        {"two templates", chipTemplate, bombTemplate, false},
        {"nothing", chip1, nullptr, false},
        {"a destroyed copy", chip1, doomed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.self->EqualContent(c.other), c.equal);
    }
}

TEST_F(ContentTest, ShellsAreNoneUntilTheBoardInstallsItsHook) {
    Put("Shell", R"({"components": [{"type": "ContentEffect"}]})");
    MakeContent({"Chip", "Bomb", "Shell"});
    ContentPiece* chip = Content::Emit<ContentPiece>("Chip");
    ContentPiece* bomb = Content::Emit<ContentPiece>("Bomb");
    // An ordinary effect that becomes a shell only through the hook installed below, so the same
    // objects can be checked before and after.
    ContentEffect* shell = Content::Emit<ContentEffect>("Shell");
    const ContentPiece* chipTemplate = Template("Chip")->GetComponent<ContentPiece>();

    EXPECT_FALSE(chipTemplate->EqualContent(shell)) << "nothing installed: no content is a shell";
    EXPECT_FALSE(ILiveContent::ShellKindsOf(*shell).has_value());
    EXPECT_TRUE(ILiveContent::GetAllShell(*chip).empty());

    // The board's shell holds the chip template as its first kind.
    ILiveContent::SetShellHook([shell, chipTemplate](const ILiveContent& content) {
        // Stays empty for any other content, so the emitted effect is the one object treated as a
        // shell.
        std::optional<ILiveContent::ShellKinds> kinds;
        if (&content == shell)
            kinds = ILiveContent::ShellKinds{chipTemplate, nullptr, "Chip", ""};
        return kinds;
    });
    EXPECT_TRUE(chipTemplate->EqualContent(shell)) << "a shell holding this template";
    EXPECT_FALSE(chip->EqualContent(shell)) << "the shell holds the template, not this copy";
    EXPECT_FALSE(bomb->EqualContent(shell));
    // Searching from a copy finds the shell that holds its template, although EqualContent on the
    // same copy is false.
    EXPECT_EQ(ILiveContent::GetAllShell<ContentEffect>(*chip), (std::vector<ContentEffect*>{shell}));
    EXPECT_TRUE(ILiveContent::GetAllShell(*bomb).empty());
    // One matching name is enough: no shell holds "Bomb", but "Chip" matches, and the shell is
    // returned once.
    EXPECT_EQ(ILiveContent::GetAllShell(std::vector<std::string>{"Bomb", "Chip"}).size(), 1u);
    EXPECT_TRUE(ILiveContent::GetAllShell(std::vector<std::string>{""}).empty()) << "an absent kind matches nothing";
}

} // namespace
