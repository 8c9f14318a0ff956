/*
 * Builds the game screen in code: field and tile templates, header, board, rack, action buttons,
 * swap panel, pass menu, game menu and confetti. BuildBoardView creates the objects from top to
 * bottom and stores pointers to them in the BoardViewController and, where they exist, in
 * BoardManager and GameManager, which work on them later. The buttons are then wired to these
 * controllers and managers. StyleManager::instance must exist before the call, whereas the other
 * managers are tested and their part is skipped when they are absent.
 */
#include "client/game/BoardView.h"

#include <cmath>
#include <string>

#include "client/backend/DataManager.h"
#include "client/game/BoardManager.h"
#include "client/game/BoardViewController.h"
#include "client/game/FieldController.h"
#include "client/shell/MainDimmerComponent.h"
#include "client/game/PassSwapMenuController.h"
#include "client/game/GameManager.h"
#include "client/game/TileController.h"
#include "client/game/TileDragController.h"
#include "client/scene/SceneKit.h"
#include "client/shell/OfflineMark.h"
#include "client/shell/ColorChanger.h"
#include "client/shell/MenusManager.h"
#include "client/shell/Palette.h"
#include "client/shell/PopupManager.h"
#include "client/shell/StyleManager.h"
#include "client/shell/Tweens.h"
#include "client/shell/ViewComponent.h"
#include "client/shell/ViewsManager.h"
#include "client/shell/WaitingButton.h"
#include "client/game/GameRunningMenuComponent.h"
#include "client/text/TranslateText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Templates.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIObject.h"

namespace scene {
namespace {

// Sizes the faces of a tile to its current height, so one template reads well on the board
// (about 39 units) and on the rack (about 60).
class TileLook : public ui::Component {
public:
    ui::Label* number = nullptr;
    ui::Label* mark = nullptr;
    ui::Label* joker = nullptr;
    ui::Image* face = nullptr;

protected:
    // Repeated on late updates and not done once, because a tile changes size when it moves
    // between board and rack. At a height of 60 the number gets 33, the mark 14.4, the joker 37.2
    // and the corner radius 9.6.
    void LateUpdate() override {
        const float h = object()->Size().y;
        // A height of zero would shrink the fonts to nothing, so the last sizes are kept.
        if (h <= 0) return;
        if (number) number->fontSize = h * 0.55f;
        if (mark) mark->fontSize = h * 0.24f;
        if (joker) joker->fontSize = h * 0.62f;
        if (face) face->cornerRadius = h * 0.16f;
    }
};

// Confetti: pieces in the four tile colours fall and turn while the object is active.
class ConfettiFall : public ui::Component {
protected:
    // Each activation puts the pieces back above the screen and starts the fall anew. The scatter
    // is computed from the piece's index, so it is the same each time. Piece 5 starts at x = -300
    // + 685 % 600 = -215 and y = 620 + 265 = 885, then falls 1655 and drifts 60 to the right,
    // reaching (-155, -770) after 3.5 s.
    void OnEnable() override {
        int k = 0;
        for (ui::UIObject* piece : object()->Children()) {
            const float x = -300.0f + static_cast<float>((k * 137) % 600);
            const float y = 620.0f + static_cast<float>((k * 53) % 300);
            piece->rect.anchoredPosition = {x, y};
            const float fall = 1300.0f + static_cast<float>((k * 71) % 400);
            ui::Tween::MoveAnchored(piece, {x + static_cast<float>((k % 7) - 3) * 30.0f, y - fall},
                                    3.5f + static_cast<float>(k % 5) * 0.3f)
                .SetEase(ui::Ease::Linear);
            // Odd and even pieces turn in opposite directions, by 360 to 630 degrees.
            ui::Tween::RotateBy(piece, (k % 2 ? 1.0f : -1.0f) * (360.0f + static_cast<float>(k % 4) * 90.0f), 4.0f);
            ++k;
        }
    }
};

// Anchors on the parent's corners with a zero sizeDelta make the object exactly as large as its
// parent and let it follow when the parent resizes. A sizeDelta set afterwards is added to the
// parent's size, as the rack's tray does. Returning the object lets calls be nested.
ui::UIObject* Stretch(ui::UIObject* o) {
    o->rect.anchorMin = {0, 0};
    o->rect.anchorMax = {1, 1};
    o->rect.sizeDelta = {0, 0};
    o->rect.anchoredPosition = {0, 0};
    return o;
}

// Only the two colours are set here. Labels do not go through this helper, since their
// ColorChanger also needs its `text` pointer.
void Scheme(ui::UIObject* o, SchemeColor colour) {
    auto* c = o->AddComponent<ColorChanger>();
    c->lightColor = colour.light;
    c->darkColor = colour.dark;
}

void BuildField(ui::UIObject& field) {
    // A starting size only: LayOutBoardFields replaces it with the cell size worked out from the
    // board's width.
    field.rect.sizeDelta = {40, 40};
    auto* image = field.AddComponent<ui::Image>();
    image->cornerRadius = 6;
    field.AddComponent<FieldController>();
    auto* grid = field.AddComponent<ui::GridLayoutGroup>();
    grid->childAlignment = ui::TextAnchor::MiddleCenter;
}

// Builds one tile with its number, corner mark, joker star and fault tint as children. The
// controller and TileLook each get the pointers they work with, so a child added or replaced here
// has to be handed to both where both use it, as the number and the joker are.
void BuildTile(ui::UIObject& tile) {
    tile.rect.sizeDelta = {46.7f, 46.7f};
    auto* face = tile.AddComponent<ui::Image>();
    face->color = palette::tileFace.light;
    face->cornerRadius = 8;
    AddShadow(&tile, Elevation::Level1);
    // BoardManager switches a tile's touchability through this group's blocksRaycasts.
    tile.AddComponent<ui::CanvasGroup>();
    auto* look = tile.AddComponent<TileLook>();
    look->face = face;
    auto* controller = tile.AddComponent<TileController>();
    tile.AddComponent<TileDragController>();
    tile.AddComponent<TileScaleController>();
    auto* tweens = tile.AddComponent<Tweens>();
    tweens->fade = true;
    tweens->speed = 0.2f;

    ui::UIObject* number = Stretch(tile.AddChild("Number"));
    number->rect.anchoredPosition = {0, -1};
    auto* label = number->AddComponent<ui::Label>();
    label->bold = true;
    label->alignment = ui::TextAnchor::MiddleCenter;
    controller->tileTextNumber = label;
    controller->oNumber = number;
    look->number = label;

    ui::UIObject* mark = tile.AddChild("Mark");
    // Anchor and pivot both sit in the top left corner, so the offset {3, -1} means 3 in from the
    // left and 1 down, whatever size the tile has.
    mark->rect.anchorMin = mark->rect.anchorMax = {0, 1};
    mark->rect.pivot = {0, 1};
    mark->rect.anchoredPosition = {3, -1};
    mark->rect.sizeDelta = {16, 14};
    auto* markLabel = mark->AddComponent<ui::Label>();
    markLabel->alignment = ui::TextAnchor::UpperLeft;
    look->mark = markLabel;

    ui::UIObject* joker = Stretch(tile.AddChild("Joker"));
    auto* star = joker->AddComponent<ui::Label>();
    star->text = "\u2605";
    star->bold = true;
    star->alignment = ui::TextAnchor::MiddleCenter;
    star->color = StyleManager::Hex(0x7A4FD6);
    // A new tile shows its number, so the star starts hidden.
    joker->SetActive(false);
    controller->oJoker = joker;
    look->joker = star;

    // Over the face while the tile is in a line the board check refused.
    ui::UIObject* fault = Stretch(tile.AddChild("Fault"));
    auto* tint = fault->AddComponent<ui::Image>();
    tint->color = ui::Color{0.898f, 0.282f, 0.302f, 0.32f};
    tint->cornerRadius = 8;
    // The tint covers the whole tile and would otherwise catch the touches meant for dragging it.
    tint->raycastTarget = false;
    fault->SetActive(false);
}

// A primary button keeps its blue fill and white text in both colour schemes, while a secondary
// one gets a ColorChanger for the fill and another for the label. The corner radius follows the
// height: 22 for the 88-high buttons, 16 for the 64-high ones. The label child is always named
// "Label", and other code here finds it by that name.
ui::Button* MakeButton(ui::UIObject* parent, std::string name, ui::Vec2 at, ui::Vec2 size, const std::string& text,
                       bool primary, float fontSize = 24) {
    ui::UIObject* o = Panel(parent, std::move(name), at, size, primary ? StyleManager::Hex(0x3E7BFA)
                                                                       : palette::secondaryFill.light,
                            size.y > 70 ? 22.0f : 16.0f, Elevation::Level2);
    o->GetComponent<ui::Image>()->raycastTarget = true;
    if (!primary) Scheme(o, palette::secondaryFill);
    auto* button = o->AddComponent<ui::Button>();
    ui::Label* label = Text(o, "Label", {0, 0}, size, text, fontSize,
                            primary ? StyleManager::Hex(0xFFFFFF) : palette::secondaryLabel.light, true);
    if (!primary) {
        auto* c = label->object()->AddComponent<ColorChanger>();
        c->lightColor = palette::secondaryLabel.light;
        c->darkColor = palette::secondaryLabel.dark;
        c->text = label;
    }
    return button;
}

// A button whose label follows the player's language.
ui::Button* KeyedButton(ui::UIObject* parent, std::string name, ui::Vec2 at, ui::Vec2 size, const std::string& key,
                        bool primary, float fontSize = 24) {
    ui::Button* button = MakeButton(parent, std::move(name), at, size, "", primary, fontSize);
    // The button is made with an empty text, which TranslateText fills from the key.
    if (ui::UIObject* label = button->object()->FindChild("Label")) TranslateText::AddTo(label, key);
    return button;
}

// Anchored to the bottom centre of the view, `at` from there.
ui::UIObject* FromBottom(ui::UIObject* o, ui::Vec2 at) {
    o->rect.anchorMin = o->rect.anchorMax = {0.5f, 0};
    o->rect.anchoredPosition = at;
    return o;
}

// The pass/exchange menu: a round main button over the pass button that turns into a cross,
// and the two items fanned out above it (they slide out of the main button and back).
void BuildPassSwapMenu(ui::UIObject* view, BoardViewController* controller) {
    // Needs controller->passButton, so the action buttons have to be built before this is called.
    auto* menu = view->AddComponent<PassSwapMenuController>();
    // Repeats the pass button's place by hand: x 196 inside Actions, whose centre lies 72 above
    // the bottom edge. If either moves, this has to move with it.
    const ui::Vec2 home{196, 72};  // on the pass button's centre, covering its label
    ui::UIObject* main = FromBottom(Panel(view, "PassSwapButton", {0, 0}, {88, 88}, palette::surface.light, 44,
                                          Elevation::Level2), home);
    Scheme(main, palette::surface);
    main->GetComponent<ui::Image>()->raycastTarget = true;
    main->AddComponent<ui::Button>()->onClick.AddListener([menu] { menu->OpenMenu(); });
    Text(main, "Plus", {0, 2}, {88, 88}, "+", 52, StyleManager::Hex(0x3E7BFA), true);
    main->SetActive(false);
    menu->mainButton = main;
    struct Item {
        const char* name;
        const char* key;
        bool primary;
        void (PassSwapMenuController::*act)();
    };
    const Item items[] = {{"PassItem", "pass", true, &PassSwapMenuController::Pass},
                          {"SwapItem", "swap_tiles", false, &PassSwapMenuController::Swap}};
    // Half the main button, a gap of 24 and half an item put the first item's centre at 72 + 44 +
    // 24 + 44 = 184. The second follows 104 higher at 288, which leaves 16 between the 88-high
    // items.
    float y = home.y + 44 + 24 + 44;
    for (const Item& it : items) {
        // With a width of 300 this puts the right edge at 296, in line with the right edge of the
        // pass button (196 + 100).
        const ui::Vec2 at{296 - 150, y};
        y += 104;
        ui::Button* button = KeyedButton(view, it.name, {0, 0}, {300, 88}, it.key, it.primary);
        ui::UIObject* item = FromBottom(button->object(), at);
        // The member pointer is copied into the listener because `it` is gone once the loop has
        // ended.
        button->onClick.AddListener([menu, act = it.act] { (menu->*act)(); });
        auto* slide = item->AddComponent<Tweens>();
        slide->move = true;
        // The centre starts at x 90, so the item's right edge lies at 240, the same as the right
        // edge of the round button (196 + 44). That makes it seem to slide out from there.
        slide->moveStart = {home.x - 106, home.y};
        slide->moveEnd = at;
        slide->fade = true;
        slide->speed = 0.25f;
        slide->curve = ui::Ease::OutQuad;
        slide->startOnEnable = true;
        slide->objectState = Tweens::AniState::CLOSED;
        item->SetActive(false);
        menu->menuItems.push_back(item);
    }
    // The pass button opens the menu; Play stays the one primary action when tiles are laid.
    controller->passButton->onClick.AddListener([menu] { menu->OpenMenu(); });
}

// The game menu: a panel sliding in from the right over the menus' dimmer, with the forfeit
// (shown only for a running match), add friend, the rules and how to play.
void BuildGameMenu(ui::UIObject* host, BoardViewController* controller) {
    // Looked up once, at build time, and captured by the listeners below, which test it again
    // before use.
    MenusManager* menus = MenusManager::instance;
    ui::UIObject* menu = host->AddChild("GameMenu");
    // Tied to the right edge over the full height, with the pivot on that edge, so a width of 480
    // grows to the left.
    menu->rect.anchorMin = {1, 0};
    menu->rect.anchorMax = {1, 1};
    menu->rect.pivot = {1, 0.5f};
    menu->rect.sizeDelta = {480, 0};
    auto* fill = menu->AddComponent<ui::Image>();
    fill->color = palette::surface.light;
    fill->raycastTarget = true;
    Scheme(menu, palette::surface);
    AddShadow(menu, Elevation::Level3);
    auto* slide = menu->AddComponent<Tweens>();
    slide->move = true;
    // One full panel width to the right, which is just outside the screen edge.
    slide->moveStart = {480, 0};
    slide->curve = ui::Ease::OutQuad;
    slide->startOnEnable = true;
    slide->objectState = Tweens::AniState::CLOSED;
    ui::UIObject* top = Panel(menu, "Brand", {0, 0}, {0, 120}, palette::night);
    top->rect.anchorMin = {0, 1};
    top->rect.anchorMax = {1, 1};
    top->rect.pivot = {0.5f, 1};
    ui::Label* title = Text(top, "Title", {0, 0}, {400, 60}, "", 34, palette::nightText, true);
    TranslateText::AddTo(title->object(), "menu");
    auto* running = menu->AddComponent<GameRunningMenuComponent>();
    struct Entry {
        const char* name;
        const char* key;
        void (MenusManager::*act)();
    };
    const Entry entries[] = {{"AddFriend", "add_friend", &MenusManager::AddFriend},
                             {"Rules", "rules", &MenusManager::OpenRules},
                             {"HowTo", "how_to_play", &MenusManager::OpenHowTo}};
    // Measured from the panel's top: the brand band of 120, a gap of 32 and half a button give
    // -196. The following entries come at -300 and -404.
    float y = -120 - 32 - 44;
    for (const Entry& e : entries) {
        ui::Button* b = KeyedButton(menu, e.name, {0, 0}, {416, 88}, e.key, false);
        b->object()->rect.anchorMin = b->object()->rect.anchorMax = {0.5f, 1};
        b->object()->rect.anchoredPosition = {0, y};
        y -= 104;
        b->onClick.AddListener([menus, act = e.act] {
            if (menus) (menus->*act)();
        });
    }
    // The forfeit stands apart at the bottom, in the destructive colour.
    ui::Button* forfeit = MakeButton(menu, "Forfeit", {0, 0}, {416, 88}, "", true);
    // Made as a primary button so that no ColorChanger is attached; one would replace this red
    // when the scheme is applied.
    forfeit->object()->GetComponent<ui::Image>()->color = StyleManager::Hex(0xE5484D);
    if (ui::UIObject* label = forfeit->object()->FindChild("Label")) TranslateText::AddTo(label, "forfeit");
    forfeit->object()->rect.anchorMin = forfeit->object()->rect.anchorMax = {0.5f, 0};
    // The centre lies 48 plus half the button's height above the bottom, which leaves a margin of
    // 48 below it.
    forfeit->object()->rect.anchoredPosition = {0, 48 + 44};
    forfeit->onClick.AddListener([menus] {
        if (menus) menus->DeleteGame();
    });
    running->deletButton = forfeit->object();
    menu->SetActive(false);
    controller->menuButton->onClick.AddListener([menus, menu] {
        if (menus) menus->OpenMenu(menu);
    });
}

}  // namespace

// The order of the steps matters: the templates are registered first, and the header and action
// buttons must exist before the two menus attach listeners to menuButton and passButton near the
// end. The returned controller is a component of the new view, which starts out inactive.
BoardViewController* BuildBoardView(ui::UIObject* views, ui::UIObject* canvas) {
    // "Field" has to match BoardManager::fieldTemplate, whose default is the same word. If no
    // template answers to that name, LayOutBoardFields stops without laying any field.
    ui::Templates::Register("Field", BuildField);
    ui::Templates::Register("Tile", BuildTile);
    const StyleManager& style = *StyleManager::instance;

    ui::UIObject* view = Stretch(ui::UIObject::Create("BoardView", views));
    view->SetActive(false);
    ui::UIObject* background = Backdrop(view, "Background", palette::background.light);
    Scheme(background, palette::background);
    // The background fills the view and is only to be seen, so it must not take touches.
    background->GetComponent<ui::Image>()->raycastTarget = false;
    auto* slide = view->AddComponent<Tweens>();
    slide->move = true;
    slide->speed = 0.25f;
    slide->curve = ui::Ease::OutQuad;
    view->AddComponent<ViewComponent>()->viewTween = slide;
    auto* controller = view->AddComponent<BoardViewController>();

    // Header: home, the opponent, chat and menu on the brand surface.
    ui::UIObject* header = Panel(view, "Header", {0, 0}, {0, 120}, palette::night);
    // Spans the full width along the top edge; with the anchors apart, the width of 0 means no
    // difference from the parent's width.
    header->rect.anchorMin = {0, 1};
    header->rect.anchorMax = {1, 1};
    header->rect.pivot = {0.5f, 1};
    controller->homeButton = MakeButton(header, "Home", {-272, 0}, {64, 64}, "\u2039", false, 36);
    ui::UIObject* opp = ui::UIObject::Create("OppPanel", header);
    opp->rect.anchoredPosition = {-60, 0};
    opp->rect.sizeDelta = {320, 96};
    controller->oppPanel = opp;
    ui::UIObject* avatar = Panel(opp, "Picture", {-124, 0}, {72, 72}, StyleManager::Hex(0x2A3A5A), 36);
    Text(avatar, "Initial", {0, 0}, {72, 72}, "", 32, palette::nightText, true);
    controller->oppNameLabel = Text(opp, "Name", {56, 12}, {232, 40}, "", 26, palette::nightText, true,
                                    ui::TextAnchor::MiddleLeft);
    ui::UIObject* flag = Panel(opp, "Flag", {-42, -22}, {36, 24}, StyleManager::Hex(0xFFFFFF), 3);
    flag->GetComponent<ui::Image>()->preserveAspect = true;
    ui::UIObject* league = Panel(opp, "LeagueBadge", {20, -22}, {108, 30}, StyleManager::Hex(0x24324F), 15);
    Text(league, "Text", {0, 0}, {108, 30}, "LEAGUE", 16, style.leagueColor[0], true);
    controller->leagueBadge = league;
    controller->chatButton = MakeButton(header, "Chat", {188, 0}, {96, 64}, "Chat", false, 20);
    // At {40, 28} with a size of 36 the badge overhangs the chat button's top right corner by 10
    // sideways and 14 upwards.
    ui::UIObject* badge = Panel(controller->chatButton->object(), "ChatBadge", {40, 28}, {36, 36}, style.red, 18);
    controller->chatBadgeNumber = Text(badge, "Number", {0, 0}, {36, 36}, "", 18, style.white, true);
    controller->chatBadge = badge;
    controller->menuButton = MakeButton(header, "Menu", {272, 0}, {64, 64}, "\u2630", false, 30);
    // Astride the header's lower edge while the service cannot be reached.
    OfflineMark::AddTo(header, 0.5f, 0, 0, 0);

    // Headline and waiting button.
    ui::Label* headline = Text(view, "Headline", {0, 0}, {592, 52}, "", 26, palette::text.light, true);
    // A long headline stays on one line, with 16 as the smallest font it may shrink to.
    headline->wrap = false;
    headline->minFontSize = 16;
    headline->object()->rect.anchorMin = headline->object()->rect.anchorMax = {0.5f, 1};
    headline->object()->rect.anchoredPosition = {0, -154};
    {
        auto* c = headline->object()->AddComponent<ColorChanger>();
        c->lightColor = palette::text.light;
        c->darkColor = palette::text.dark;
        c->text = headline;
    }
    controller->headline = headline;
    ui::UIObject* waiting = Panel(view, "WaitingButton", {0, 0}, {300, 64}, palette::surface.light, 32,
                                  Elevation::Level1);
    Scheme(waiting, palette::surface);
    waiting->rect.anchorMin = waiting->rect.anchorMax = {0.5f, 1};
    // A height of 64 around this centre covers 168 to 232 below the top, ending just above the
    // board frame at 238.
    waiting->rect.anchoredPosition = {0, -200};
    // The hourglass runs at the pill's left end, the status text beside it.
    ui::UIObject* glass = ui::UIObject::Create("Glass", waiting);
    glass->rect.anchoredPosition = {-112, 0};
    glass->rect.sizeDelta = {44, 44};
    auto* waitingButton = glass->AddComponent<WaitingButton>();
    // The idle look: the hourglass's four tiles at rest.
    ui::UIObject* standby = ui::UIObject::Create("Standby", glass);
    standby->rect.sizeDelta = {28, 28};
    const ui::Color restColours[] = {style.red, style.blue, style.green, style.yellow};
    // Clockwise from the top left, matching the colours above by index. Squares of 12 centred 7
    // from the middle leave a gap of 2 between them.
    const ui::Vec2 restPlaces[] = {{-7, 7}, {7, 7}, {7, -7}, {-7, -7}};
    for (int i = 0; i < 4; ++i)
        Panel(standby, "Tile" + std::to_string(i), restPlaces[i], {12, 12}, restColours[i], 3);
    waitingButton->standbyObj = standby;
    waitingButton->waitingText = Text(waiting, "Text", {30, 0}, {210, 40}, "", 18, palette::secondaryText.light, true);
    {
        auto* c = waitingButton->waitingText->object()->AddComponent<ColorChanger>();
        c->lightColor = palette::secondaryText.light;
        c->darkColor = palette::secondaryText.dark;
        // A label's ColorChanger is given the label itself, besides the two colours.
        c->text = waitingButton->waitingText;
    }
    controller->waitingButton = waitingButton;

    // Why a lay was refused: a red band over the status pill while the refused tiles are marked.
    ui::UIObject* hint = Panel(view, "LayHint", {0, 0}, {592, 52}, StyleManager::Hex(0xFCE9EA), 16);
    hint->rect.anchorMin = hint->rect.anchorMax = {0.5f, 1};
    hint->rect.anchoredPosition = {0, -200};
    controller->layHint = Text(hint, "Text", {0, 0}, {560, 52}, "", 20, style.red, true);
    controller->layHint->wrap = false;
    controller->layHint->minFontSize = 14;
    hint->SetActive(false);

    // The board (a frame of extra dark around 225 fields) and the rack below it.
    ui::UIObject* frame = Panel(view, "BoardFrame", {0, 0}, {632, 632}, style.boardExtraDark, 10, Elevation::Level2);
    frame->rect.anchorMin = frame->rect.anchorMax = {0.5f, 1};
    frame->rect.pivot = {0.5f, 1};
    frame->rect.anchoredPosition = {0, -238};
    ui::UIObject* allBoard = ui::UIObject::Create("Board", frame);
    // Leaves a rim of 6 on each side of the 632 frame. BoardManager derives the size of the cells
    // from this width, so changing it resizes the fields too.
    allBoard->rect.sizeDelta = {620, 620};
    controller->allBoard = allBoard;
    ui::UIObject* boardGrid = Stretch(allBoard->AddChild("Grid"));
    auto* grid = boardGrid->AddComponent<ui::GridLayoutGroup>();
    // LayOutBoardFields subtracts this same gap of 2 from each cell. If the two differ, the fields
    // no longer fill the board exactly.
    grid->spacing = {2, 2};
    grid->padding = {1, 1, 1, 1};
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    // Must agree with the board's column count and with the 15 that LayOutBoardFields divides by,
    // or places would no longer line up with rows.
    grid->constraintCount = 15;
    controller->boardGridHolder = boardGrid;

    ui::UIObject* rack = ui::UIObject::Create("Rack", allBoard);
    rack->rect.anchorMin = {0, 0};
    rack->rect.anchorMax = {1, 0};
    rack->rect.pivot = {0.5f, 1};
    // Room for two rows of 60 with a gap of 2 and a padding of 1 above and below: 124. Across, ten
    // cells of 60, nine gaps and the padding give the board's 620.
    rack->rect.sizeDelta = {0, 124};
    // The top edge hangs 16 below the board's lower edge, and as a child of the board the rack
    // moves along with it.
    rack->rect.anchoredPosition = {0, -16};
    controller->inventoryContainer = rack;
    ui::UIObject* tray = Stretch(rack->AddChild("Tray"));
    // Reaches 6 beyond the rack on each side. Its top then lies 10 below the board, 4 clear of the
    // frame's rim.
    tray->rect.sizeDelta = {12, 12};
    auto* trayImage = tray->AddComponent<ui::Image>();
    trayImage->color = StyleManager::Hex(0xCDBD9C);
    trayImage->cornerRadius = 20;
    trayImage->raycastTarget = false;
    AddShadow(tray, Elevation::Level2);
    {
        auto* c = tray->AddComponent<ColorChanger>();
        c->lightColor = StyleManager::Hex(0xCDBD9C);
        c->darkColor = StyleManager::Hex(0x3A4152);
        c->image = trayImage;
    }
    // Added after the tray so that the rack's fields are drawn on top of it.
    ui::UIObject* rackGrid = Stretch(rack->AddChild("Grid"));
    auto* rgrid = rackGrid->AddComponent<ui::GridLayoutGroup>();
    rgrid->spacing = {2, 2};
    rgrid->padding = {1, 1, 1, 1};
    rgrid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    // The same row length as kRackRowLength in the rack sort, which starts its bottom row at place
    // 10.
    rgrid->constraintCount = 10;
    controller->inventoryGridHolder = rackGrid;

    // The action buttons below the rack.
    ui::UIObject* actions = ui::UIObject::Create("Actions", view);
    actions->rect.anchorMin = actions->rect.anchorMax = {0.5f, 0};
    actions->rect.anchoredPosition = {0, 72};
    actions->rect.sizeDelta = {592, 88};
    // The centres and widths in this row leave gaps of 16: Clear covers -296 to -116, Sort -100 to
    // 80, and the last place 96 to 296.
    controller->clearButton = MakeButton(actions, "Clear", {-206, 0}, {180, 88}, "\u21BA", false, 34);
    controller->autoSortButton = MakeButton(actions, "Sort", {-10, 0}, {180, 88}, "\u21C5", false, 34);
    controller->passButton = KeyedButton(actions, "Pass", {196, 0}, {200, 88}, "pass", true);
    // Shares place and size with the pass button. Both start hidden, and whoever shows one has to
    // hide the other.
    controller->playButton = KeyedButton(actions, "Play", {196, 0}, {200, 88}, "play", true);
    for (ui::Button* b : {controller->passButton, controller->playButton}) {
        b->object()->rect.localScale = {1, 1};
        auto* t = b->object()->AddComponent<Tweens>();
        t->fade = true;
        t->scale = true;
        t->scaleStart = {0.8f, 0.8f};
        t->scaleEnd = {1, 1};
        b->object()->SetActive(false);
    }

    // The swap panel: a dimmer, the layer the rack is lifted to, the explanation.
    ui::UIObject* dimmer = Backdrop(view, "SwapDimmer", ui::Color{0, 0, 0, 0.55f});
    auto* dimTween = dimmer->AddComponent<Tweens>();
    dimTween->fade = true;
    dimmer->SetActive(false);
    controller->swapDimmer = dimmer;
    // Created after the dimmer, so a rack lifted into this layer shows above the darkened screen,
    // and the info panel that follows lies above both.
    ui::UIObject* swapLayer = Stretch(ui::UIObject::Create("SwapCanvas", view));
    controller->swappCanvas = swapLayer;
    ui::UIObject* info = Panel(view, "SwapInfo", {0, 0}, {560, 150}, palette::surface.light, 32, Elevation::Level3);
    Scheme(info, palette::surface);
    info->rect.anchorMin = info->rect.anchorMax = {0.5f, 1};
    info->rect.anchoredPosition = {0, -320};
    controller->swapsCounter = Text(info, "Counter", {0, 34}, {480, 44}, "", 32, palette::text.light, true);
    {
        auto* c = controller->swapsCounter->object()->AddComponent<ColorChanger>();
        c->lightColor = palette::text.light;
        c->darkColor = palette::text.dark;
        c->text = controller->swapsCounter;
    }
    controller->swapsCounter->minFontSize = 18;
    controller->swapsCounter->object()->rect.sizeDelta = {500, 44};
    // Confirms the exchange of the chosen tiles; the label is set when the panel opens. Cancel
    // ends the exchange without swapping (as Escape does).
    ui::Button* confirm = MakeButton(info, "Confirm", {128, -30}, {232, 64}, "", true, 22);
    // The manager is looked up at the press and not at build time, so the button does nothing
    // while there is no GameManager.
    confirm->onClick.AddListener([] {
        if (GameManager::instance) GameManager::instance->DoSwap();
    });
    ui::Button* cancel = MakeButton(info, "Cancel", {-128, -30}, {232, 64}, "", false, 22);
    if (ui::UIObject* label = cancel->object()->FindChild("Label")) TranslateText::AddTo(label, "cancel");
    cancel->onClick.AddListener([controller] { controller->ShowSwapInfo(false); });
    auto* infoTween = info->AddComponent<Tweens>();
    infoTween->fade = true;
    info->SetActive(false);
    controller->swapInfoPanel = info;

    // Layers the tiles fly in and the drawn tile starts from.
    ui::UIObject* flying = Stretch(ui::UIObject::Create("TileAnimator", view));
    ui::UIObject* pass = ui::UIObject::Create("PassContainer", rack);
    pass->rect.anchorMin = pass->rect.anchorMax = {0.5f, 1};
    // A point without size at the middle of the rack's top edge, used only as a position.
    pass->rect.sizeDelta = {0, 0};

    // Hands BoardManager the objects its methods depend on: boardContainer gives the cell size,
    // tileAnimatorHolder carries tiles during a sort, and sortButton is blocked meanwhile. One
    // flying layer serves as both tileAnimatorHolder and userTileHolder.
    if (BoardManager* bm = BoardManager::instance) {
        bm->boardContainer = allBoard;
        bm->inventoryContainer = rack;
        bm->tileAnimatorHolder = flying;
        bm->userTileHolder = flying;
        bm->passContainer = pass;
        bm->sortButton = controller->autoSortButton;
    }

    // The win effects' layer with the confetti.
    ui::UIObject* pop = Stretch(ui::UIObject::Create("PopCanvas", canvas));
    // The layer hangs under the canvas and not under the view, with a canvas and sorting order of
    // its own, so hiding the view does not hide the effects.
    auto* popCanvas = pop->AddComponent<ui::Canvas>();
    popCanvas->sortingOrder = 80;
    auto* popGroup = pop->AddComponent<ui::CanvasGroup>();
    // Keeps the game usable while confetti falls over it.
    popGroup->blocksRaycasts = false;
    ui::UIObject* confetti = Stretch(pop->AddChild("Confetti"));
    confetti->AddComponent<ConfettiFall>();
    const ui::Color colours[] = {style.red, style.blue, style.yellow, style.green};
    // Each third piece is a 16 by 16 square whose radius of 8 makes it a disc; the others are
    // strips of 12 by 22. Colours repeat every four pieces, so shapes and colours mix. The
    // position given here is replaced by ConfettiFall when it is enabled.
    for (int k = 0; k < 64; ++k) {
        ui::UIObject* piece = Panel(confetti, "Piece" + std::to_string(k), {0, 700}, k % 3 ? ui::Vec2{12, 22} : ui::Vec2{16, 16},
                                    colours[k % 4], k % 3 ? 2.0f : 8.0f);
        piece->rect.localRotation = static_cast<float>((k * 37) % 180);
    }
    // Hidden until wanted, since switching it on is what starts the fall.
    confetti->SetActive(false);
    if (GameManager* gm = GameManager::instance) {
        gm->popCanvas = popCanvas;
        gm->activeConfetti = confetti;
    }

    // The turn-taken popup's content: its one button ("play") replays the opponent's move.
    if (PopupManager* popups = PopupManager::instance; popups && popups->turnTakenPop) {
        ui::UIObject* pop = popups->turnTakenPop;
        auto* content = pop->AddComponent<TurnTakenPopComponent>();
        content->data = pop;
        if (ui::UIObject* text = pop->FindDescendant("Content")) content->contentTxt = text->GetComponent<ui::Label>();
        // Text and button are looked up by name, and each is wired only if it is found.
        ui::UIObject* row = pop->FindDescendant("Buttons1");
        if (auto* play = row ? row->GetComponentInChildren<ui::Button>(true) : nullptr) {
            play->onClick.AddListener([content] {
                // The replay starts only while the popup being shown is the turn-taken one; a
                // press made under another popup type is ignored by this listener.
                if (PopupManager::instance && PopupManager::instance->CurrentData() &&
                    PopupManager::instance->CurrentData()->type == PopupTypes::TURNTAKEN) {
                    content->LetsPlay();
                }
            });
        }
    }

    // What the buttons do.
    controller->playButton->onClick.AddListener([] {
        if (GameManager::instance) GameManager::instance->TakeTurn(true);
    });
    BuildPassSwapMenu(view, controller);
    // Built under the MenusManager's object, outside this view. Without that manager there is no
    // game menu, and the header's menu button gets no listener here.
    if (MenusManager::instance) BuildGameMenu(MenusManager::instance->object(), controller);
    controller->clearButton->onClick.AddListener([controller] { controller->ResetBoard(); });
    controller->autoSortButton->onClick.AddListener([] {
        if (BoardManager::instance) BoardManager::instance->ReArrangeTiles();
    });
    controller->homeButton->onClick.AddListener([] {
        if (ViewsManager::instance) ViewsManager::instance->BackView();
    });
    return controller;
}

}  // namespace scene
