/*
 * Checks that a TranslateText component fills the label beside it from the loaded language table.
 * The fixture writes an English and a Danish table, and the tests load one through the manager,
 * build a hidden label, show it and move engine time forward. The text arrives about a tenth of a
 * second after the label becomes active, so a test has to advance past that delay before it reads
 * the result. Labels start as "fixed", which tells an untouched label from a translated one.
 */
#include "LanguageFixture.h"

#include "client/text/TranslateText.h"
#include "platform/ui/Label.h"

namespace {

class Translate : public LanguageTest {
protected:
    LanguageManager manager;

    void SetUp() override {
        LanguageTest::SetUp();
        WriteLang("en", R"({"day": "tHE best  day", "straße": "Straße", "hello": "Hello"})");
        WriteLang("da", R"({"day": "Dag", "straße": "Gade", "hello": "Hej"})");
    }

    // An inactive label with a TranslateText for the key.
    ui::Label* MakeLabel(const std::string& key, bool upperCase = false, bool capitalize = false) {
        ui::UIObject* object = ui::UIObject::Create("Label");
        // Hidden before the component is added, so the delay starts when the test shows the object
        // and not here.
        object->SetActive(false);
        auto* label = object->AddComponent<ui::Label>();
        label->text = "fixed";
        TranslateText::AddTo(object, key, upperCase, capitalize);
        return label;
    }
};

TEST_F(Translate, SetsTheLabelATenthOfASecondAfterItBecomesActive) {
    manager.ChangeLanguage("en");
    ui::Label* label = MakeLabel("hello");
    label->object()->SetActive(true);
    engine.Advance(0.05);
    EXPECT_EQ(label->text, "fixed");
    engine.Advance(0.1);
    EXPECT_EQ(label->text, "Hello");
}

TEST_F(Translate, UpperCaseWinsOverTitleCase) {
    manager.ChangeLanguage("en");
    struct Case {
        const char* key;
        bool upper;
        bool capitalize;
        const char* shown;
    };
    // Title case lowers the rest of each word and keeps both blanks. With both flags set the upper
    // case form is shown, and "ß" grows into two letters.
    for (const Case& c : {Case{"day", false, false, "tHE best  day"}, Case{"day", false, true, "The Best  Day"},
                          Case{"day", true, false, "THE BEST  DAY"}, Case{"day", true, true, "THE BEST  DAY"},
                          Case{"straße", true, false, "STRASSE"}}) {
        ui::Label* label = MakeLabel(c.key, c.upper, c.capitalize);
        label->object()->SetActive(true);
        engine.Advance(0.2);
        EXPECT_EQ(label->text, c.shown) << c.key << " upper " << c.upper << " capitalize " << c.capitalize;
    }
}

TEST_F(Translate, LeavesTheLabelWithoutTextsOrKey) {
    ui::Label* early = MakeLabel("hello");
    early->object()->SetActive(true);
    engine.Advance(0.2);
    EXPECT_EQ(early->text, "fixed") << "no table loaded yet";

    manager.ChangeLanguage("en");
    ui::Label* missing = MakeLabel("not_a_key");
    ui::Label* empty = MakeLabel("");
    missing->object()->SetActive(true);
    empty->object()->SetActive(true);
    engine.Advance(0.2);
    EXPECT_EQ(missing->text, "fixed");
    EXPECT_EQ(empty->text, "fixed");
}

TEST_F(Translate, AVisibleLabelKeepsItsTextUntilShownAgain) {
    manager.ChangeLanguage("en");
    ui::Label* label = MakeLabel("hello");
    label->object()->SetActive(true);
    engine.Advance(0.2);
    // Loading another table does not touch a label already on show; hiding and showing it starts a
    // new delay that reads the Danish text.
    manager.ChangeLanguage("da");
    engine.Advance(0.2);
    EXPECT_EQ(label->text, "Hello");
    label->object()->SetActive(false);
    label->object()->SetActive(true);
    engine.Advance(0.2);
    EXPECT_EQ(label->text, "Hej");
}

TEST_F(Translate, HidingTheLabelBeforeTheDelayCancelsIt) {
    manager.ChangeLanguage("en");
    ui::Label* label = MakeLabel("hello");
    label->object()->SetActive(true);
    engine.Advance(0.05);
    label->object()->SetActive(false);
    // Long enough for the first delay to have ended, had hiding not stopped it.
    engine.Advance(0.2);
    EXPECT_EQ(label->text, "fixed");
}

TEST_F(Translate, MissingKeysNamesEachUnknownKeyOnce) {
    manager.ChangeLanguage("en");
    ui::UIObject* view = ui::UIObject::Create("View");
    // The empty key is passed over and the second "nope" adds nothing. "also_nope" sits on child
    // 4, hidden below, so the search has to reach inactive objects too.
    for (const char* key : {"hello", "nope", "", "nope", "also_nope"}) {
        ui::UIObject* label = view->AddChild("Label");
        label->AddComponent<ui::Label>();
        TranslateText::AddTo(label, key);
    }
    view->GetChild(4)->SetActive(false);
    EXPECT_EQ(TranslateText::MissingKeys(view), (std::vector<std::string>{"nope", "also_nope"}));
}

}  // namespace
