// The vCard reader on cards shaped like real exports, and the address book and mail composer
// of the desktop around it.

#include "platform/device/AddressBook.h"
#include "platform/device/DesktopMail.h"
#include "platform/device/VCardReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using device::AddressBook;
using device::ReadVCards;
using device::VCardContact;

// Uses QUIBBIX_SOURCE_DIR when set. Otherwise the path is relative, so the tests must then run
// from the top of the source tree.
std::filesystem::path Fixtures() {
    const char* source = std::getenv("QUIBBIX_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests/platform/device/fixtures/contacts";
}

TEST(VCardReaderTest, ReadsTheFieldsOfOneCardPerVersion) {
    struct Case {
        const char* what;
        std::string text;
        VCardContact expected;
    };
    // N holds the last name first, while VCardContact lists the first name first, so
    // "Jensen;Karen" is expected as Karen, Jensen. A line break followed by a space is a fold and
    // both go, which joins "karen@exa" and "mple.dk". In quoted-printable a "=" at the line's end
    // joins the lines instead, so =C3=85 and "sa" make one name. A card without FN keeps an empty
    // formatted name; none is made up from N.
    const Case cases[] = {
        {"3.0 with a group, escapes and a folded address",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Jensen;Karen;;;\r\nFN:Karen Jensen\r\n"
         "item1.EMAIL;type=INTERNET:karen@exa\r\n mple.dk\r\nTEL;type=CELL:+45 20 12\r\nEND:VCARD\r\n",
         {"Karen", "Jensen", "Karen Jensen", {"karen@example.dk"}, {"+45 20 12"}}},
        {"4.0 with a tel: address and LF line ends",
         "BEGIN:VCARD\nVERSION:4.0\nN:Visser;Daan;;;\nTEL;VALUE=uri:tel:+31-20\nEMAIL:daan@example.nl\nEND:VCARD\n",
         {"Daan", "Visser", "", {"daan@example.nl"}, {"+31-20"}}},
        {"2.1 quoted-printable name with a soft line break",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Str=C3=B6m;=C3=85=\r\nsa;;;\r\n"
         "EMAIL;INTERNET:asa@example.se\r\nEND:VCARD\r\n",
         {"\xC3\x85sa", "Str\xC3\xB6m", "", {"asa@example.se"}, {}}},
        {"escaped comma and semicolon in the name",
         "BEGIN:VCARD\nVERSION:3.0\nN:O\\;Brien;Anne\\, Jr.;;;\nEND:VCARD\n",
         {"Anne, Jr.", "O;Brien", "", {}, {}}},
    };
    for (const Case& c : cases) {
        const auto read = ReadVCards(c.text);
        // Fatal, because the next line indexes the first contact.
        ASSERT_EQ(read.contacts.size(), 1u) << c.what;
        EXPECT_EQ(read.contacts[0], c.expected) << c.what;
        EXPECT_TRUE(read.problems.empty()) << c.what;
    }
}

TEST(VCardReaderTest, ABrokenCardIsSkippedAndNamedWhileItsNeighboursAreRead) {
    struct Case {
        const char* what;
        std::string broken;
        const char* reason;
    };
    // One fault per card. The card without END is closed by the BEGIN of the good card after it,
    // which must still be read. The last card has a phone number, but that alone does not make a
    // contact.
    const Case cases[] = {
        {"a line without a colon", "BEGIN:VCARD\nVERSION:3.0\nN:X;Y\njunk\nEND:VCARD\n", "has no ':'"},
        {"an unknown version", "BEGIN:VCARD\nVERSION:5.0\nN:X;Y\nEND:VCARD\n", "unknown version"},
        {"a name that is not UTF-8", "BEGIN:VCARD\nVERSION:3.0\nN:X\xFF;Y\nEND:VCARD\n", "not UTF-8"},
        {"no END before the next card", "BEGIN:VCARD\nVERSION:3.0\nN:X;Y\n", "no END:VCARD"},
        {"neither name nor address", "BEGIN:VCARD\nVERSION:3.0\nTEL:123\nEND:VCARD\n", "no name"},
    };
    const std::string good = "BEGIN:VCARD\nVERSION:3.0\nN:Good;Card;;;\nEND:VCARD\n";
    for (const Case& c : cases) {
        const auto read = ReadVCards(good + c.broken + good, "cards.vcf");
        ASSERT_EQ(read.contacts.size(), 2u) << c.what;
        // The second contact comes after the broken card, which shows that reading picked up again
        // there.
        EXPECT_EQ(read.contacts[1].firstName, "Card") << c.what;
        ASSERT_EQ(read.problems.size(), 1u) << c.what;
        // The problem names the line where the card begins, even when the fault lies deeper, as
        // with "junk" three lines further down.
        EXPECT_NE(read.problems[0].find("cards.vcf:5"), std::string::npos) << read.problems[0];
        EXPECT_NE(read.problems[0].find(c.reason), std::string::npos) << read.problems[0];
    }
}

TEST(VCardReaderTest, AnEmptyOrForeignTextHoldsNoContactsAndNoProblems) {
    // Lines outside a card are passed over in silence, so "hello" is no problem here although a
    // line without a colon inside a card is one. The last text is just a UTF-8 byte order mark.
    for (const std::string& text : {std::string(), std::string("hello\nworld\n"), std::string("\xEF\xBB\xBF")}) {
        const auto read = ReadVCards(text);
        EXPECT_TRUE(read.contacts.empty());
        EXPECT_TRUE(read.problems.empty());
    }
}

TEST(AddressBookTest, ReadsEveryCardOfTheFolderInFileOrderAndSkipsTheBrokenOne) {
    AddressBook book(Fixtures());
    ASSERT_EQ(book.Status(), AddressBook::AccessStatus::Authorised);
    std::vector<VCardContact> contacts;
    // A starting value the reader would not give, so an empty error later proves that the callback
    // ran.
    std::string error = "not called";
    // The callback has run by the time ReadContacts returns; the checks below rely on that, and so
    // do the locals captured by reference.
    book.ReadContacts([&](std::vector<VCardContact> c, std::string e) {
        contacts = std::move(c);
        error = std::move(e);
    });
    EXPECT_EQ(error, "");
    std::vector<std::string> names;
    // The bars keep empty parts visible: "||Sunshine Bakery" has only a formatted name and
    // "|Müller|" only a last name.
    for (const auto& c : contacts) names.push_back(c.firstName + "|" + c.lastName + "|" + c.formattedName);
    EXPECT_EQ(names, (std::vector<std::string>{"Karen|Jensen|Karen Jensen", "Bjørn|Ødegaard|Bjørn Ødegaard",
                                               "||Sunshine Bakery", "|Müller|", "Åsa|Ström|Åsa Ström",
                                               "Daan|Visser|"}));
    // Stops the test before the first contact is indexed in an empty list.
    ASSERT_FALSE(contacts.empty());
    EXPECT_EQ(contacts[0].emailAddresses,
              (std::vector<std::string>{"karen.jensen@example.dk", "karen@work.example"}));
    EXPECT_EQ(contacts[1].emailAddresses, (std::vector<std::string>{"bjorn.odegaard@example.no"}));
}

TEST(AddressBookTest, AMissingFolderIsDeniedAndReadsNothing) {
    AddressBook book(Fixtures() / "no-such-folder");
    EXPECT_EQ(book.Status(), AddressBook::AccessStatus::Denied);
    // Starts as a value other than the expected answer, so the check fails if the callback is not
    // called at once.
    AddressBook::AccessStatus answered = AddressBook::AccessStatus::NotDetermined;
    book.RequestAccess([&](AddressBook::AccessStatus s) { answered = s; });
    EXPECT_EQ(answered, AddressBook::AccessStatus::Denied);
    std::string error;
    bool called = false;
    book.ReadContacts([&](std::vector<VCardContact> c, std::string e) {
        called = true;
        EXPECT_TRUE(c.empty());
        error = e;
    });
    // A denied read still answers, with an empty list and an error text, so a caller waiting for
    // the callback is not left hanging.
    EXPECT_TRUE(called);
    EXPECT_NE(error, "");
}

TEST(AddressBookTest, TheDefaultFolderFollowsXdgDataHome) {
    const char* before = std::getenv("XDG_DATA_HOME");
    // Copied because the setenv below may invalidate the pointer; `before` then only tells whether
    // the variable was set.
    const std::string saved = before ? before : "";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    EXPECT_EQ(AddressBook::DefaultFolder(), std::filesystem::path("/tmp/xdg-data/quibbix/contacts"));
    ::setenv("XDG_DATA_HOME", "relative/not/allowed", 1);
    // A relative XDG_DATA_HOME is ignored, and the folder falls back to .local/share/quibbix.
    EXPECT_EQ(AddressBook::DefaultFolder().filename(), "contacts");
    EXPECT_NE(AddressBook::DefaultFolder().string().find(".local/share/quibbix"), std::string::npos);
    if (before) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}

TEST(DesktopMailTest, TriesXdgEmailThenXdgOpenWithOneEncodedMailtoAddress) {
    std::vector<std::vector<std::string>> recorded;
    // The launcher is shared by the whole process, so the old one is kept and put back at the end.
    // This one also refers to the local `recorded` and must not outlive the test.
    auto old = device::DesktopMail::SetLauncher([&](const auto& commands) { recorded = commands; });
    // A leading dash is accepted here, unlike in MailComposer, since the argument begins with
    // "mailto:" and cannot be taken for an option.
    device::MailDraft draft{"-karen@example.dk", "Let's play Quibbix", "Hi! Search for Ann & Bo?\nÅse"};
    // The recording launcher returns nothing, so true means the commands were handed over, not
    // that a program succeeded.
    EXPECT_TRUE(device::DesktopMail::Compose(draft));
    const std::string mailto =
        "mailto:-karen@example.dk?subject=Let%27s%20play%20Quibbix&body=Hi%21%20Search%20for%20Ann%20%26%20Bo%3F%0A%C3%85se";
    // Both commands go to the launcher in one call, in order of preference. Only xdg-email gets
    // the --utf8 option, and the address is a single argument in both. The line break is encoded
    // as %0A alone.
    EXPECT_EQ(recorded, (std::vector<std::vector<std::string>>{{"xdg-email", "--utf8", mailto}, {"xdg-open", mailto}}));
    // Emptied first, so that the list staying empty shows the launcher was not called again.
    recorded.clear();
    EXPECT_FALSE(device::DesktopMail::Compose({"", "s", "b"})) << "no recipient: nothing is started";
    EXPECT_TRUE(recorded.empty());
    device::DesktopMail::SetLauncher(std::move(old));
}

}  // namespace
