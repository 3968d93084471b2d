/*
 * Builds the surroundings a story test runs in. Task, Quest and Story compose a JSON document,
 * WriteStory puts it below the temporary resources folder, and MakeController and MakeScreen
 * create the game objects that work with it. The path and root set up here must agree, because the
 * two sides meet only through files on disk. A test that needs a story writes it before it creates
 * the controller, makes the screen after that, and then runs frames so that the screen can start.
 */
#pragma once

#include "engine/EngineFixture.h"
#include "engine/TempFolder.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/DataFolder.h"
#include "engine/data/Resources.h"
#include "engine/input/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "core/Assistants/AudioAssistant.h"
#include "profile/UserData/UserDataHandler.h"
#include "story/Controller/GameFlowManager.h"
#include "story/Items/TaskItemUpgration.h"
#include "story/UI/TaskItemUI.h"
#include "story/UI/TaskPanelUI.h"
#include "story/UI/UIManager.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace story_test {

using json = nlohmann::json;

// Builds one task whose description follows from its id: Task(1, 1, 0) reads "Task 1", costs 0 and
// has empty strings for both optional fields.
inline json Task(int id, int order, int price, const std::string& extraInfo = "", const std::string& params = "") {
    // The double braces around "Value" make Price an object; single braces would give a
    // two-element array. The empty dialogue list is spelled json::array() because an empty brace
    // pair would not become an array.
    return {{"Id", id},
            {"Order", order},
            {"Price", {{"Value", price}}},
            {"Description", "Task " + std::to_string(id)},
            {"ExtraInfo", extraInfo},
            {"TaskParameters", params},
            {"dialogues", {{"Dialogs", json::array()}}}};
}

// The vector turns into a JSON array whatever its length, so a quest without tasks still has a
// "Tasks" list.
inline json Quest(int id, int order, std::vector<json> tasks) {
    return {{"Id", id}, {"Order", order}, {"Tasks", tasks}};
}

// The result is an ordinary JSON object, so a test can add further top-level keys to it before
// writing, as the UIManager tests do with "BamMeters".
inline json Story(std::vector<json> quests) { return {{"Quests", quests}}; }

} // namespace story_test

// A headless engine with a fresh data folder, a resources folder for the story document, and
// builders for the controller and a story screen made in code.
class StoryTest : public EngineTest {
protected:
    // Runs the base set-up first, then points saved data at one temporary folder and resources at
    // the other. An override has to call this version before it creates any story object.
    void SetUp() override {
        EngineTest::SetUp();
        engine::DataFolder::SetOverride(data.Path());
        engine::Resources::SetRoot(assets.Path());
        engine::Input::Install();
        // With the sound folder set on the next line, this file is the clip "Main/Coin" that
        // MakeScreen registers, so the name, the subfolder and that entry have to change together.
        assets.Write("sounds/Main/Coin.wav", SilentWav());
        engine::AudioClip::SetFolder(assets.Path() / "sounds");
    }

    /// A short silent clip: 16-bit mono PCM at 48 kHz.
    static std::string SilentWav() {
        // 480 samples at 48000 per second last 10 ms, and at two bytes each they fill 960 bytes.
        const std::uint32_t samples = 480, dataBytes = samples * 2;
        std::string w;
        // WAV numbers are stored lowest byte first. Shifting instead of copying memory gives that
        // order on any host: 48000, or 0xBB80, becomes 80 BB 00 00.
        const auto u32 = [&w](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                w.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        const auto u16 = [&w](std::uint16_t v) {
            w.push_back(static_cast<char>(v & 0xFF));
            w.push_back(static_cast<char>(v >> 8));
        };
        w += "RIFF";
        // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format
        // chunk, 8 for the data header and 960 of samples make 996.
        u32(36 + dataBytes);
        // The space after "fmt" belongs to the chunk id, which must be four characters long.
        w += "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(48000);
        // The byte rate is 48000 samples times 2 bytes, and the block size after it is 2 bytes for
        // one mono sample. Both must follow any change of rate, channels or sample width.
        u32(96000);
        u16(2);
        u16(16);
        w += "data";
        u32(dataBytes);
        // Zero is the resting level of signed 16-bit samples, hence silence.
        w.append(dataBytes, '\0');
        return w;
    }

    // Serialises the document to the same path that WriteStoryText uses. dump() throws if a string
    // in it is not valid UTF-8.
    void WriteStory(const story_test::json& document) const {
        assets.Write("Resources/ZLT_StoryData/ZLTData.json", document.dump());
    }
    // Stores the text without parsing it, so a test can also supply content that is not valid
    // JSON.
    void WriteStoryText(const std::string& text) const { assets.Write("Resources/ZLT_StoryData/ZLTData.json", text); }

    // The result may be ignored, since tests also reach the controller through
    // GameFlowManager::instance.
    static GameFlowManager& MakeController() {
        engine::GameObject& go = engine::GameObject::Create("GameFlowManager");
        return go.AddComponent<GameFlowManager>();
    }

    // Unlike MakePanel, this does not touch the active state; a button meant as a template has to
    // be switched off by the caller.
    static engine::Button& MakeButton(const std::string& name, engine::Transform& parent) {
        engine::GameObject& go = engine::GameObject::Create(name, parent);
        go.AddComponent<engine::RectTransform>();
        go.AddComponent<engine::Image>();
        return go.AddComponent<engine::Button>();
    }

    static engine::Text& MakeText(const std::string& name, engine::Transform& parent) {
        engine::GameObject& go = engine::GameObject::Create(name, parent);
        go.AddComponent<engine::RectTransform>();
        return go.AddComponent<engine::Text>();
    }

    // Panels start hidden unless told otherwise, which suits popups. Containers inside a panel
    // pass true, so they appear as soon as their parent does.
    static engine::GameObject& MakePanel(const std::string& name, engine::Transform& parent, bool active = false) {
        engine::GameObject& go = engine::GameObject::Create(name, parent);
        go.AddComponent<engine::RectTransform>();
        go.SetActive(active);
        return go;
    }

    /// The story screen with bars, task panel (one row template), option, out-of-coins and
    /// completion popups, star, dialogue panel and loader; the screen's Start runs at the next frame.
    UIManager& MakeScreen() {
        // Both sources are already on the object when AudioAssistant joins it.
        engine::GameObject& audio = engine::GameObject::Create("Audio");
        audio.AddComponent<engine::AudioSource>();
        audio.AddComponent<engine::AudioSource>();
        AudioAssistant& sound = audio.AddComponent<AudioAssistant>();
        AudioAssistant::Sound coin;
        coin.name = "Coin";
        coin.path = "Main";
        coin.fullName = "Main/Coin";
        coin.clips = {"Main/Coin"};
        sound.sounds.push_back(coin);

        engine::GameObject& canvas = engine::GameObject::Create("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        canvas.SetActive(false); // references are set before the screen wakes
        UIManager& ui = canvas.AddComponent<UIManager>();
        engine::Transform& root = canvas.transform();

        engine::GameObject& top = MakePanel("TopBar", root);
        ui.TopBar = engine::Ref<engine::GameObject>(top);
        ui.CoinText = engine::Ref<engine::Text>(MakeText("CoinText", top.transform()));
        ui.btnReset = engine::Ref<engine::Button>(MakeButton("Reset", top.transform()));
        engine::GameObject& bottom = MakePanel("BottomBar", root);
        ui.BottomBar = engine::Ref<engine::GameObject>(bottom);
        ui.PlayBtnLevelNoText = engine::Ref<engine::Text>(MakeText("TaskNumber", bottom.transform()));

        engine::GameObject& panel = MakePanel("TaskPanel", root);
        TaskPanelUI& panelUi = panel.AddComponent<TaskPanelUI>();
        ui.TaskPanel = engine::Ref<engine::GameObject>(panel);
        panelUi.DayText = engine::Ref<engine::Text>(MakeText("Day", panel.transform()));
        engine::GameObject& fill = MakePanel("Fill", panel.transform(), true);
        panelUi.DayProgressFill = engine::Ref<engine::Image>(fill.AddComponent<engine::Image>());
        panelUi.TaskParent = engine::Ref<engine::Transform>(MakePanel("Tasks", panel.transform(), true).transform());
        // The template stays inactive and sits beside "Tasks", not inside it, so Rows() does not
        // count it as a live row.
        engine::GameObject& row = MakePanel("TaskRow", panel.transform());
        TaskItemUI& rowUi = row.AddComponent<TaskItemUI>();
        rowUi.TaskText = engine::Ref<engine::Text>(MakeText("Description", row.transform()));
        rowUi.CoinCountText = engine::Ref<engine::Text>(MakeText("Amount", row.transform()));
        rowUi.DoItBtn = engine::Ref<engine::Button>(MakeButton("DoIt", row.transform()));
        engine::GameObject& icon = MakePanel("Icon", row.transform(), true);
        rowUi.TaskIcon = engine::Ref<engine::Image>(icon.AddComponent<engine::Image>());
        panelUi.TaskTemplate = engine::Ref<engine::GameObject>(row);

        ui.DialoguePanel = engine::Ref<engine::GameObject>(MakePanel("DialoguePanel", root));
        ui.StarAnimation = engine::Ref<engine::GameObject>(MakePanel("StarAnimation", root));
        engine::GameObject& options = MakePanel("OptionSelectionPopup", root);
        ui.OptionSelectionPopup = engine::Ref<engine::GameObject>(options);
        ui.BtnOption1 = engine::Ref<engine::Button>(MakeButton("BtnOption1", options.transform()));
        ui.BtnOption2 = engine::Ref<engine::Button>(MakeButton("BtnOption2", options.transform()));
        ui.BtnOption3 = engine::Ref<engine::Button>(MakeButton("BtnOption3", options.transform()));
        ui.BtnSave = engine::Ref<engine::Button>(MakeButton("BtnSave", options.transform()));
        engine::GameObject& coins = MakePanel("OutOfCoinsUIPopup", root);
        ui.OutOfCoinsUIPopup = engine::Ref<engine::GameObject>(coins);
        ui.OutOfCoinsUIPopupOkButton = engine::Ref<engine::Button>(MakeButton("Ok", coins.transform()));
        ui.OutOfCoinsUIPopupCloseButton = engine::Ref<engine::Button>(MakeButton("Close", coins.transform()));
        ui.OutOfCoinsUIPopupVoidButton = engine::Ref<engine::Button>(MakeButton("Void", coins.transform()));
        ui.CompletionPopup = engine::Ref<engine::GameObject>(MakePanel("CompletionPopup", root));
        ui.Loader = engine::Ref<engine::GameObject>(MakePanel("Loader", root));
        canvas.SetActive(true);
        return ui;
    }

    // An unset reference counts as not shown, and so does a panel that is active itself but lies
    // under an inactive parent.
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }

    /// The live rows of the task panel.
    static std::vector<TaskItemUI*> Rows(UIManager& ui) {
        std::vector<TaskItemUI*> rows;
        // Needs a screen whose TaskPanel and TaskParent are set, as MakeScreen leaves them.
        auto* panel = ui.TaskPanel->GetComponent<TaskPanelUI>();
        engine::Transform& parent = *panel->TaskParent;
        // A row marked for destruction can still be a child of the panel, so it is filtered out
        // here; otherwise a rebuilt panel would seem to hold old and new rows together.
        for (int i = 0; i < parent.childCount(); ++i)
            if (auto* row = parent.GetChild(i).gameObject().GetComponent<TaskItemUI>();
                row && !row->gameObject().IsDestroying())
                rows.push_back(row);
        return rows;
    }

    // Each test has its own fixture object and therefore its own two folders, which last until
    // after TearDown.
    TempFolder data;
    TempFolder assets;
};
