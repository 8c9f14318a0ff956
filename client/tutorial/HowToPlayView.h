#pragma once
// The object tree of the how-to-play overlay ("HowToPlay", inactive until AppManager opens it):
// a dimmer over the whole screen and a card with the title, the slide counter, the close button,
// the 7 x 7 demonstration board in its frame (with the error frame behind it, the error marker
// and the flight layer above it), the slide's text and the "next" button; over the card the
// welcome panel with the welcome text and its learn and find-game buttons.

namespace ui {
class UIObject;
}

class HowToPlayController;

namespace tutorial {

// Builds the overlay under `parent` and returns its controller (on the overlay object).
HowToPlayController* BuildHowToPlay(ui::UIObject* parent);

}  // namespace tutorial
