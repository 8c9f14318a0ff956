/*
 * Assembles the shared pieces of full-screen views from the primitives in Widgets.h. Builders take
 * a UIObject, add components or children to it, and hand back the part a caller still has to wire.
 * Visible wording goes in as an empty string and is supplied by a TranslateText bound to a key, so
 * a language change needs no rebuilding here. Navigation goes through ViewsManager, looked up at
 * the moment of the click or call.
 */
#include "client/scene/ViewKit.h"

#include "client/shell/ButtonController.h"
#include "client/shell/Tweens.h"
#include "client/shell/ViewComponent.h"
#include "client/shell/ViewsManager.h"
#include "client/text/TranslateText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

namespace scene {

ui::Label* Keyed(ui::UIObject* object, const std::string& key, float size, ui::Color color,
                 ui::TextAnchor alignment, bool bold) {
    ui::Label* label = Text(object, "", size, color, alignment, bold);
    TranslateText::AddTo(object, key);
    return label;
}

// MakeButton must run first: it creates the label as child 0, and the key is bound to that child,
// not to the button object. Anything inserted before the label would receive the TranslateText
// instead.
ui::Button* KeyedButton(ui::UIObject* object, const std::string& key, ButtonKind kind, std::function<void()> onClick) {
    ui::Button* button = MakeButton(object, "", kind);
    TranslateText::AddTo(object->GetChild(0), key);
    button->onClick.AddListener(std::move(onClick));
    return button;
}

// Unlike KeyedButton, the label sits on the same object as the button, over a fully transparent
// image, so no box is drawn.
ui::UIObject* Link(ui::UIObject* object, const std::string& key, float size, ui::Color color, std::function<void()> onClick) {
    object->AddComponent<ui::Image>()->color = ui::Color::Clear();
    Keyed(object, key, size, color, ui::TextAnchor::MiddleCenter, true);
    object->AddComponent<ui::Button>()->onClick.AddListener(std::move(onClick));
    object->AddComponent<ButtonController>();
    return object;
}

ui::InputField* Field(ui::UIObject* view, const std::string& name, float centerY, const std::string& captionKey,
                      bool password) {
    ui::UIObject* holder = BandTop(view->AddChild(name), centerY, 118, kMargin);
    ui::InputField* field = MakeField(holder, "", "", password);
    // The caption is found by the child name "Caption" that MakeField gives it; renaming it there
    // breaks this lookup.
    TranslateText::AddTo(holder->FindChild("Caption"), captionKey);
    return field;
}

ui::UIObject* MakeView(ui::UIObject* parent, const std::string& name) {
    ui::UIObject* view = Fill(parent->AddChild(name), 0);
    Card(view, Palette::Background, 0);
    auto* tween = view->AddComponent<Tweens>();
    tween->move = true;
    tween->speed = 0.25f;
    tween->curve = ui::Ease::OutQuad;
    // The view's ViewComponent gets the very tween configured above, so slide settings changed
    // here apply to views made through MakeView.
    view->AddComponent<ViewComponent>()->viewTween = tween;
    return view;
}

void Header(ui::UIObject* view, const std::string& titleKey) {
    ui::UIObject* bar = BandTop(view->AddChild("Header"), kHeader / 2, kHeader, 0);
    Card(bar, Palette::Night, 0);
    ui::UIObject* back = bar->AddChild("BackButton");
    back->rect.anchorMin = {0, 0.5f};
    back->rect.anchorMax = {0, 0.5f};
    back->rect.anchoredPosition = {56, -8};
    back->rect.sizeDelta = {72, 72};
    MakeIconButton(back, "\u2190")->onClick.AddListener([] {
        // Going back needs a view beneath the current one: with one history entry the arrow does
        // nothing, with two it returns to the first.
        if (ViewsManager* views = ViewsManager::Required(); views && views->viewsHistory.size() >= 2) views->BackView();
    });
    ui::UIObject* title = Fill(bar->AddChild("Title"), 0);
    // On a stretched rect sizeDelta is relative to the parent, so -224 makes the title 224
    // narrower than the bar, leaving room for the arrow at the left and the same at the right to
    // keep it centred.
    title->rect.sizeDelta = {-224, -16};
    title->rect.anchoredPosition = {0, -8};
    Keyed(title, titleKey, 34, Palette::NightText, ui::TextAnchor::MiddleCenter, true);
}

void OpenViewNamed(const std::string& name) {
    if (ViewsManager* views = ViewsManager::Required()) views->OpenView(name);
}

// Sizes scale from a 96 by 124 tile. With tileWidth 96 the step is 112, so the x positions are
// -168, -56, 56 and 168. A lift of -10 is subtracted from a downward y, which puts the outer two
// tiles 10 lower than the inner ones.
void Hand(ui::UIObject* parent, float centerY, float tileWidth) {
    const ui::Color colors[] = {Palette::Red, Palette::Blue, Palette::Yellow, Palette::Green};
    const float turns[] = {6, 2, -2, -6};
    const float lifts[] = {-10, 0, 0, -10};
    const float step = tileWidth + 16;
    for (int i = 0; i < 4; ++i) {
        ui::UIObject* t = PlaceTop(parent->AddChild("Tile" + std::to_string(i)), centerY - lifts[i] * tileWidth / 96,
                                   tileWidth, tileWidth * 124 / 96);
        t->rect.anchoredPosition.x = (i - 1.5f) * step;
        t->rect.localRotation = turns[i];
        Card(t, Palette::TileFace, 14 * tileWidth / 96);
        AddShadow(t, 2);
        Text(Fill(t->AddChild("Number"), 0), "7", tileWidth * 124 / 96 * 0.55f, colors[i], ui::TextAnchor::MiddleCenter, true);
    }
}

// Both references are outputs. The picture is added after the initial so that it covers it, and
// uses the same radius of 36 so the edges coincide.
void Avatar(ui::UIObject* avatar, ui::Label*& initial, ui::UIObject*& picture) {
    Card(avatar, Palette::SecondaryFill, 36);
    initial = Text(Fill(avatar->AddChild("Initial"), 0), "", 32, Palette::Primary, ui::TextAnchor::MiddleCenter, true);
    picture = Fill(avatar->AddChild("Picture"), 0);
    picture->AddComponent<ui::Image>()->cornerRadius = 36;
    picture->SetActive(false);
}

ui::Image* FlagImage(ui::UIObject* flag) {
    auto* image = flag->AddComponent<ui::Image>();
    image->preserveAspect = true;
    image->cornerRadius = 4;
    return image;
}

}  // namespace scene
