#pragma once
// Moves between the full-screen views.

#include <string>

class ViewsManager {
public:
    static ViewsManager* instance;

    ViewsManager();
    ~ViewsManager();
    ViewsManager(const ViewsManager&) = delete;
    ViewsManager& operator=(const ViewsManager&) = delete;

    // Shows the first view after start-up or sign-in: the main view with a user, else the
    // welcome view.
    void OpenInitialView(bool hasUser);
    void OpenView(const std::string& view);

    std::string activeViewName;
};
