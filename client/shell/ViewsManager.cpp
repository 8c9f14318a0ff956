#include "client/shell/ViewsManager.h"

ViewsManager* ViewsManager::instance = nullptr;

ViewsManager::ViewsManager() { instance = this; }

ViewsManager::~ViewsManager() {
    if (instance == this) instance = nullptr;
}

void ViewsManager::OpenInitialView(bool hasUser) { activeViewName = hasUser ? "MainView" : "WelcomeView"; }

void ViewsManager::OpenView(const std::string& view) { activeViewName = view; }
