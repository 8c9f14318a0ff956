#include "client/shell/Init.h"

#include "client/text/LanguageManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

void Init::Start() {
    // Vertical sync: the engine paces its own frames (the window presents without waiting for
    // the display), so there is nothing to switch off here.
    if (!languageManager) return;
    languageManager->initialLoad = true;
    languageManager->InstanciateLanguage();
}

void Init::Update() {
    engine::Engine& engine = object()->scene()->engine();
    if (engine.TargetFrameRate() < target) engine.SetTargetFrameRate(target);
}
