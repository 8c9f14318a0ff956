/*
 * Applies the tag again on each activation, not just once.
 */
#include "client/shell/ButtonController.h"

#include "platform/ui/UIObject.h"

void ButtonController::OnEnable() { object()->SetTag("ClickButton"); }
