/*
 * Builds the parts the social screens share: scheme-coloured fills and labels, the person row, the
 * list menu card and the text field. SchemeFill and SchemeText set the light colour and attach a
 * ColorChanger that holds both colours, KeyedText adds a translation to such a label, and the
 * larger builders are put together from these. Rows are made by template name, so
 * RegisterRowTemplates has to run before a list asks for one. PlayerComponent::On finds the row's
 * parts by the child names given here, so a name changed on one side only leaves its pointer null.
 */
#include "client/social/SocialKit.h"

#include "client/scene/Widgets.h"
#include "client/shell/ButtonController.h"
#include "client/shell/ColorChanger.h"
#include "client/shell/Tweens.h"
#include "client/text/TranslateText.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Templates.h"
#include "platform/ui/UIObject.h"

namespace social {

using scene::AddShadow;
using scene::Fill;

ui::Image* SchemeFill(ui::UIObject* object, const SchemeColor& color, float radius) {
    // An Image that is already on the object is reused and recoloured; otherwise one is added.
    auto* image = object->GetComponent<ui::Image>();
    if (!image) image = object->AddComponent<ui::Image>();
    // The light colour is the starting value; the changer below gets both colours and the image
    // they apply to.
    image->color = color.light;
    image->cornerRadius = radius;
    auto* changer = object->AddComponent<ColorChanger>();
    changer->lightColor = color.light;
    changer->darkColor = color.dark;
    changer->image = image;
    return image;
}

ui::Label* SchemeText(ui::UIObject* object, const std::string& text, float size, const SchemeColor& color, bool bold,
                      ui::TextAnchor alignment) {
    ui::Label* label = scene::Text(object, text, size, color.light, alignment, bold);
    label->richText = false;  // names and messages are typed by players: shown as typed
    auto* changer = object->AddComponent<ColorChanger>();
    changer->lightColor = color.light;
    changer->darkColor = color.dark;
    changer->text = label;
    return label;
}

ui::Label* KeyedText(ui::UIObject* object, const std::string& key, float size, const SchemeColor& color, bool bold,
                     ui::TextAnchor alignment) {
    // The label starts empty because its text comes from the key through TranslateText.
    ui::Label* label = SchemeText(object, "", size, color, bold, alignment);
    TranslateText::AddTo(object, key);
    return label;
}

namespace {

// Makes a strip along the parent's top edge that stretches with its width. top is the distance
// down from that edge and side the margin left and right: a side of 32 makes the strip 64 narrower
// than the parent.
ui::UIObject* TopBand(ui::UIObject* parent, const std::string& name, float top, float height, float side) {
    ui::UIObject* band = parent->AddChild(name);
    band->rect.anchorMin = {0, 1};
    band->rect.anchorMax = {1, 1};
    band->rect.pivot = {0.5f, 1};
    band->rect.anchoredPosition = {0, -top};
    band->rect.sizeDelta = {-2 * side, height};
    return band;
}

// Makes a box of fixed size, centred vertically, whose right edge lies right units inside the
// parent's right edge.
ui::UIObject* RightBox(ui::UIObject* parent, const std::string& name, float right, float width, float height) {
    ui::UIObject* box = parent->AddChild(name);
    box->rect.anchorMin = box->rect.anchorMax = {1, 0.5f};
    box->rect.pivot = {1, 0.5f};
    box->rect.anchoredPosition = {-right, 0};
    box->rect.sizeDelta = {width, height};
    return box;
}

// A person or invitation row: avatar with the initial (the picture above it, hidden until
// loaded), the name, a subtitle, a glyph on the right; the whole row is one button.
void BuildPersonRow(ui::UIObject& row) {
    row.rect.anchorMin = {0, 1};
    row.rect.anchorMax = {1, 1};
    row.rect.pivot = {0.5f, 1};
    // The row stretches with its parent; the -48 leaves 24 free on each side.
    row.rect.sizeDelta = {-48, kRowHeight};
    row.AddComponent<ui::CanvasGroup>();
    ui::UIObject* background = Fill(row.AddChild("Background"), 0);
    SchemeFill(background, palette::surface, 20);
    AddShadow(background, 1);
    ui::UIObject* avatar = row.AddChild("ProfilePicture");
    avatar->rect.anchorMin = avatar->rect.anchorMax = {0, 0.5f};
    avatar->rect.pivot = {0, 0.5f};
    avatar->rect.anchoredPosition = {20, 0};
    // A height of 72 leaves 20 above and below in a row of 112, and the radius of 36, half the
    // side, makes the avatar round.
    avatar->rect.sizeDelta = {72, 72};
    SchemeFill(avatar, palette::secondaryFill, 36);
    scene::Text(Fill(avatar->AddChild("Initial"), 0), "", 32, palette::secondaryLabel.light,
                ui::TextAnchor::MiddleCenter, true);
    {
        auto* changer = avatar->FindChild("Initial")->AddComponent<ColorChanger>();
        changer->lightColor = palette::secondaryLabel.light;
        changer->darkColor = palette::secondaryLabel.dark;
    }
    ui::UIObject* picture = Fill(avatar->AddChild("Picture"), 0);
    picture->AddComponent<ui::Image>()->cornerRadius = 36;
    picture->SetActive(false);
    ui::UIObject* name = row.AddChild("PlayerName");
    name->rect.anchorMin = {0, 0.5f};
    name->rect.anchorMax = {1, 0.5f};
    name->rect.pivot = {0, 0};
    // The x of 112 is the avatar's offset 20, its width 72 and a gap of 20. The pivot is the
    // bottom left corner, so the name stands 2 above the row's middle; PlayerComponent sets y to
    // -18, half the height of 36, to centre a name without a subtitle.
    name->rect.anchoredPosition = {112, 2};
    // The width gives up 112 on the left for the avatar and 80 on the right, where the glyph takes
    // 24 + 40 = 64.
    name->rect.sizeDelta = {-112 - 80, 36};
    SchemeText(name, "", 26, palette::text, true)->minFontSize = 18;
    ui::UIObject* subtitle = row.AddChild("Subtitle");
    subtitle->rect.anchorMin = {0, 0.5f};
    subtitle->rect.anchorMax = {1, 0.5f};
    subtitle->rect.pivot = {0, 1};
    // With its pivot at the top left, the subtitle hangs 2 below the middle, which leaves a gap of
    // 4 under the name.
    subtitle->rect.anchoredPosition = {112, -2};
    subtitle->rect.sizeDelta = {-112 - 80, 30};
    SchemeText(subtitle, "", 20, palette::secondaryText, false)->minFontSize = 16;
    // The flag's right edge, 64 in, is where the glyph's left edge lies (24 + 40).
    ui::UIObject* flag = RightBox(&row, "Flag", 64, 40, 30);
    auto* flagImage = flag->AddComponent<ui::Image>();
    flagImage->preserveAspect = true;
    flagImage->cornerRadius = 4;
    flag->SetActive(false);
    ui::UIObject* glyph = RightBox(&row, "Glyph", 24, 40, 40);
    scene::Text(glyph, "\u203A", 40, palette::secondaryLabel.light, ui::TextAnchor::MiddleCenter, true);
    // This button lies over the glyph, both ending 24 from the right edge, so it starts out
    // inactive.
    ui::UIObject* remove = RightBox(&row, "DeleteButton", 24, 56, 56);
    scene::Card(remove, scene::Palette::Red.WithAlpha(0.12f), 28);
    scene::Text(Fill(remove->AddChild("Cross"), 0), "\u00D7", 32, scene::Palette::Red, ui::TextAnchor::MiddleCenter,
                true);
    remove->SetActive(false);
    row.AddComponent<ui::Button>();
    row.AddComponent<ButtonController>();
}

}  // namespace

// Both templates use one builder, so person and invitation rows have the same child names, and a
// change to BuildPersonRow alters both.
void RegisterRowTemplates() {
    ui::Templates::Register("PlayerComponent", BuildPersonRow);
    ui::Templates::Register("InvitesComponent", BuildPersonRow);
}

// Works from the outside in: the card, its title and close button, then the body that holds the
// list and the empty text. The menu comes back inactive with the list view not yet initialized;
// its owner does that with its own count and row callback.
ListMenu BuildListMenu(ui::UIObject* parent, const std::string& name, const std::string& titleKey,
                       const std::string& emptyKey, float listTop, std::function<void()> close) {
    ListMenu m;
    m.menu = Fill(parent->AddChild(name), 0);
    m.menu->rect.sizeDelta = {-48, -200};
    m.menu->rect.anchoredPosition = {0, -8};
    SchemeFill(m.menu, palette::background, 32);
    AddShadow(m.menu, 3);
    m.menu->AddComponent<ui::CanvasGroup>();
    auto* tween = m.menu->AddComponent<Tweens>();
    tween->fade = true;
    tween->scale = true;
    tween->speed = 0.25f;
    tween->curve = ui::Ease::InOutQuad;
    ui::UIObject* title = TopBand(m.menu, "Title", 24, 72, 32);
    // Takes another 88 off the title's width and moves it left by half of that, 44. The left
    // margin thus stays 32 while the right one grows to 120, clear of the close button, which
    // takes 24 + 72 = 96.
    title->rect.sizeDelta.x = -2 * 32 - 88;
    title->rect.anchoredPosition.x = -44;
    KeyedText(title, titleKey, 32, palette::text, true)->minFontSize = 24;
    ui::UIObject* closeBox = m.menu->AddChild("CloseButton");
    closeBox->rect.anchorMin = closeBox->rect.anchorMax = {1, 1};
    closeBox->rect.pivot = {1, 1};
    closeBox->rect.anchoredPosition = {-24, -24};
    closeBox->rect.sizeDelta = {72, 72};
    SchemeFill(closeBox, palette::raised, 16);
    SchemeText(Fill(closeBox->AddChild("Label"), 0), "\u00D7", 40, palette::text, true, ui::TextAnchor::MiddleCenter);
    auto* closeButton = closeBox->AddComponent<ui::Button>();
    closeBox->AddComponent<ButtonController>();
    // The listener keeps its own copy of close, so the caller's may go out of scope; an empty
    // function makes the tap do nothing.
    closeButton->onClick.AddListener([close] {
        if (close) close();
    });
    m.body = Fill(m.menu->AddChild("Body"), 0);
    // The height lost and the shift of half that amount take all 120 from the top: the title ends
    // at 24 + 72 = 96, and the body starts 24 below it.
    m.body->rect.sizeDelta = {0, -120};
    m.body->rect.anchoredPosition = {0, -60};
    ui::UIObject* listBox = Fill(m.body->AddChild("List"), 0);
    listBox->rect.sizeDelta = {0, -listTop - 24};
    // The sum comes to -listTop / 2. For a listTop of 100 the height shrinks by 124 and the offset
    // is -38 - 12 = -50, which with a centred pivot leaves 112 free above the list and 12 below.
    listBox->rect.anchoredPosition = {0, (-listTop + 24) / 2 - 12};
    // Without clipping, rows scrolled past the edge would be drawn over the title and whatever
    // stands above the list.
    listBox->clipChildren = true;
    listBox->AddComponent<ui::Image>()->color = ui::Color::Clear();
    m.list = listBox->AddComponent<ui::RecyclingListView>();
    m.list->itemSpacing = kRowGap;
    m.list->paddingTop = 8;
    m.list->paddingBottom = 16;
    // The same constant sets the height in BuildPersonRow, so the view's default size and the real
    // rows stay equal.
    m.list->defaultItemSize = kRowHeight;
    // The empty text belongs to the body and not to the list box, so it is neither clipped nor
    // scrolled with the rows.
    ui::UIObject* empty = TopBand(m.body, "EmptyText", listTop + 64, 120, 56);
    m.emptyText = KeyedText(empty, emptyKey, 26, palette::secondaryText, false, ui::TextAnchor::MiddleCenter);
    m.menu->SetActive(false);
    return m;
}

// The typed text and the hint are two labels in the same place, both 36 narrower than the box.
// Wrapping is off for both to keep them on one line, and the box clips what runs past its edge.
// Only the hint has a text key; the typed label starts empty.
ui::InputField* SocialField(ui::UIObject* box, const std::string& hintKey, float fontSize) {
    SchemeFill(box, palette::raised, 16);
    box->clipChildren = true;
    auto* field = box->AddComponent<ui::InputField>();
    field->caretColor = palette::text.light;
    ui::UIObject* text = Fill(box->AddChild("Text"), 0);
    text->rect.sizeDelta = {-36, 0};
    field->textComponent = SchemeText(text, "", fontSize, palette::text, false);
    field->textComponent->wrap = false;
    ui::UIObject* placeholder = Fill(box->AddChild("Placeholder"), 0);
    placeholder->rect.sizeDelta = {-36, 0};
    field->placeholder = KeyedText(placeholder, hintKey, fontSize, palette::secondaryText, false);
    field->placeholder->wrap = false;
    return field;
}

}  // namespace social
