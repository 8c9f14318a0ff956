/*
 * Assembles the popup objects and stores them, switched off, in a PopupManager. BuildPopupLayer
 * creates the layer and the manager, then BuildPopupObjects fills the manager's fields. The
 * ordinary kinds come from BuildPop, which puts a BasicPopComponent and a PopFrameFitter on a
 * common shell; the language popup is such an object stripped and laid out with fixed sizes, and
 * the create-user popup puts its form on the bare shell. The fitters measure the labels in
 * LateUpdate and restack the frame, so a changed text needs no layout call. attachCreateUserPop
 * has to be set before the objects are built.
 */
#include "client/scene/PopupLayer.h"

#include "client/scene/Widgets.h"
#include "client/shell/BasicPopComponent.h"
#include "client/shell/ColorChanger.h"
#include "client/shell/Palette.h"
#include "client/shell/PopDataComponent.h"
#include "client/shell/PopupButton.h"
#include "client/shell/PopupManager.h"
#include "client/shell/Tweens.h"
#include "client/shell/LanguagePop.h"
#include "client/text/TranslateText.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/UIObject.h"

#include <algorithm>
#include <string>
#include <utility>

namespace scene {
namespace {

constexpr float kFrameWidth = 560;
constexpr float kPadding = 40;
// The width that texts are measured at and buttons are given: 560 - 2 * 40 = 480.
constexpr float kInner = kFrameWidth - 2 * kPadding;
constexpr float kButtonHeight = 88;
constexpr float kButtonGap = 16;
constexpr float kIcon = 104;

// Lets an object's image or label follow the light and dark schemes.
void Scheme(ui::UIObject* object, SchemeColor colour) {
    auto* changer = object->AddComponent<ColorChanger>();
    changer->lightColor = colour.light;
    changer->darkColor = colour.dark;
}

// There is one gap fewer than there are buttons, so 2 buttons take 192 and 4 take 400. The count
// must be at least 1, as 0 would give -16.
float StackHeight(int buttons) { return buttons * kButtonHeight + (buttons - 1) * kButtonGap; }

// Puts a box of `height` at `top` below the frame's top edge, across the inner width.
void FromTop(ui::UIObject* object, float top, float height) {
    // Anchor and pivot both sit at the top centre, so `top` is the distance between the two top
    // edges and does not depend on the height of either box. The whole rect is overwritten, width
    // included.
    object->rect.anchorMin = {0.5f, 1};
    object->rect.anchorMax = {0.5f, 1};
    object->rect.pivot = {0.5f, 1};
    object->rect.anchoredPosition = {0, -top};
    object->rect.sizeDelta = {kInner, height};
}

// Fits the frame to what it shows each frame: the icon, the title and body as measured, and the
// stacked buttons of the row that is on; long words in any language wrap inside the frame.
class PopFrameFitter : public ui::Component {
public:
    // Both pointers are set right after the component is added; LateUpdate uses them unchecked.
    BasicPopComponent* basic = nullptr;
    ui::UIObject* frame = nullptr;

protected:
    // Works down from the top edge with a running offset. With an icon, a 44 high title, a 60 high
    // body and two buttons: 40 + 120 = 160 for the title, 160 + 44 + 16 = 220 for the body, 220 +
    // 60 + 32 = 312 for the buttons, and a frame of 312 + 192 + 40 = 544.
    void LateUpdate() override {
        float icon = 0;
        // The icons share one place, so the space is reserved once however many are on. A null
        // icon counts as hidden.
        for (ui::UIObject* i : {basic->wonIcon, basic->consecutiveIcon, basic->topIcon, basic->winIcon}) {
            if (i && i->activeSelf()) icon = kIcon + 16;
        }
        const bool hasHead = !basic->headLineTxt->text.empty();
        // A title that is present takes at least 44, even when it measures less; an empty one
        // takes nothing, and its gap to the body goes too.
        const float head = hasHead ? std::max(44.0f, basic->headLineTxt->Measure(kInner).y) : 0;
        const bool hasBody = !basic->contentTxt->text.empty();
        const float body = hasBody ? basic->contentTxt->Measure(kInner).y : 0;
        float buttons = 0;
        // Pairs each row with its number of buttons, from which the height is computed. If several
        // rows were on, the last one in this list would decide.
        const std::pair<ui::UIObject*, int> rows[] = {
            {basic->buttons1, 1}, {basic->buttons2, 2}, {basic->buttons3, 3}, {basic->buttons4, 4}};
        for (const auto& [row, count] : rows) {
            if (row && row->activeSelf()) buttons = StackHeight(count);
        }
        float top = kPadding + icon;
        FromTop(basic->headLineTxt->object(), top, head);
        top += head + (hasHead && hasBody ? 16 : 0);
        FromTop(basic->contentTxt->object(), top, body);
        top += body + (buttons > 0 ? 32 : 0);
        // The rows hang from the bottom edge, so resizing the frame carries them along and only
        // the title and body have to be placed here.
        frame->rect.sizeDelta = {kFrameWidth, top + buttons + kPadding};
    }
};

// A stacked button; the first of a stack is the primary one.
ui::Label* AddButton(ui::UIObject* row, const std::string& name, int index, int count, ButtonKind kind,
                     bool popupButton = true) {
    // Builds a button of fixed height inside a row and returns its label, not the button. Callers
    // that need the ui::Button go up through the label's object to its parent.
    ui::UIObject* object = row->AddChild(name);
    object->rect.anchorMin = {0.5f, 0};
    object->rect.anchorMax = {0.5f, 0};
    object->rect.pivot = {0.5f, 0};
    // Offsets count up from the bottom while indexes count down from the top: in a stack of 3,
    // index 0 sits at 2 * 104 = 208 and index 2 at 0.
    object->rect.anchoredPosition = {0, (count - 1 - index) * (kButtonHeight + kButtonGap)};
    object->rect.sizeDelta = {kInner, kButtonHeight};
    MakeButton(object, "", kind);
    // Only secondary buttons get scheme colours; the primary one keeps what MakeButton gave it in
    // both schemes. Child 0 is the label that MakeButton adds.
    if (kind == ButtonKind::Secondary) {
        Scheme(object, palette::secondaryFill);
        Scheme(object->GetChild(0), palette::secondaryLabel);
    }
    // Left off for buttons whose click is handled by a listener of their own.
    if (popupButton) object->AddComponent<PopupButton>();
    return object->GetChild(0)->GetComponent<ui::Label>();
}

// A row is as high as its stack and rests on the frame's bottom padding. The rows of one popup
// overlap there, so they start switched off and one is meant to be on at a time.
ui::UIObject* AddRow(ui::UIObject* frame, const std::string& name, int buttons) {
    ui::UIObject* row = frame->AddChild(name);
    row->rect.anchorMin = {0.5f, 0};
    row->rect.anchorMax = {0.5f, 0};
    row->rect.pivot = {0.5f, 0};
    row->rect.anchoredPosition = {0, kPadding};
    row->rect.sizeDelta = {kInner, StackHeight(buttons)};
    row->SetActive(false);
    return row;
}

ui::UIObject* AddIcon(ui::UIObject* frame, const std::string& name, const std::string& symbol) {
    ui::UIObject* icon = frame->AddChild(name);
    FromTop(icon, kPadding, kIcon);
    // FromTop has set the full inner width, so the square size must come after it. The radius of
    // half the side then turns the card into a disc.
    icon->rect.sizeDelta = {kIcon, kIcon};
    Card(icon, Palette::Yellow, kIcon / 2);
    AddShadow(icon, 1);
    ui::UIObject* glyph = Fill(icon->AddChild("Glyph"), 0);
    Text(glyph, symbol, 52, Palette::Night, ui::TextAnchor::MiddleCenter, true);
    icon->SetActive(false);
    return icon;
}

// A popup object with its data, its opening animation (a fade and a scale from 1.2) and its
// frame ("Frame", a surface card), inactive until the popup manager shows it.
struct PopShell {
    ui::UIObject* pop;
    Tweens* tween;
    ui::UIObject* frame;
};

// Builds what all popups share. The object is switched off before its components are added, so the
// builders finish wiring them while it is inactive. Callers get the tween and frame directly and
// need not search for them.
PopShell BuildPopShell(ui::UIObject* layer, const std::string& name, float height) {
    ui::UIObject* pop = Fill(layer->AddChild(name), 0);
    pop->SetActive(false);
    pop->AddComponent<PopDataComponent>();
    pop->AddComponent<ui::CanvasGroup>()->alpha = 0;
    auto* tween = pop->AddComponent<Tweens>();
    tween->fade = true;
    tween->scale = true;
    tween->scaleStart = {1.2f, 1.2f};
    tween->speed = 0.25f;
    tween->curve = ui::Ease::InOutQuad;

    ui::UIObject* frame = pop->AddChild("Frame");
    // For popups with a running fitter this height only holds until its first LateUpdate.
    frame->rect.sizeDelta = {kFrameWidth, height};
    Card(frame, Palette::Surface, 32);
    Scheme(frame, palette::surface);
    AddShadow(frame, 3);
    return {pop, tween, frame};
}

// Builds a popup with every row and icon it might show, all off, and gives the BasicPopComponent
// pointers to them. The texts stay empty here, except for the fixed one on the admin button.
ui::UIObject* BuildPop(ui::UIObject* layer, const std::string& name) {
    auto [pop, tween, frame] = BuildPopShell(layer, name, 400);

    auto* basic = pop->AddComponent<BasicPopComponent>();
    basic->data = pop->GetComponent<PopDataComponent>();
    basic->popTween = tween;
    basic->headLineTxt = Text(frame->AddChild("HeadLine"), "", 32, Palette::Ink, ui::TextAnchor::MiddleCenter, true);
    basic->contentTxt = Text(frame->AddChild("Content"), "", 26, Palette::Muted, ui::TextAnchor::MiddleCenter);
    basic->contentTxt->lineSpacing = 1.1f;
    Scheme(basic->headLineTxt->object(), palette::text);
    Scheme(basic->contentTxt->object(), palette::secondaryText);

    basic->buttons1 = AddRow(frame, "Buttons1", 1);
    basic->button1SuccessTxt = AddButton(basic->buttons1, "Success", 0, 1, ButtonKind::Primary);
    basic->buttons2 = AddRow(frame, "Buttons2", 2);
    basic->buttons2SuccessTxt = AddButton(basic->buttons2, "Success", 0, 2, ButtonKind::Primary);
    basic->buttons2CancelTxt = AddButton(basic->buttons2, "Cancel", 1, 2, ButtonKind::Secondary);
    basic->buttons3 = AddRow(frame, "Buttons3", 3);
    basic->buttons3SuccessTxt = AddButton(basic->buttons3, "Success", 0, 3, ButtonKind::Primary);
    basic->buttons3IntimidiateTxt = AddButton(basic->buttons3, "Intermediate", 1, 3, ButtonKind::Secondary);
    basic->buttons3CancelTxt = AddButton(basic->buttons3, "Cancel", 2, 3, ButtonKind::Secondary);
    basic->buttons4 = AddRow(frame, "Buttons4", 4);
    basic->buttons4SuccessTxt = AddButton(basic->buttons4, "Success", 0, 4, ButtonKind::Primary);
    basic->buttons4IntimidiateTxt = AddButton(basic->buttons4, "Intermediate", 1, 4, ButtonKind::Secondary);
    // This label is not stored in the BasicPopComponent, so its text is set here. The button has
    // no PopupButton; its click goes to GotoPlayerAdmin, through a pointer to a component on the
    // same popup that holds the button.
    ui::Label* admin = AddButton(basic->buttons4, "Admin", 2, 4, ButtonKind::Secondary, false);
    admin->text = "Admin";
    admin->object()->parent()->GetComponent<ui::Button>()->onClick.AddListener([basic] { basic->GotoPlayerAdmin(); });
    basic->buttons4CancelTxt = AddButton(basic->buttons4, "Cancel", 3, 4, ButtonKind::Secondary);

    basic->wonIcon = AddIcon(frame, "WonIcon", "\u2605");
    basic->consecutiveIcon = AddIcon(frame, "ConsecutiveIcon", "\u00bb");
    basic->topIcon = AddIcon(frame, "TopIcon", "\u2191");
    basic->winIcon = AddIcon(frame, "WinIcon", "\u265b");

    // Added last, when the labels, rows and icons it reads are all in place.
    auto* fitter = pop->AddComponent<PopFrameFitter>();
    fitter->basic = basic;
    fitter->frame = frame;
    return pop;
}

// The language choice: one button per language, named by its code, its selection mark first and
// the language's own name; a pick switches the texts and closes the popup.
ui::UIObject* BuildLanguagePop(ui::UIObject* layer) {
    // Starts from an ordinary popup to reuse its shell, title and components, then removes the
    // parts that do not fit.
    ui::UIObject* pop = BuildPop(layer, "LanguagePop");
    ui::UIObject* frame = pop->FindChild("Frame");
    auto* basic = pop->GetComponent<BasicPopComponent>();
    for (ui::UIObject* row : {basic->buttons1, basic->buttons2, basic->buttons3, basic->buttons4}) ui::UIObject::Destroy(row);
    // The destroyed rows owned these labels too, so every pointer to a row or a row's label is
    // cleared; otherwise the BasicPopComponent would keep pointers to destroyed objects.
    basic->buttons1 = basic->buttons2 = basic->buttons3 = basic->buttons4 = nullptr;
    for (ui::Label** label : {&basic->button1SuccessTxt, &basic->buttons2SuccessTxt, &basic->buttons2CancelTxt,
                              &basic->buttons3SuccessTxt, &basic->buttons3IntimidiateTxt, &basic->buttons3CancelTxt,
                              &basic->buttons4SuccessTxt, &basic->buttons4IntimidiateTxt, &basic->buttons4CancelTxt}) {
        *label = nullptr;
    }
    // The fitter has to stop here: its LateUpdate reads headLineTxt and contentTxt, which are set
    // to null below, and it would also replace the fixed height.
    pop->GetComponent<PopFrameFitter>()->SetEnabled(false);

    // Six languages in two columns make three rows: 3 * 88 + 2 * 16 = 296. The frame then comes to
    // 40 + 44 + 24 + 296 + 32 + 88 + 40 = 564.
    const float gridHeight = 3 * kButtonHeight + 2 * kButtonGap;
    const float height = kPadding + 44 + 24 + gridHeight + 32 + kButtonHeight + kPadding;
    frame->rect.sizeDelta = {kFrameWidth, height};
    ui::UIObject* title = frame->FindChild("HeadLine");
    FromTop(title, kPadding, 44);
    TranslateText::AddTo(title, "language");
    // The title object stays in the frame with its translated text; only the BasicPopComponent
    // loses its pointer to it. The unused body is kept as well, collapsed to no height.
    basic->headLineTxt = nullptr;
    FromTop(frame->FindChild("Content"), 0, 0);
    basic->contentTxt = nullptr;

    auto* languages = pop->AddComponent<LanguagePop>();
    const std::pair<const char*, const char*> names[] = {{"en", "English"}, {"da", "Dansk"},   {"nl", "Nederlands"},
                                                         {"se", "Svenska"}, {"no", "Norsk"},   {"de", "Deutsch"}};
    // Each column is (480 - 16) / 2 = 232 wide, which puts the centres at 124 to the left and
    // right of the middle.
    const float half = (kInner - kButtonGap) / 2;
    for (int i = 0; i < 6; ++i) {
        ui::UIObject* button = frame->AddChild(names[i].first);
        button->rect.anchorMin = button->rect.anchorMax = {0.5f, 1};
        button->rect.pivot = {0.5f, 1};
        // Even indexes go left and odd ones right, and i / 2 is the row. Index 3 lands at x = 124
        // and y = -(108 + 104) = -212, in the second row.
        button->rect.anchoredPosition = {(i % 2 ? 1 : -1) * (half + kButtonGap) / 2,
                                         -(kPadding + 44 + 24 + (i / 2) * (kButtonHeight + kButtonGap))};
        button->rect.sizeDelta = {half, kButtonHeight};
        Card(button, Palette::SecondaryFill, 22);
        // The mark covers the whole button, so it is added before the label, which then lies over
        // it. It starts off for every language.
        ui::UIObject* mark = button->AddChild("Selected");
        Fill(mark, 0);
        Card(mark, Palette::Primary, 22);
        mark->SetActive(false);
        Text(Fill(button->AddChild("Label"), 0), names[i].second, 24, Palette::Ink, ui::TextAnchor::MiddleCenter, true);
        button->AddComponent<ui::Button>();
        languages->buttons.push_back(button);
    }
    // Called after the loop, when the list holds all six buttons and each has its Button
    // component.
    languages->BindButtons();

    // The rows with their closing buttons are gone, so the popup gets one of its own at the same
    // place above the bottom padding.
    ui::UIObject* close = frame->AddChild("Close");
    close->rect.anchorMin = close->rect.anchorMax = {0.5f, 0};
    close->rect.pivot = {0.5f, 0};
    close->rect.anchoredPosition = {0, kPadding};
    close->rect.sizeDelta = {kInner, kButtonHeight};
    MakeButton(close, "", ButtonKind::Secondary);
    TranslateText::AddTo(close->GetChild(0), "ok");
    close->AddComponent<PopupButton>();
    return pop;
}

// The create-profile popup lays itself out from the top each frame: the title and the
// explanation as measured, the four fields, the error line while it is shown, then the save and
// skip buttons at the bottom.
constexpr float kFieldHeight = 110;  // caption 30 over the 80 high box
constexpr float kFieldGap = 8;
// Used both to inset the error label and to work out the width it is measured at; the two must
// agree or the box will not fit its text.
constexpr float kErrorPadding = 10;

// Has no null checks: the form's fields, the error parts, the labels and the buttons must all be
// set before it first runs.
class CreateUserPopFitter : public ui::Component {
public:
    CreateUserPopParts form;
    ui::UIObject* frame = nullptr;
    ui::Label* title = nullptr;
    ui::Label* body = nullptr;
    ui::UIObject* buttons = nullptr;

protected:
    // With a 44 high title and a 60 high body the fields start at 40 + 44 + 16 + 60 + 24 = 184 and
    // end at 184 + 4 * 118 - 8 = 648. Without an error the frame is 648 + 32 + 192 + 40 = 912
    // high.
    void LateUpdate() override {
        const float head = std::max(44.0f, title->Measure(kInner).y);
        const float text = body->Measure(kInner).y;
        float top = kPadding;
        FromTop(title->object(), top, head);
        top += head + 16;
        FromTop(body->object(), top, text);
        top += text + 24;
        for (ui::InputField* field : {form.userName, form.email, form.pass1, form.pass2}) {
            // The parent is the holder made by PopField, so the caption moves together with its
            // input box.
            FromTop(field->object()->parent(), top, kFieldHeight);
            top += kFieldHeight + kFieldGap;
        }
        // Takes back the gap added after the last field.
        top -= kFieldGap;
        // A hidden error takes no room. A shown one is measured each frame at 480 - 20 = 460, so a
        // longer message pushes the frame's height up.
        if (form.errorObject->activeSelf()) {
            const float error = form.errorText->Measure(kInner - 2 * kErrorPadding).y + 2 * kErrorPadding;
            FromTop(form.errorObject, top + 16, error);
            top += 16 + error;
        }
        top += 32;
        frame->rect.sizeDelta = {kFrameWidth, top + buttons->rect.sizeDelta.y + kPadding};
    }
};

// A field of the sign-in forms, its caption translated, following the light and dark schemes.
ui::InputField* PopField(ui::UIObject* frame, const std::string& name, const std::string& captionKey, bool password) {
    // The caption is passed empty and filled by TranslateText. The position is provisional, as the
    // fitter places the holder every frame.
    ui::UIObject* holder = frame->AddChild(name);
    FromTop(holder, 0, kFieldHeight);
    ui::InputField* field = MakeField(holder, "", "", password);
    ui::UIObject* caption = holder->FindChild("Caption");
    TranslateText::AddTo(caption, captionKey);
    Scheme(caption, palette::secondaryText);
    Scheme(field->object(), palette::raised);
    Scheme(field->textComponent->object(), palette::text);
    return field;
}

// "CreateUserPop": invites an anonymous player to secure the account with a password.
ui::UIObject* BuildCreateUserPop(ui::UIObject* layer) {
    // This popup has no BasicPopComponent; what its form needs is collected in CreateUserPopParts.
    auto [pop, tween, frame] = BuildPopShell(layer, "CreateUserPop", 900);

    ui::UIObject* title = frame->AddChild("HeadLine");
    auto* titleText = Text(title, "", 32, Palette::Ink, ui::TextAnchor::MiddleCenter, true);
    TranslateText::AddTo(title, "secure_account");
    Scheme(title, palette::text);
    ui::UIObject* body = frame->AddChild("Content");
    auto* bodyText = Text(body, "", 26, Palette::Muted, ui::TextAnchor::MiddleCenter);
    bodyText->lineSpacing = 1.1f;
    TranslateText::AddTo(body, "secure_account_text");
    Scheme(body, palette::secondaryText);

    CreateUserPopParts form;
    form.pop = pop;
    form.tween = tween;
    form.userName = PopField(frame, "UserName", "user_name", false);
    form.userName->characterLimit = 24;
    // The account is secured under the profile's name, so the field shows it and cannot be edited
    // (an edited name would be silently ignored).
    form.userName->interactable = false;
    form.email = PopField(frame, "Email", "email_optional", false);
    form.pass1 = PopField(frame, "Password", "password", true);
    form.pass2 = PopField(frame, "RepeatPassword", "repeat_password", true);

    ui::UIObject* error = frame->AddChild("Error");
    FromTop(error, 0, 56);
    Card(error, Palette::Red.WithAlpha(0.12f), 16);
    ui::UIObject* errorLabel = Fill(error->AddChild("Text"), kErrorPadding);
    form.errorText = Text(errorLabel, "", 20, Palette::Red, ui::TextAnchor::MiddleCenter, true);
    form.errorObject = error;
    error->SetActive(false);

    ui::UIObject* buttons = AddRow(frame, "Buttons", 2);
    // AddRow leaves rows off, and no BasicPopComponent is here to choose one, so the only row is
    // switched on for good.
    buttons->SetActive(true);
    ui::Label* save = AddButton(buttons, "SaveButton", 0, 2, ButtonKind::Primary, false);
    TranslateText::AddTo(save->object(), "save");
    form.save = save->object()->parent()->GetComponent<ui::Button>();
    ui::Label* skip = AddButton(buttons, "SkipButton", 1, 2, ButtonKind::Secondary, false);
    TranslateText::AddTo(skip->object(), "not_now");
    form.skip = skip->object()->parent()->GetComponent<ui::Button>();
    // Runs once per built popup, after every field of the form is set. An empty function is
    // skipped, and one assigned later does not reach a popup already built.
    if (attachCreateUserPop) attachCreateUserPop(form);

    auto* fitter = pop->AddComponent<CreateUserPopFitter>();
    fitter->form = form;
    fitter->frame = frame;
    fitter->title = titleText;
    fitter->body = bodyText;
    fitter->buttons = buttons;
    return pop;
}

}  // namespace

std::function<void(const CreateUserPopParts&)> attachCreateUserPop;

PopupManager* BuildPopupLayer(ui::UIObject* parent) {
    ui::UIObject* layer = Fill(parent->AddChild("Popups"), 0);
    auto* manager = layer->AddComponent<PopupManager>();
    BuildPopupObjects(layer, manager);
    return manager;
}

// The dimmer is added first, so the popups that follow lie over it.
void BuildPopupObjects(ui::UIObject* layer, PopupManager* manager) {
    ui::UIObject* dimmer = Fill(layer->AddChild("PopupDimmer"), 0);
    dimmer->AddComponent<ui::Image>()->color = Palette::Dim;
    dimmer->SetActive(false);
    manager->popupDimmer = dimmer;
    manager->basicPop = BuildPop(layer, "BasicPop");
    manager->wonPop = BuildPop(layer, "WonPop");
    manager->lostPop = BuildPop(layer, "LostPop");
    manager->turnTakenPop = BuildPop(layer, "TurnTakenPop");
    manager->playerOptionsPop = BuildPop(layer, "PlayerOptionsPop");
    manager->createPlayerPop = BuildCreateUserPop(layer);
    manager->cameraGalleryPop = BuildPop(layer, "CameraGalleryPop");
    manager->languagePop = BuildLanguagePop(layer);
    manager->newVersionPop = BuildPop(layer, "NewVersionPop");
    manager->gameErrorPop = BuildPop(layer, "GameErrorPop");
    manager->achievementPop = BuildPop(layer, "AchievementPop");
    manager->leagueExplainPop = BuildPop(layer, "LeagueExplainPop");
    manager->leadErrorPop = BuildPop(layer, "LeadErrorPop");
}

}  // namespace scene
