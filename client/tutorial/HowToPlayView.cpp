/*
 * Assembles the overlay's widget tree and hands the controller the pointers it works through:
 * labels, buttons, tweens and the board's holders. BuildHowToPlay registers BuildTile as a named
 * template, creates the overlay inactive, adds the controller and fills in its fields while
 * building the card, the board and the welcome panel. Siblings are added back to front, so the
 * order of the AddChild calls decides what covers what. Clicks run small lambdas that call the
 * controller, and no state is kept here after the build.
 */
#include "client/tutorial/HowToPlayView.h"

#include "client/tutorial/DemoTile.h"
#include "client/scene/Widgets.h"
#include "client/shell/Tweens.h"
#include "client/text/TranslateText.h"
#include "client/tutorial/HowToPlayController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Templates.h"
#include "platform/ui/UIObject.h"

#include <cmath>

namespace tutorial {

namespace {

using scene::Hex;
using scene::Palette;

constexpr float kCardWidth = 592;
constexpr float kCardHeight = 1040;
constexpr float kBoard = 420;  // the board area: 7 cells of 58 and 2 between

// Both anchors and the pivot sit in the middle, so `at` is the offset between the two centres and
// `size` is the full size, not an addition to the parent's.
ui::UIObject* Centered(ui::UIObject* o, ui::Vec2 at, ui::Vec2 size) {
    o->rect.anchorMin = o->rect.anchorMax = {0.5f, 0.5f};
    o->rect.pivot = {0.5f, 0.5f};
    o->rect.anchoredPosition = at;
    o->rect.sizeDelta = size;
    return o;
}

// Gives an object the group and the tween for fading, starting from CLOSED. The error frame, the
// marker and the welcome panel pass DEACTIVATE and are also switched off by the builder; the slide
// text passes NOTHING and stays active.
Tweens* FadeTween(ui::UIObject* o, float speed, Tweens::AniEnd end) {
    o->AddComponent<ui::CanvasGroup>();
    auto* tween = o->AddComponent<Tweens>();
    tween->fade = true;
    tween->speed = speed;
    tween->endState = end;
    tween->objectState = Tweens::AniState::CLOSED;
    return tween;
}

// A demonstration tile: the game's look at the overlay's size (face, number, colour mark, the
// joker's star), with the record the board code reads.
void BuildTile(ui::UIObject& tile) {
    // Side of the tile. Corner radius and font sizes are fractions of it (the number's font is
    // 0.55 * 46.7, about 25.7), but the mark's 16 x 14 box below is fixed and has to be changed by
    // hand.
    const float h = 46.7f;
    tile.rect.sizeDelta = {h, h};
    scene::Card(&tile, Palette::TileFace, h * 0.16f);
    scene::AddShadow(&tile, 1);
    // Relies on the Image that scene::Card puts on the object; the pointer is not tested.
    tile.GetComponent<ui::Image>()->raycastTarget = false;
    tile.AddComponent<ui::CanvasGroup>();
    auto* controller = tile.AddComponent<DemoTile>();
    auto* tweens = tile.AddComponent<Tweens>();
    tweens->fade = true;
    tweens->speed = 0.2f;
    ui::UIObject* number = scene::Fill(tile.AddChild("Number"), 0);
    number->rect.anchoredPosition = {0, -1};
    controller->tileTextNumber = scene::Text(number, "", h * 0.55f, Palette::Ink, ui::TextAnchor::MiddleCenter, true);
    controller->oNumber = number;
    ui::UIObject* mark = tile.AddChild("Mark");
    mark->rect.anchorMin = mark->rect.anchorMax = {0, 1};
    mark->rect.pivot = {0, 1};
    mark->rect.anchoredPosition = {3, -1};
    mark->rect.sizeDelta = {16, 14};
    scene::Text(mark, "", h * 0.24f, Palette::Ink, ui::TextAnchor::UpperLeft);
    ui::UIObject* joker = scene::Fill(tile.AddChild("Joker"), 0);
    scene::Text(joker, "\u2605", h * 0.62f, Hex(0x7C4DDB), ui::TextAnchor::MiddleCenter, true);
    // The star and the number fill the same area, so only one may show: a new tile starts as a
    // numbered one, and DemoTile holds both objects.
    joker->SetActive(false);
    controller->oJoker = joker;
}

// The button is made with an empty text and its "Label" child takes the translated one. Without
// such a child the button still works but stays blank.
ui::Button* KeyedButton(ui::UIObject* o, const char* key, scene::ButtonKind kind) {
    ui::Button* button = scene::MakeButton(o, "", kind);
    if (ui::UIObject* label = o->FindChild("Label")) TranslateText::AddTo(label, key);
    return button;
}

// The welcome panel's hand of four 7s, one per colour.
void FannedSevens(ui::UIObject* parent, float centreY) {
    const ui::Color colours[] = {Palette::Red, Palette::Blue, Palette::Yellow, Palette::Green};
    const float turns[] = {-6, -2, 2, 6};
    for (int i = 0; i < 4; ++i) {
        // The distance from the middle, 1.5, lowers the outer tiles: the offsets are 12, 4, 4 and
        // 12, so a centre of 170 gives 182, 174, 174 and 182. Together with the turns this makes
        // the arc of the fan.
        ui::UIObject* t = scene::PlaceTop(parent->AddChild("Seven" + std::to_string(i)), centreY + std::abs(i - 1.5f) * 8,
                                          76, 98);
        t->rect.anchoredPosition.x = (static_cast<float>(i) - 1.5f) * 88;
        t->rect.localRotation = turns[i];
        scene::Card(t, Palette::TileFace, 12);
        scene::AddShadow(t, 2);
        scene::Text(scene::Fill(t->AddChild("Number"), 0), "7", 54, colours[i], ui::TextAnchor::MiddleCenter, true);
    }
}

}  // namespace

HowToPlayController* BuildHowToPlay(ui::UIObject* parent) {
    ui::Templates::Register("HowToTile", BuildTile);
    ui::UIObject* overlay = scene::Fill(ui::UIObject::Create("HowToPlay", parent), 0);
    // Switched off before the controller is added, because the controller runs while the overlay
    // is active and its pointers are only filled in further down.
    overlay->SetActive(false);
    overlay->AddComponent<ui::CanvasGroup>();
    // AppManager scales it in and out; it fades with the scale.
    auto* pose = overlay->AddComponent<Tweens>();
    pose->fade = true;
    pose->objectState = Tweens::AniState::CLOSED;
    auto* controller = overlay->AddComponent<HowToPlayController>();
    // Must equal the name registered above; the field's default, "Tile", names another template.
    controller->tileTemplate = "HowToTile";

    ui::UIObject* dim = scene::Fill(overlay->AddChild("Dim"), 0);
    dim->AddComponent<ui::Image>()->color = Palette::Dim;  // catches every touch behind the card

    ui::UIObject* card = Centered(overlay->AddChild("Card"), {0, 0}, {kCardWidth, kCardHeight});
    scene::Card(card, Palette::Surface, 32);
    scene::AddShadow(card, 3);

    ui::UIObject* title = scene::PlaceTop(card->AddChild("Title"), 64, 420, 48);
    TranslateText::AddTo(scene::Text(title, "", 32, Palette::Ink, ui::TextAnchor::MiddleCenter, true)->object(),
                         "how_to_play");
    ui::UIObject* progress = scene::PlaceTop(card->AddChild("Progress"), 104, 200, 28);
    controller->progressText = scene::Text(progress, "", 20, Palette::Muted, ui::TextAnchor::MiddleCenter, true);

    ui::UIObject* close = scene::PlaceTop(card->AddChild("CloseButton"), 64, 64, 64);
    // Measured from the card's middle: 296 less a margin of 24 and half the button's width, 32,
    // gives 240.
    close->rect.anchoredPosition.x = kCardWidth / 2 - 24 - 32;
    scene::Card(close, Palette::Raised, 32);
    controller->closeBtn = close->AddComponent<ui::Button>();
    scene::Text(scene::Fill(close->AddChild("Label"), 0), "\u00d7", 40, Palette::Ink, ui::TextAnchor::MiddleCenter,
                true);
    // The handlers hold a plain pointer to the controller, which sits on the overlay object above
    // all these buttons.
    controller->closeBtn->onClick.AddListener([controller] { controller->CloseHowTo(); });

    // 136 + 210 + 6 = 352 is the board's centre, so the board frame, 434 high, reaches from 135 to
    // 569.
    const float boardY = 136 + kBoard / 2 + 6;  // from the card's top
    // Added before the board frame and 22 larger, so that it shows as a red rim of 11 on each
    // side.
    ui::UIObject* frame = scene::PlaceTop(card->AddChild("ErrorFrame"), boardY, kBoard + 36, kBoard + 36);
    scene::Card(frame, Palette::Red, 18);
    Tweens* errorFrame = FadeTween(frame, 0.25f, Tweens::AniEnd::DEACTIVATE);
    ui::UIObject* badge = frame->AddChild("Badge");
    badge->rect.anchorMin = badge->rect.anchorMax = {1, 1};
    badge->rect.anchoredPosition = {-6, -6};
    badge->rect.sizeDelta = {44, 44};
    scene::Card(badge, Palette::Red, 22);
    scene::AddShadow(badge, 1);
    scene::Text(scene::Fill(badge->AddChild("Label"), 0), "!", 30, Palette::OnPrimary, ui::TextAnchor::MiddleCenter,
                true);
    frame->SetActive(false);
    controller->errorFrame = errorFrame;

    ui::UIObject* boardFrame = scene::PlaceTop(card->AddChild("BoardFrame"), boardY, kBoard + 14, kBoard + 14);
    scene::Card(boardFrame, Hex(0x2A3040), 10);
    scene::AddShadow(boardFrame, 2);
    // The width given here drives the controller's cell size: 420 / 7 = 60 for a field with its
    // gap.
    ui::UIObject* board = Centered(boardFrame->AddChild("AllBoard"), {0, 0}, {kBoard, kBoard});
    controller->allBoard = board;
    ui::UIObject* grid = scene::Fill(board->AddChild("BoardGrid"), 0);
    grid->AddComponent<ui::CanvasGroup>();
    controller->boardGridHolder = grid;

    ui::UIObject* marker = Centered(board->AddChild("ErrorMarker"), {0, 0}, {120, 60});
    scene::Card(marker, Palette::Red.WithAlpha(0.22f), 14);
    // The marker lies above the fields but takes no touches.
    marker->GetComponent<ui::Image>()->raycastTarget = false;
    ui::UIObject* cross = marker->AddChild("Badge");
    cross->rect.anchorMin = cross->rect.anchorMax = {1, 1};
    cross->rect.anchoredPosition = {-2, -2};
    cross->rect.sizeDelta = {36, 36};
    scene::Card(cross, Palette::Red, 18);
    scene::Text(scene::Fill(cross->AddChild("Label"), 0), "\u00d7", 28, Palette::OnPrimary,
                ui::TextAnchor::MiddleCenter, true);
    controller->errorTween = FadeTween(marker, 0.25f, Tweens::AniEnd::DEACTIVATE);
    marker->SetActive(false);

    // Has to stay the last child of the board, so that a gliding tile passes over both the fields
    // and the marker.
    ui::UIObject* flights = scene::Fill(board->AddChild("Flights"), 0);
    controller->flightLayer = flights;

    // The centre, 733, and the height, 330, put the text between 568 and 898, from the board
    // frame's lower edge to 14 above the next button.
    ui::UIObject* text = scene::PlaceTop(card->AddChild("HowToText"), 136 + kBoard + 12 + 165, kCardWidth - 80, 330);
    controller->howToText = scene::Text(text, "", 26, Palette::Ink, ui::TextAnchor::MiddleCenter);
    FadeTween(text, 0.3f, Tweens::AniEnd::NOTHING);

    // A margin of 40 and half the height, 44, up from the card's lower edge: the centre is at 956
    // and the top at 912.
    ui::UIObject* next = scene::PlaceTop(card->AddChild("NextButton"), kCardHeight - 40 - 44, kCardWidth - 80, 88);
    controller->nextBtn = KeyedButton(next, "next", scene::ButtonKind::Primary);
    controller->nextBtn->onClick.AddListener([controller] { controller->GotoNextSlide(); });

    // The welcome panel lies over the whole card.
    ui::UIObject* welcome = Centered(overlay->AddChild("Welcome"), {0, 0}, {kCardWidth, kCardHeight});
    scene::Card(welcome, Palette::Surface, 32);
    ui::UIObject* brand = scene::BandTop(welcome->AddChild("Brand"), 220, 440, 0);
    scene::Card(brand, Palette::Night, 32);
    FannedSevens(brand, 170);
    scene::Text(scene::PlaceTop(brand->AddChild("Wordmark"), 330, 480, 72), "Quibbix", 56, Palette::NightText,
                ui::TextAnchor::MiddleCenter, true);
    // Reaches from 470 to 770, between the brand band, which ends at 440, and the learn button,
    // which starts at 808.
    ui::UIObject* intro = scene::PlaceTop(welcome->AddChild("IntroText"), 440 + 180, kCardWidth - 80, 300);
    controller->introTxt = scene::Text(intro, "", 28, Palette::Ink, ui::TextAnchor::MiddleCenter);
    // One button height, 88, and a gap of 16 make the 104 by which this button sits above the
    // find-game button.
    ui::UIObject* learn = scene::PlaceTop(welcome->AddChild("LearnButton"), kCardHeight - 40 - 44 - 104,
                                          kCardWidth - 80, 88);
    KeyedButton(learn, "how_to_play", scene::ButtonKind::Primary)->onClick.AddListener([controller] {
        controller->GotoLearn();
    });
    ui::UIObject* find = scene::PlaceTop(welcome->AddChild("FindGameButton"), kCardHeight - 40 - 44, kCardWidth - 80,
                                         88);
    KeyedButton(find, "find_me_game", scene::ButtonKind::Secondary)->onClick.AddListener([controller] {
        controller->FindGame();
    });
    controller->welcomeTween = FadeTween(welcome, 0.25f, Tweens::AniEnd::DEACTIVATE);
    // Off by default, so the plain mode meets the card at once; the controller reaches the panel
    // through welcomeTween.
    welcome->SetActive(false);
    return controller;
}

}  // namespace tutorial
