/*
 * Runs the how-to-play overlay: a board built in code, nine slides of demonstration tiles, and a
 * welcome panel before and after them for a new player. OnEnable resets everything and builds the
 * grid 0.1 s later; Slide then shows one text and board, and GotoNextSlide clears it and schedules
 * the next through After. The slides share boardTiles (the tile texts), placedTiles (the tile
 * objects, in laying order) and tweenDelay (the running stagger), so tiles must be laid before the
 * looping animations start. closing_ blocks further navigation from CloseHowTo until the next
 * OnEnable.
 */
#include "client/tutorial/HowToPlayController.h"

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/CreatePlayerHandler.h"
#include "client/backend/DataManager.h"
#include "client/tutorial/DemoTile.h"
#include "client/shell/AppManager.h"
#include "client/shell/StyleManager.h"
#include "client/shell/TextOf.h"
#include "client/shell/Tweens.h"
#include "client/text/TextTemplates.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Easing.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Templates.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIObject.h"

#include <cmath>
#include <sstream>


namespace {

// One tile text taken apart: "22,1,3,1" is field 22, colour 1, number 3, id 1. Number 0 marks a
// joker. An empty text leaves place at -1, which PlaceTile turns away.
struct TileParts {
    int place = -1;
    int colour = 0;
    int number = 0;
    int id = 0;
};

TileParts Split(const std::string& text) {
    TileParts t;
    std::stringstream in(text);
    std::string part;
    int index = 0;
    while (std::getline(in, part, ',')) {
        // An empty part between commas counts as 0, and so does text that atoi cannot read; parts
        // after the fourth are ignored.
        const int value = part.empty() ? 0 : std::atoi(part.c_str());
        if (index == 0) t.place = value;
        if (index == 1) t.colour = value;
        if (index == 2) t.number = value;
        if (index == 3) t.id = value;
        ++index;
    }
    return t;
}

// The search goes on behind the inserted text, so a replacement that contains `what` is not
// replaced again. `what` must not be empty, as an empty search matches at every position and the
// loop would not end.
void Replace(std::string& text, std::string_view what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// The text key and two waits in seconds, both counted from the start of the slide. Slide 1 lays
// its tiles after 0.5 s and frees the buttons after 2 s; a layOutAfter of 0 lays the tiles within
// the call to Slide itself.
struct SlideSpec {
    const char* key;
    float layOutAfter;
    float buttonsAfter;
};
// Slide n is kSlides[n - 1].
constexpr SlideSpec kSlides[] = {{"how_to_1", 0.5f, 2}, {"how_to_3", 0, 1}, {"how_to_5", 0, 1},
                                 {"how_to_6", 0, 1},   {"how_to_7", 0, 1},  {"how_to_8", 0, 1},
                                 {"how_to_10", 0, 3},  {"how_to_11", 0, 1}, {"how_to_12", 0, 1}};

DemoTile* TileOf(ui::UIObject* o) { return o ? o->GetComponent<DemoTile>() : nullptr; }

}  // namespace

HowToPlayController::HowToPlayController() : SingleInstance(this) {
    UseShippedBoards();
    // A new player's data made: the overlay that AppManager opens 3 s later is the welcome.
    createdToken_ = CreatePlayerHandler::onCreated.Subscribe([this] { isWelcome = true; });
}

HowToPlayController::~HowToPlayController() {
    // The listener holds `this`, so it has to be gone before the object is.
    CreatePlayerHandler::onCreated.Unsubscribe(createdToken_);
}

const char* HowToPlayController::SlideTextKey(int slide) {
    return slide >= 1 && slide <= 9 ? kSlides[slide - 1].key : "";
}

// The boards teach, in order: what a move is (a run crossing a set), runs (up and down), sets,
// the three faults (too short, a colour twice, a gap), laying onto the board (the red 7 ends a
// run and completes a set, in either of two places), a broken line and what to do instead
// (pass or exchange), and the joker exchanged for the green 11 it stands for.
void HowToPlayController::UseShippedBoards() {
    // The first number is an index into boardFields. The lists rely on a board seven fields wide:
    // 17, 24 and 31 lie under one another and make the set of 5s, while 22, 23 and 24 lie side by
    // side as the run 3, 4, 5. Another width would tear the columns apart.
    slide1tiles = {"22,1,3,1", "23,1,4,2", "24,1,5,3", "17,0,5,4", "31,3,5,5"};
    slide2tiles = {"15,0,4,1", "16,0,5,2", "17,0,6,3", "31,1,9,4", "32,1,8,5", "33,1,7,6"};
    slide3tiles = {"22,0,7,1", "23,1,7,2", "24,3,7,3", "36,0,10,4", "37,1,10,5", "38,2,10,6", "39,3,10,7"};
    slide4tiles = {"23,0,8,1", "24,0,9,2"};
    slide5tiles = {"22,0,7,1", "23,1,7,2", "24,0,7,3"};
    slide6tiles = {"22,2,3,1", "23,2,4,2", "24,2,6,3"};
    // The sixth tile (the red 7) glides between field 18 (ending the red run 4, 5, 6 and heading
    // the column of 7s) and field 33 (closing the row of 7s); the board is sound in both.
    slide7tiles = {"15,0,4,1", "16,0,5,2", "17,0,6,3", "25,1,7,4", "32,2,7,5",
                   "33,0,7,6", "39,3,7,7", "30,1,7,8", "31,3,7,9"};
    slide8tiles = {"22,3,2,1", "23,3,3,2", "24,3,4,3", "25,1,5,4"};
    // The fourth tile is the joker on field 42, standing for the green 11 of 11, 10, 9, 8.
    slide9tiles = {"43,3,10,1", "44,3,9,2", "45,3,8,3", "42,4,0,4"};
}

const std::vector<std::string>& HowToPlayController::SlideTiles(int n) const {
    const std::vector<std::string>* all[] = {&slide1tiles, &slide2tiles, &slide3tiles, &slide4tiles, &slide5tiles,
                                             &slide6tiles, &slide7tiles, &slide8tiles, &slide9tiles};
    // The result is a reference, so a slide number outside 1..9 needs an empty list that outlives
    // the call.
    static const std::vector<std::string> none;
    return n >= 1 && n <= 9 ? *all[n - 1] : none;
}

// The order is the colour code used in the tile texts: 0 red, 1 blue, 2 yellow, 3 green, 4 white
// (the joker's). Colours that are already filled in are kept.
void HowToPlayController::Awake() {
    if (!tileColors.empty()) return;
    if (const StyleManager* s = StyleManager::instance)
        tileColors = {s->red, s->blue, s->yellow, s->green, s->white};
    else
        tileColors = {StyleManager::Hex(0xE5484D), StyleManager::Hex(0x3E7BFA), StyleManager::Hex(0xF2B43A),
                      StyleManager::Hex(0x2FA66A), StyleManager::Hex(0xFFFFFF)};
}

// Brings the overlay back to its starting state, whatever slide it was left on. Through this class
// objectState is set to the side an animation starts from: CLOSED before something appears, OPEN
// before it leaves.
void HowToPlayController::OnEnable() {
    closing_ = false;
    if (welcomeTween) {
        ui::UIObject* panel = welcomeTween->thisObject ? welcomeTween->thisObject : welcomeTween->object();
        if (isWelcome) {
            std::string intro = TextOf("new_intro");
            Replace(intro, text::kHowTo, TextOf("how_to_play"));
            Replace(intro, text::kFindMe, TextOf("find_me_game"));
            if (introTxt) introTxt->text = intro;
            if (auto* group = panel->GetComponent<ui::CanvasGroup>()) group->alpha = 1;
            welcomeTween->objectState = Tweens::AniState::OPEN;
            panel->SetActive(true);
        } else {
            welcomeTween->objectState = Tweens::AniState::CLOSED;
            panel->SetActive(false);
        }
    }
    if (boardGridHolder) {
        if (auto* group = boardGridHolder->GetComponent<ui::CanvasGroup>()) group->alpha = 1;
        if (auto* tween = boardGridHolder->GetComponent<Tweens>()) tween->objectState = Tweens::AniState::OPEN;
        boardGridHolder->SetActive(true);
        for (ui::UIObject* child : boardGridHolder->Children()) ui::UIObject::Destroy(child);
    }
    // Both lists hold plain pointers to the objects just destroyed, so they are emptied before
    // anything can index them.
    boardFields.clear();
    placedTiles.clear();
    if (flightLayer)
        for (ui::UIObject* child : flightLayer->Children()) ui::UIObject::Destroy(child);
    for (Tweens* marker : {errorTween, errorFrame}) {
        if (!marker) continue;
        marker->objectState = Tweens::AniState::CLOSED;
        marker->object()->SetActive(false);
    }
    if (howToText) {
        if (auto* tween = howToText->object()->GetComponent<Tweens>()) tween->objectState = Tweens::AniState::CLOSED;
        if (auto* group = howToText->object()->GetComponent<ui::CanvasGroup>()) group->alpha = 0;
    }
    if (progressText) progressText->text = "";
    // 0 means no slide yet; GotoNextSlide has no case for it and schedules nothing.
    slideNumber = 0;
    ui::Invoke(object(), 0.1, [this] { CreateBoardGrid(); });
}

void HowToPlayController::OnDisable() {
    // The loops and the pending steps stop with the object; the board is built afresh next time.
    loop_ = {};
    buttons_ = {};
}

// Creates the fields row by row from the top left and appends them in that order, which makes a
// field's number its index in boardFields. PlaceTile, FieldCentre and the flights all depend on
// this.
void HowToPlayController::CreateBoardGrid() {
    const float width = allBoard ? allBoard->Size().x : 420;
    // Each field gives up 2 units as the gap to its neighbour, so the pitch is exactly width /
    // columns. A width of 420 with seven columns gives fields of 58 at a pitch of 60.
    boardGridSize = width / static_cast<float>(columns) - 2;
    const float pitch = boardGridSize + 2;
    const StyleManager* style = StyleManager::instance;
    for (int i = 0; i < rows * columns; ++i) {
        ui::UIObject* field = ui::Templates::Has(fieldTemplate)
                                  ? ui::Templates::Instantiate(fieldTemplate, boardGridHolder, "Board" + std::to_string(i))
                                  : ui::UIObject::Create("Board" + std::to_string(i), boardGridHolder);
        const int row = i / columns;
        const int column = i % columns;
        field->rect.localScale = {1, 1};
        field->rect.sizeDelta = {boardGridSize, boardGridSize};
        // Positions are centres measured from the middle of the board, with y falling row by row.
        // At width 420 and seven columns, field 22 is row 3, column 1: x = -210 + 1.5 * 60 = -120
        // and y = 210 - 3.5 * 60 = 0.
        field->rect.anchoredPosition = {-width / 2 + (static_cast<float>(column) + 0.5f) * pitch,
                                        width / 2 - (static_cast<float>(row) + 0.5f) * pitch};
        auto* image = field->GetComponent<ui::Image>();
        if (!image) image = field->AddComponent<ui::Image>();
        const bool light = (row + column) % 2 == 0;
        image->color = style ? (light ? style->boardLight : style->boardDark)
                             : (light ? StyleManager::Hex(0xF1E8D5) : StyleManager::Hex(0xE1D3B6));
        image->raycastTarget = false;
        boardFields.push_back(field);
    }
    DeActivateButtons();
    // A new player stays on the welcome panel until GotoLearn; the others start with slide 1 at
    // once. The fields must exist by now, because PlaceTile drops tiles whose field is missing.
    if (!isWelcome) Slide(1);
}

// isWelcome stays true here, and that is how Slide_10 later knows to bring the welcome panel back.
void HowToPlayController::GotoLearn() {
    if (closing_) return;
    if (welcomeTween) welcomeTween->AnimationStart();
    Slide(1);
}

// Sends the request and closes the overlay without waiting for an answer. CloseHowTo sets
// closing_, so a second call sends no second request. With no user loaded the playerId goes out as
// an empty string.
void HowToPlayController::FindGame() {
    if (closing_) return;
    const DataManager* data = DataManager::instance;
    const std::string me = data && data->thisUser ? data->thisUser->userId : std::string();
    BrainCloudInterface::CallCloudScript("read/getRandomGame", CloudScriptData{{"playerId", me}});
    CloseHowTo();
}

void HowToPlayController::RequestRandomGame() { FindGame(); }

void HowToPlayController::CloseHowTo() {
    if (closing_) return;
    closing_ = true;
    // The next opening starts directly with slide 1, unless onCreated has set the flag again by
    // then.
    isWelcome = false;
    DeActivateButtons();
    StopRoutine(loop_);
    if (AppManager::instance) AppManager::instance->CloseHowTo(0.5f);
}

// Shows slide n, and ignores numbers outside 1..9. The board is copied and laid first, then the
// slide's marker or loop is started, and last the timer that frees the buttons.
void HowToPlayController::Slide(int n) {
    if (n < 1 || n > 9) return;
    const SlideSpec& slide = kSlides[n - 1];
    boardTiles = SlideTiles(n);
    slideNumber = n;
    if (n > 1) tweenDelay = 0.25f;
    if (howToText) {
        howToText->text = TextOf(slide.key);
        // The longest texts (a broken line with pass and exchange) take a size smaller.
        howToText->fontSize = howToText->text.size() > 300 ? 23.0f : 26.0f;
        if (auto* tween = howToText->object()->GetComponent<Tweens>()) {
            tween->objectState = Tweens::AniState::CLOSED;
            tween->AnimationStart();
        }
    }
    if (progressText) progressText->text = std::to_string(n) + " / 9";
    if (slide.layOutAfter > 0)
        StartRoutine(LayOutAfter(slide.layOutAfter));
    else
        SetAllBoardTiles();
    // Slides 4 to 6 show the three faults with one shared marker: it is moved and sized for this
    // slide now and appears 1 s later.
    if (n >= 4 && n <= 6) {
        PlaceErrorMarker(n == 4 ? slide4marker : n == 5 ? slide5marker : slide6marker);
        StartRoutine(ErrorAnimation(1));
    }
    // The two endless animations keep their handle in loop_, since GotoNextSlide and CloseHowTo
    // have to stop them. Slides 7 and 9 lay their tiles without a wait, so placedTiles is filled
    // before either loop starts.
    if (n == 7) loop_ = StartRoutine(move_7());
    if (n == 8) StartRoutine(ErrorFrame(1));
    if (n == 9) loop_ = StartRoutine(SwapJoker());
    ActivateButtons(slide.buttonsAfter);
}

engine::Routine HowToPlayController::LayOutAfter(float delay) {
    co_await engine::Wait(delay);
    SetAllBoardTiles();
}

// Lays the tiles one after another and leaves in tweenDelay the wait that the flights of slides 7
// and 9 use. With four tiles the delays run 0.025, 0.05, 0.075 and 0.1; the counter then stands at
// 0.125, and times 4 that gives 0.5 s. Nine tiles give 0.25 * 9 = 2.25 s.
void HowToPlayController::SetAllBoardTiles() {
    tweenDelay = 0.025f;
    const float count = static_cast<float>(boardTiles.size());
    tweenDelay2 = count * 0.025f;
    for (const std::string& tile : boardTiles) PlaceTile(tile, false);
    tweenDelay = tweenDelay * count;
}

// Builds one tile on its field and fades it in after the current tweenDelay. A text whose field is
// not on the board is skipped and adds nothing to placedTiles.
void HowToPlayController::PlaceTile(const std::string& thisTile, bool /*isInventory*/) {
    const TileParts t = Split(thisTile);
    if (t.place < 0 || t.place >= static_cast<int>(boardFields.size())) return;
    ui::UIObject* field = boardFields[t.place];
    ui::UIObject* o = ui::Templates::Has(tileTemplate) ? ui::Templates::Instantiate(tileTemplate, field, "Tile")
                                                       : ui::UIObject::Create("Tile", field);
    o->SetActive(false);
    o->rect.anchorMin = o->rect.anchorMax = {0.5f, 0.5f};
    o->rect.pivot = {0.5f, 0.5f};
    o->rect.anchoredPosition = {0, 0};
    o->rect.localScale = {1, 1};
    o->rect.sizeDelta = {46.7f, 46.7f};
    auto* tile = o->GetComponent<DemoTile>();
    if (!tile) tile = o->AddComponent<DemoTile>();
    // A colour code outside tileColors is drawn in black.
    const ui::Color ink = t.colour >= 0 && t.colour < static_cast<int>(tileColors.size()) ? tileColors[t.colour]
                                                                                            : ui::Color::Black();
    if (tile->tileTextNumber) {
        tile->tileTextNumber->text = t.number == 0 ? "" : std::to_string(t.number);
        tile->tileTextNumber->color = ink;
    }
    // Codes 0 to 3 each get a shape as well as a colour, so the colours can be told apart without
    // seeing them. The joker has code 4 and number 0, so its mark is emptied and hidden.
    if (ui::UIObject* mark = o->FindChild("Mark")) {
        static const char* kMarks[] = {"\u25CF", "\u25A0", "\u25B2", "\u25C6"};
        if (auto* label = mark->GetComponent<ui::Label>()) {
            label->text = t.colour >= 0 && t.colour < 4 ? kMarks[t.colour] : "";
            label->color = ink;
        }
        mark->SetActive(t.number != 0);
    }
    if (tile->oNumber) tile->oNumber->SetActive(t.number != 0);
    if (tile->oJoker) tile->oJoker->SetActive(t.number == 0);
    tile->tileNumber = t.number;
    tile->tileColor = t.colour;
    tile->invNumber = t.place;
    tile->tileId = t.id;
    if (t.number == 0) {
        tile->isJoker = true;
        tile->jokerColor = {true, true, true, true};
        tile->locked = true;
    }
    // Laying order matters: move_7 takes the tile at index 5 and SwapJoker the one at index 3.
    placedTiles.push_back(o);
    // Demonstration tiles take no touches.
    auto* group = o->GetComponent<ui::CanvasGroup>();
    if (!group) group = o->AddComponent<ui::CanvasGroup>();
    group->blocksRaycasts = false;
    auto* tween = o->GetComponent<Tweens>();
    if (!tween) {
        tween = o->AddComponent<Tweens>();
        tween->speed = 0.2f;
    }
    // Start state and delay have to be in place before AnimationStart is called.
    tween->fade = true;
    tween->objectState = Tweens::AniState::CLOSED;
    tween->delay = tweenDelay;
    tween->AnimationStart();
    // Moves the stagger on, so the next tile follows 0.025 s later. SwapJoker has to restore the
    // value because of this.
    tweenDelay += 0.025f;
    tile->onTable = true;
    tile->isInactive = true;
    o->SetActive(true);
}

// Fades a tile out and destroys it after a delay. The new name takes it out of DisableAllTiles and
// TileOnField, which look for children called "Tile" while this one still exists.
void HowToPlayController::RemoveTile(ui::UIObject* tileObj) {
    if (!ui::UIObject::Alive(tileObj)) return;
    if (auto* tween = tileObj->GetComponent<Tweens>()) {
        tween->fade = true;
        tween->objectState = Tweens::AniState::OPEN;
        tween->endState = Tweens::AniEnd::NOTHING;
        tween->delay = tweenDelay;
        tween->AnimationStart();
    }
    tweenDelay += 0.025f;
    // Off its field at once, so the next slide's board never counts it.
    tileObj->SetName("RemovedTile");
    ui::UIObject::Destroy(tileObj, tweenDelay);
}

// Clears the board for the next slide, starting the stagger again from 0. placedTiles is emptied
// first because its tiles are about to be destroyed. Tiles that have flown are children of
// flightLayer and no longer of a field, so that layer is swept separately.
void HowToPlayController::DisableAllTiles() {
    tweenDelay = 0;
    tweenDelay2 = static_cast<float>(boardTiles.size()) * 0.025f;
    placedTiles.clear();
    // Every tile of every field: during the joker's exchange two lie on one field for a frame.
    for (ui::UIObject* field : boardFields)
        for (ui::UIObject* child : field->Children())
            if (child->name() == "Tile") RemoveTile(child);
    if (flightLayer)
        for (ui::UIObject* child : flightLayer->Children()) RemoveTile(child);
}

void HowToPlayController::ActivateButtons(float delay) {
    // A timer still pending is dropped, so that only the latest delay decides when the buttons
    // come back.
    StopRoutine(buttons_);
    buttons_ = StartRoutine(ButtonsAfter(delay));
}

engine::Routine HowToPlayController::ButtonsAfter(float delay) {
    co_await engine::Wait(delay);
    // The overlay may have begun to close during the wait; the buttons then stay off.
    if (closing_) co_return;
    if (closeBtn) closeBtn->interactable = true;
    if (nextBtn) nextBtn->interactable = true;
}

// Disabling nextBtn also closes GotoNextSlide, which tests the same flag, until ActivateButtons
// has run its time.
void HowToPlayController::DeActivateButtons() {
    StopRoutine(buttons_);
    buttons_ = {};
    if (closeBtn) closeBtn->interactable = false;
    if (nextBtn) nextBtn->interactable = false;
}

// Leaves the current slide: tiles, buttons and text go now, and After opens the next slide when
// they have had time to leave. The guard must come before DeActivateButtons, which clears the flag
// it reads; a second call during the change therefore ends here.
void HowToPlayController::GotoNextSlide() {
    if (closing_ || (nextBtn && !nextBtn->interactable)) return;
    DisableAllTiles();
    DeActivateButtons();
    if (howToText)
        if (auto* tween = howToText->object()->GetComponent<Tweens>())
            if (tween->objectState == Tweens::AniState::OPEN) tween->AnimationStart();
    switch (slideNumber) {
        case 1:
            StartRoutine(After(1, 2));
            break;
        case 2:
        case 3:
            StartRoutine(After(0.5f, slideNumber + 1));
            break;
        case 4:
        case 5:
        case 6:
            // The marker is open by now, so the same routine that showed it sends it away. From
            // slide 4 to 5 it starts to leave at once, is moved at 0.5 s when Slide(5) runs, and
            // appears again at 1.5 s.
            StartRoutine(ErrorAnimation(0));
            StartRoutine(After(0.5f, slideNumber + 1));
            break;
        case 7:
            StopRoutine(loop_);
            StartRoutine(After(0.5f, 8));
            break;
        case 8:
            StartRoutine(ErrorFrame(0));
            StartRoutine(After(0.5f, 9));
            break;
        case 9:
            StopRoutine(loop_);
            // 10 is not a slide with a board; After sends it to Slide_10.
            StartRoutine(After(0.5f, 10));
            break;
        default:
            break;
    }
}

engine::Routine HowToPlayController::After(float delay, int nextSlide) {
    co_await engine::Wait(delay);
    if (nextSlide == 10)
        Slide_10();
    else
        Slide(nextSlide);
}

// The end of the tour. For a returning player the overlay closes; a new player gets the welcome
// panel again, with the text OnEnable put there. slideNumber 10 has no case in GotoNextSlide, so
// nothing follows it.
void HowToPlayController::Slide_10() {
    if (!isWelcome) {
        CloseHowTo();
        return;
    }
    slideNumber = 10;
    if (progressText) progressText->text = "";
    if (welcomeTween) {
        ui::UIObject* panel = welcomeTween->thisObject ? welcomeTween->thisObject : welcomeTween->object();
        welcomeTween->objectState = Tweens::AniState::CLOSED;
        welcomeTween->AnimationStart();
        panel->SetActive(true);
    }
}

// Lays one rectangle over all fields between two ends in a row or column. `from` must not be
// greater than `to`, since only the lower bound of one and the upper bound of the other are
// tested.
void HowToPlayController::PlaceErrorMarker(const MarkerSpan& span) {
    if (!errorTween || span.from < 0 || span.to >= static_cast<int>(boardFields.size())) return;
    ui::UIObject* marker = errorTween->object();
    const ui::Vec2 a = FieldCentre(span.from);
    const ui::Vec2 b = FieldCentre(span.to);
    // The centres are half a field short at each end, so one field size is added, plus 4 units of
    // margin per side. For 22 to 24 with fields of 58 and a pitch of 60 the marker is 120 + 66 =
    // 186 wide and 66 high.
    const float pad = boardGridSize + 8;
    marker->rect.anchoredPosition = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    marker->rect.sizeDelta = {std::abs(a.x - b.x) + pad, std::abs(a.y - b.y) + pad};
}

ui::Vec2 HowToPlayController::FieldCentre(int field) const {
    if (field < 0 || field >= static_cast<int>(boardFields.size())) return {0, 0};
    return boardFields[field]->rect.anchoredPosition;
}

// Serves both directions: a closed marker is activated and shown, an open one is sent away. The
// state is read after the wait, so it is the state at that moment that counts.
engine::Routine HowToPlayController::ErrorAnimation(float delay) {
    co_await engine::Wait(delay);
    if (!errorTween) co_return;
    const bool wasClosed = errorTween->objectState == Tweens::AniState::CLOSED;
    if (wasClosed) errorTween->object()->SetActive(true);
    errorTween->AnimationStart();
}

engine::Routine HowToPlayController::ErrorFrame(float delay) {
    co_await engine::Wait(delay);
    if (!errorFrame) co_return;
    const bool wasClosed = errorFrame->objectState == Tweens::AniState::CLOSED;
    if (wasClosed) errorFrame->object()->SetActive(true);
    errorFrame->AnimationStart();
}

// Sends a tile to a field as a picture only: it becomes a child of flightLayer, so its old field
// no longer holds it and TileOnField does not find it on the new one. The flight takes 0.4 s after
// the delay.
void HowToPlayController::LetsMoveTile(ui::UIObject* tile, int field, float delay) {
    if (!ui::UIObject::Alive(tile) || field < 0 || field >= static_cast<int>(boardFields.size())) return;
    if (flightLayer) tile->SetParent(flightLayer, true);
    if (auto* group = tile->GetComponent<ui::CanvasGroup>()) group->blocksRaycasts = false;
    ui::Tween::Move(tile, boardFields[field]->WorldPosition(), 0.4f).SetEase(ui::Ease::InOutQuad).SetDelay(delay);
}

// Loops until loop_ is stopped. The size is tested after each wait because the list may have been
// emptied meanwhile. With nine tiles tweenDelay is 2.25 s, so the calls at 1, 3 and 4 s start
// flights at 3.25, 5.25 and 6.25 s: to field 18, to 33, and to 18 again.
engine::Routine HowToPlayController::move_7() {
    while (true) {
        co_await engine::Wait(1);
        if (placedTiles.size() > 5) LetsMoveTile(placedTiles[5], 18, tweenDelay);
        co_await engine::Wait(2);
        if (placedTiles.size() > 5) LetsMoveTile(placedTiles[5], 33, tweenDelay);
    }
}

// Every round starts from the slide's board: the green 11 goes onto the joker's field, the
// joker flies out, and after the pause the green 11 is taken away again and the joker laid back,
// so the fourth tile is the joker in every round and the flight delay stays the slide's.
engine::Routine HowToPlayController::SwapJoker() {
    // Kept for all rounds, because PlaceTile changes tweenDelay with every tile. The slide's four
    // tiles make it 0.5 s.
    const float flightDelay = tweenDelay;
    while (true) {
        co_await engine::Wait(1);
        tweenDelay = flightDelay;
        PlaceTile(swapTile, false);
        ui::UIObject* green = placedTiles.empty() ? nullptr : placedTiles.back();
        co_await engine::NextFrame();
        // Index 3 is still the joker, as the green 11 was appended behind it at index 4.
        if (placedTiles.size() > 3) LetsMoveTile(placedTiles[3], 24, flightDelay);
        // Longer than the flight, which ends after 0.5 + 0.4 = 0.9 s, so the joker has landed
        // before it is destroyed.
        co_await engine::Wait(2);
        if (flightLayer)
            for (ui::UIObject* child : flightLayer->Children()) ui::UIObject::Destroy(child);
        // The joker's pointer goes with its object. The list runs from 10, 9, 8, joker, 11 to 10,
        // 9, 8, 11; the loop below takes out the 11, and laying the joker again puts it back at
        // index 3 for the next round.
        if (placedTiles.size() > 3) placedTiles.erase(placedTiles.begin() + 3);
        // Back to the slide's board: the green 11 leaves, the joker returns to its field.
        for (auto it = placedTiles.begin(); it != placedTiles.end(); ++it) {
            if (*it == green) {
                placedTiles.erase(it);
                break;
            }
        }
        if (ui::UIObject::Alive(green)) {
            green->SetName("RemovedTile");
            ui::UIObject::Destroy(green);
        }
        // The returning joker starts its fade without a wait; afterwards the slide's own delay is
        // put back.
        tweenDelay = 0;
        if (boardTiles.size() > 3) PlaceTile(boardTiles[3], false);
        tweenDelay = flightDelay;
    }
}

// Reports the first live tile on a field as "field,colour,number", without the id: on slide 3
// field 36 gives "36,0,10". An empty field or a number off the board gives "".
std::string HowToPlayController::TileOnField(int field) const {
    if (field < 0 || field >= static_cast<int>(boardFields.size())) return "";
    ui::UIObject* f = boardFields[field];
    for (ui::UIObject* child : f->Children()) {
        if (child->name() != "Tile" || child->destroyed()) continue;
        const DemoTile* tile = TileOf(child);
        if (!tile) continue;
        return std::to_string(field) + "," + std::to_string(tile->tileColor) + "," + std::to_string(tile->tileNumber);
    }
    return "";
}
