/*
 * Checks how label texts travel from a JSON file, through the localisation manager, into the Text
 * components under a canvas. The fixture points the content folder at a temporary one and fixes
 * the locale; a test then adds labels, builds the manager, steps one frame and reads the labels
 * back. That order matters, because the manager reads the file and gathers the labels while it is
 * being created. Later language or key changes are checked without another frame. The last two
 * tests use no fixture: one inspects the shipped texts, the other feeds broken JSON straight to
 * the parser.
 */
#include "platform/localization/tjy_localization_manager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/io/player_prefs.h"
#include "engine/io/text_file.h"
#include "engine/ui/widgets/text.h"
#include "platform/localization/localization_data.h"
#include "platform/localization/localization_resources.h"
#include "platform/net/current_crewer.h"
#include "tests/support/content_folder.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"

namespace Tarkel::Jobyard {
namespace {

// The second "Hello" sits before "Blank" on purpose: a load that stopped at the duplicate would
// never reach "Blank". "Email1" carries the {address} placeholder that is filled from the
// signed-in crewer.
constexpr const char* kTexts = R"({"items":[
  {"Key":"Hello","English":"Hello","Spanish":"Hola"},
  {"Key":"Email1","English":"Sent to {address}.","Spanish":"Enviado a {address}."},
  {"Key":"Hello","English":"Second","Spanish":"Segundo"},
  {"Key":"Blank","English":"","Spanish":""}
]})";

// A scene with a canvas of labels and a localisation manager reading the texts above (or a
// missing file), as a device in the given locale would.
class LocalizationTest : public testing_support::HeadlessTest {
protected:
    // Both variables and the texts file must be in place before a test builds its manager. The
    // address is static, so it is cleared here to keep one test's sign-in from showing up in the
    // next.
    void SetUp() override {
        HeadlessTest::SetUp();
        setenv("GB_CONTENT_DIR", content.path.c_str(), 1);
        setenv("LANGUAGE", "en_US", 1);
        ASSERT_TRUE(engine::TextFile::Write(content / "localization/TJYLocalizationFile.json", kTexts));
        CurrentCrewer::emailAddr.reset();
    }
    // Environment variables belong to the whole process, so leaving them set would carry this
    // fixture's folder and locale into tests that run afterwards.
    void TearDown() override {
        HeadlessTest::TearDown();
        unsetenv("GB_CONTENT_DIR");
        unsetenv("LANGUAGE");
    }

    // Puts the Text and the localised label on the same object, which is what TextOf relies on.
    // The text passed in is the starting content, so a test can tell a label that was left alone
    // from one that was rewritten.
    TJYLocalizedText* AddLabel(engine::SceneObject& canvas, const std::string& key, const std::string& text) {
        engine::SceneObject* object = engine::SceneObject::Create(key + "Label", &canvas.transform());
        object->AddComponent<engine::Text>()->text = text;
        auto* label = object->AddComponent<TJYLocalizedText>();
        label->key = key;
        return label;
    }

    // Builds the manager after the labels, so it collects them when it is created.
    TJYLocalizationManager* MakeManager(engine::SceneObject& canvas) {
        // Outside a batch, AddComponent runs the creation work at once, as the second manager in
        // the missing-file test shows. The batch holds that work back until the canvas is
        // assigned; without it the manager would look for labels with no canvas set.
        engine::Runtime::BeginCreationBatch();
        auto* manager = engine::SceneObject::Create("Localization")->AddComponent<TJYLocalizationManager>();
        manager->canvas = &canvas;
        engine::Runtime::EndCreationBatch();
        return manager;
    }

    // Needs a label whose object also has a Text, as AddLabel builds it; the component is used
    // without a null check.
    static std::string TextOf(TJYLocalizedText* label) { return label->GetComponent<engine::Text>()->text; }

    // As members, both folders exist before SetUp, which needs content.path, and are destroyed
    // only after TearDown has dropped the variable naming it.
    testing_support::FreshDataFolder data;
    testing_support::TempFolder content;
};

TEST_F(LocalizationTest, LabelsShowTheirKeyAndTheFirstDuplicateWins) {
    engine::LogCapture log;
    engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
    TJYLocalizedText* hello = AddLabel(*canvas, "Hello", "placeholder");
    TJYLocalizedText* missing = AddLabel(*canvas, "Nope", "placeholder");
    TJYLocalizedText* blank = AddLabel(*canvas, "Blank", "keep me");
    TJYLocalizationManager* manager = MakeManager(*canvas);
    // Checked before any frame has run: creation alone must read the file and gather the labels,
    // including the one whose key has no entry.
    EXPECT_TRUE(manager->GetIsReady());
    EXPECT_EQ(manager->allTextObjects.size(), 3u);
    engine::Runtime::Step(1.0f / 60);
    EXPECT_EQ(TextOf(hello), "Hello");
    EXPECT_EQ(TextOf(missing), "Localized text not found");
    // This also proves that loading goes on past the duplicate. "Blank" comes after it in the
    // file, and a key that had not been loaded would show the not-found text instead.
    EXPECT_EQ(TextOf(blank), "keep me") << "an empty text leaves the label as it was";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Hello"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "An item with the same key has already been added. Key: Hello"));

    manager->SetGameLanguage(Language::SPANISH);
    // No Step in between, so the switch itself must rewrite the labels. "Hola" rather than
    // "Segundo" shows that the first entry wins in Spanish too.
    EXPECT_EQ(TextOf(hello), "Hola");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Language"), 1);
    EXPECT_EQ(manager->GetLocalizedValue("Nope"), "Localized text not found");
}

TEST_F(LocalizationTest, ASpanishDeviceIsRememberedButEnglishIsShown) {
    // Replaces the en_US from SetUp, and has to happen before the manager is created.
    setenv("LANGUAGE", "es_ES", 1);
    engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
    TJYLocalizedText* hello = AddLabel(*canvas, "Hello", "");
    TJYLocalizationManager* manager = MakeManager(*canvas);
    engine::Runtime::Step(1.0f / 60);
    // The default of -1 tells a preference that was never stored from a stored one; Spanish is
    // stored as 1.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Language", -1), 1);
    EXPECT_EQ(manager->GameLanguage(), Language::ENGLISH);
    EXPECT_EQ(TextOf(hello), "Hello");
    manager->SetGameLanguage(Language::SPANISH);
    EXPECT_EQ(TextOf(hello), "Hola");
}

TEST_F(LocalizationTest, SizesPositionsSuppressionAndTheAddress) {
    engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
    TJYLocalizedText* sized = AddLabel(*canvas, "Hello", "");
    sized->isSized = true;
    sized->englishSize = 30;
    sized->spanishSize = 26;
    sized->isChangedPosition = true;
    sized->englishPosition = {1, 2};
    sized->spanishPosition = {3, 4};
    // The key is a valid one, so only the suppress flag can keep this label from turning into
    // "Hello" and later "Hola".
    TJYLocalizedText* frozen = AddLabel(*canvas, "Hello", "frozen");
    frozen->suppress = true;
    TJYLocalizedText* email = AddLabel(*canvas, "Email1", "");
    TJYLocalizationManager* manager = MakeManager(*canvas);
    engine::Runtime::Step(1.0f / 60);
    EXPECT_EQ(sized->GetComponent<engine::Text>()->fontSize, 30);
    EXPECT_EQ(TextOf(email), "Sent to .") << "with nobody signed in the placeholder goes";

    CurrentCrewer::emailAddr = "ana@example.com";
    manager->SetGameLanguage(Language::SPANISH);
    EXPECT_EQ(sized->GetComponent<engine::Text>()->fontSize, 26);
    EXPECT_EQ(sized->transform().localPosition(), engine::Vector3(3, 4, 0));
    EXPECT_EQ(TextOf(frozen), "frozen");
    EXPECT_EQ(TextOf(email), "Enviado a ana@example.com.");

    // A new key is looked up immediately and in the current language, hence the Spanish text
    // without a frame.
    email->SetKey("Hello");
    EXPECT_EQ(TextOf(email), "Hola");
}

TEST_F(LocalizationTest, AMissingFileIsReportedAndEveryLookupFallsBack) {
    // SetUp wrote the file, so it must go before MakeManager reads it.
    std::filesystem::remove(content / "localization/TJYLocalizationFile.json");
    engine::LogCapture log;
    engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
    TJYLocalizationManager* manager = MakeManager(*canvas);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cannot find file!"));
    // Ready means that loading has finished, not that it succeeded; waiting code would otherwise
    // hang on a missing file.
    EXPECT_TRUE(manager->GetIsReady());
    EXPECT_EQ(manager->GetLocalizedValue("Hello"), "Localized text not found");

    const std::string damaged = "{\"items\": [";
    manager->LoadLocalizedTextFrom(&damaged);
    EXPECT_EQ(manager->GetLocalizedValue("Hello"), "Localized text not found");

    engine::SceneObject* second = engine::SceneObject::Create("Second");
    // The object may be gone when AddComponent returns, so the test asks a handle, which turns
    // false, instead of touching the raw pointer.
    engine::Handle<engine::SceneObject> handle(second);
    second->AddComponent<TJYLocalizationManager>();
    EXPECT_FALSE(handle) << "a second manager removes itself";
    EXPECT_FALSE(LocalizationResources::LoadText("../secrets"));
}

TEST(LocalizationFile, TheShippedTextsAreCompleteInBothLanguages) {
    const auto text =
        engine::TextFile::Read(testing_support::ContentFolder() / "localization/TJYLocalizationFile.json");
    ASSERT_TRUE(text);
    const auto data = LocalizationData::FromJson(*text);
    ASSERT_TRUE(data);
    std::set<std::string> keys;
    // These are EXPECTs so that one run names each faulty key instead of stopping at the first.
    // insert().second is false when the key was already in the set.
    for (const LocalizationItem& item : data->items) {
        EXPECT_TRUE(keys.insert(item.Key).second) << "duplicate key " << item.Key;
        EXPECT_FALSE(item.English.empty()) << item.Key;
        EXPECT_FALSE(item.Spanish.empty()) << item.Key;
        EXPECT_NE(item.English, item.Spanish) << item.Key << " is not translated";
    }
    for (const char* key : {"Email1", "Email2"}) {
        // Without this check a missing key would go unnoticed, because the loop below would simply
        // find nothing to test.
        ASSERT_TRUE(keys.count(key)) << key;
    }
    for (const LocalizationItem& item : data->items) {
        if (item.Key == "Email1" || item.Key == "Email2") {
            EXPECT_NE(item.English.find("{address}"), std::string::npos);
            EXPECT_NE(item.Spanish.find("{address}"), std::string::npos);
        }
    }
}

TEST(LocalizationData, ReadsWhatItCanOfADamagedFile) {
    EXPECT_FALSE(LocalizationData::FromJson("not json"));
    EXPECT_FALSE(LocalizationData::FromJson("[]"));
    // An object without "items" counts as an empty list, unlike the array and the plain text
    // above, which are refused.
    EXPECT_TRUE(LocalizationData::FromJson("{}")->items.empty());
    const auto partial =
        LocalizationData::FromJson(R"({"items":[5,{"Key":"A","English":7},{"Key":"B","Spanish":"b"}]})");
    ASSERT_TRUE(partial);
    // Of three entries, the bare 5 is dropped, "A" stays with its non-string English read as
    // empty, and "B" stays with only its Spanish text: two items.
    ASSERT_EQ(partial->items.size(), 2u);
    EXPECT_EQ(partial->items[0].Key, "A");
    EXPECT_EQ(partial->items[0].English, "");
    EXPECT_EQ(partial->items[1].Spanish, "b");
}

}  // namespace
}  // namespace Tarkel::Jobyard
