#pragma once
// Start-up: when it starts, switches vertical sync off and starts the language tables (whose
// first load starts the sign-in); every frame it keeps the frame rate at least at `target`.

#include "platform/ui/Component.h"

class LanguageManager;

class Init : public ui::Component {
public:
    int target = 60;
    LanguageManager* languageManager = nullptr;

protected:
    void Start() override;
    void Update() override;
};
