#pragma once
// The app's time functions, two small checks and the text helpers beside them.

#include "core/Clock.h"
#include "core/GameSmall.h"
#include "core/RecordJson.h"

#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Button;
class UIObject;
}  // namespace ui

class Utilities {
public:
    static std::string TimeStamp(std::string_view what);
    // Both read a move stamp as the records carry it; a null or malformed stamp shows "" and
    // never runs out.
    static std::string TimeInHour(const core::OptString& times);
    static bool CheckTimeRunOut(const core::OptString& times);
    // Whether `games` holds a game with this challengeId (exact match; a null id matches an
    // entry whose id is null). DataManager::gameExist asks it of the games list.
    static bool gameExist(const std::vector<core::GameSmall>& games, const core::OptString& challengeId);
    static bool emailIsValid(std::string_view email);

    // Title case for labels: the whole text lower-cased, then its first character and every
    // character right after a blank (U+0020) upper-cased; hyphens and line breaks start no
    // new word. Unicode-aware ("ærlig talt" -> "Ærlig Talt").
    static std::string CapitalizeFirstLetter(std::string_view value);
    // The whole text in upper case, by the full Unicode mapping ("Straße" -> "STRASSE").
    static std::string ToUpper(std::string_view value);
    // Full Unicode lower case ("ÅSE" -> "åse").
    static std::string ToLower(std::string_view value);
    // A name's first character in upper case, for a picture placeholder ("ølse" -> "Ø").
    static std::string Initial(std::string_view name);

    // The clock every function above reads; nullptr goes back to the system clock. The clock
    // is not owned and must outlive its use.
    static void SetClock(const core::Clock* clock);
    static const core::Clock& clock();

    // Deferred object operations: after `delay` seconds (at once for 0 or less) activate,
    // deactivate or destroy the object; an object destroyed meanwhile is left alone.
    static void ActivateObject(ui::UIObject* thisObject, float delay);
    static void DeactivateObject(ui::UIObject* thisObject, float delay);
    static void DestroyObject(ui::UIObject* thisObject, float delay);
    // Disables the button at once and enables it again after 1 second (against double taps).
    static void DeActivateButton(ui::Button* button);
    // Collects every child of the container first, then destroys each.
    static void DestroyChildren(ui::UIObject* container);

    // The screen size in pixels, read from the screen when the app's manager becomes active.
    static int screenWidth;
    static int screenHeight;
    static void ReadScreenSize();
};
