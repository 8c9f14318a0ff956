#include "client/time/Utilities.h"
#include "client/time/AppStatics.h"

#include "platform/ui/Button.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

#include <functional>

int Utilities::screenWidth = 0;
int Utilities::screenHeight = 0;
// Each app keeps its own (see AppStatics).
[[maybe_unused]] static const bool kTracked =
    AppStatics::Tracked(Utilities::screenWidth) && AppStatics::Tracked(Utilities::screenHeight);

namespace {

// Runs `act` on the object now or after the delay, unless it is destroyed by then. The call is
// owned by no object, so it also reaches an object that is inactive now.
void Deferred(ui::UIObject* object, float delay, std::function<void(ui::UIObject*)> act) {
    if (!ui::UIObject::Alive(object)) return;
    // Without a delay the action runs before this function returns, so the caller sees its effect
    // at once.
    if (delay <= 0) {
        act(object);
        return;
    }
    ui::ObjectRef ref(object);
    ui::Invoke(nullptr, delay, [ref, act = std::move(act)] {
        if (ui::UIObject* o = ref.Get()) act(o);
    });
}

}  // namespace

void Utilities::ActivateObject(ui::UIObject* thisObject, float delay) {
    Deferred(thisObject, delay, [](ui::UIObject* o) { o->SetActive(true); });
}

void Utilities::DeactivateObject(ui::UIObject* thisObject, float delay) {
    Deferred(thisObject, delay, [](ui::UIObject* o) { o->SetActive(false); });
}

void Utilities::DestroyObject(ui::UIObject* thisObject, float delay) {
    Deferred(thisObject, delay, [](ui::UIObject* o) { ui::UIObject::Destroy(o); });
}

void Utilities::DeActivateButton(ui::Button* button) {
    if (!button) return;
    button->interactable = false;
    ui::ComponentRef<ui::Button> ref(button);
    // Each call starts its own timer: with calls at 0 and 0.6 seconds, the button is enabled at
    // 1.0. It ends up enabled even if it was disabled before the call.
    ui::Invoke(nullptr, 1.0, [ref] {
        if (ui::Button* b = ref.Get()) b->interactable = true;
    });
}

void Utilities::DestroyChildren(ui::UIObject* container) {
    if (!ui::UIObject::Alive(container)) return;
    // The loop runs over a copy of the list, so changes to the container's children cannot disturb
    // it.
    const std::vector<ui::UIObject*> children = container->Children();
    for (ui::UIObject* child : children) ui::UIObject::Destroy(child);
}

void Utilities::ReadScreenSize() {
    // With no current scene, both sizes keep their last values, which are 0 at the start.
    if (const ui::Scene* scene = ui::Scene::Current()) {
        screenWidth = scene->screenWidth();
        screenHeight = scene->screenHeight();
    }
}
