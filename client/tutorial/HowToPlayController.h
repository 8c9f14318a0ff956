#pragma once
// The interactive how-to-play overlay: nine slides on a 7 x 7 demonstration board, each a text
// and a scripted arrangement of tiles, some with a looping animation (a tile gliding between
// two fields, a joker being exchanged) or an error marker. Two modes: the welcome mode, shown
// once after a new player has been created, starts on a welcome panel that offers to learn the
// game or to find a first opponent; the plain mode (side and game menus) starts with slide 1.
// AppManager opens and closes the overlay object; this component runs while it is active.

#include "client/time/SingleInstance.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Component.h"

#include <string>
#include <vector>

namespace ui {
class Button;
class Label;
class UIObject;
}  // namespace ui

class Tweens;

class HowToPlayController : public ui::Component, public SingleInstance<HowToPlayController> {
public:

    HowToPlayController();
    ~HowToPlayController() override;

private:
    int rows = 7;
    int columns = 7;

public:
    float boardGridSize = 0;
    std::vector<ui::Color> tileColors;  // filled when the overlay is first started
    std::vector<ui::UIObject*> boardFields;  // 49, index = 7 * row + column
    std::vector<ui::UIObject*> placedTiles;  // placed since the slide's board was laid out
    std::string fieldTemplate = "HowToField";
    std::string tileTemplate = "Tile";
    ui::UIObject* boardGridHolder = nullptr;
    ui::UIObject* allBoard = nullptr;  // its width sets the cell size
    ui::Label* howToText = nullptr;

private:
    float tweenDelay = 0;
    float tweenDelay2 = 0;
    int slideNumber = 0;

public:
    bool isWelcome = false;
    Tweens* errorTween = nullptr;  // the marker of slides 4 to 6
    Tweens* errorFrame = nullptr;  // the frame of slide 8
    std::vector<std::string> slide1tiles, slide2tiles, slide3tiles, slide4tiles, slide5tiles, slide6tiles,
        slide7tiles, slide8tiles, slide9tiles;
    std::vector<std::string> boardTiles;
    ui::Button* closeBtn = nullptr;
    ui::Button* nextBtn = nullptr;
    ui::Label* introTxt = nullptr;
    Tweens* welcomeTween = nullptr;
    ui::UIObject* flightLayer = nullptr;  // tiles in flight, above the board
    ui::Label* progressText = nullptr;    // "3 / 9"

private:
    std::string swapTile = "42,3,11,96";

public:
    // The error marker of slides 4 to 6 lies over these fields (first and last of the faulty line).
    struct MarkerSpan {
        int from = 0;
        int to = 0;
    };
    MarkerSpan slide4marker{23, 24}, slide5marker{22, 24}, slide6marker{22, 24};

    // Bound to the controls.
    void GotoLearn();
    void FindGame();
    void RequestRandomGame();
    void GotoNextSlide();
    void CloseHowTo();

    // For tests and screenshots: what the overlay shows now.
    int SlideNumber() const { return slideNumber; }
    float TweenDelay() const { return tweenDelay; }
    // The tile string of the tile on a field ("" when it is empty), read off the tile objects.
    std::string TileOnField(int field) const;
    const std::string& SwapTile() const { return swapTile; }

    // The slides' boards as shipped: what each slide teaches (see the texts "how_to_*").
    void UseShippedBoards();
    // The text key of slide n (1..9).
    static const char* SlideTextKey(int slide);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void CreateBoardGrid();
    void Slide(int n);
    void Slide_10();
    void SetAllBoardTiles();
    void PlaceTile(const std::string& thisTile, bool isInventory);
    void RemoveTile(ui::UIObject* tileObj);
    void DisableAllTiles();
    void ActivateButtons(float delay);
    void DeActivateButtons();
    void PlaceErrorMarker(const MarkerSpan& span);
    ui::Vec2 FieldCentre(int field) const;
    void LetsMoveTile(ui::UIObject* tile, int field, float delay);
    const std::vector<std::string>& SlideTiles(int n) const;

    engine::Routine move_7();
    engine::Routine SwapJoker();
    engine::Routine ErrorAnimation(float delay);
    engine::Routine ErrorFrame(float delay);
    engine::Routine After(float delay, int nextSlide);
    engine::Routine ButtonsAfter(float delay);
    engine::Routine LayOutAfter(float delay);

    engine::RoutineHandle loop_;
    engine::RoutineHandle buttons_;
    bool closing_ = false;
    unsigned long long createdToken_ = 0;  // a new player's data made: the welcome mode
};
