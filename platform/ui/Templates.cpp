/*
 * Keeps a process-wide table of named builder functions and creates objects from them. Instantiate
 * looks up the builder, runs it on a new child of the scene's staging object, and then moves the
 * finished object under its real parent.
 */
#include "platform/ui/Templates.h"

#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

#include <map>

namespace ui {

namespace {
// The local static is built on first use, so registration also works during static initialization.
// std::less<> lets find take a string_view without creating a string.
std::map<std::string, Templates::Builder, std::less<>>& Registry() {
    static std::map<std::string, Templates::Builder, std::less<>> registry;
    return registry;
}
}  // namespace

void Templates::Register(std::string name, Builder builder) { Registry()[std::move(name)] = std::move(builder); }

void Templates::Unregister(std::string_view name) {
    if (auto it = Registry().find(name); it != Registry().end()) Registry().erase(it);
}

bool Templates::Has(std::string_view name) { return Registry().find(name) != Registry().end(); }

void Templates::Clear() { Registry().clear(); }

UIObject* Templates::Instantiate(std::string_view name, UIObject* parent) {
    return Instantiate(name, parent, std::string(name));
}

UIObject* Templates::Instantiate(std::string_view name, UIObject* parent, std::string objectName) {
    auto it = Registry().find(name);
    if (it == Registry().end() || !it->second) return nullptr;
    Scene* scene = parent ? parent->scene() : Scene::Current();
    if (!scene || (parent && parent->destroyed())) return nullptr;
    const Builder builder = it->second;  // a copy: the builder may register templates
    UIObject* object = scene->staging()->AddChild(std::move(objectName));
    try {
        builder(*object);
    } catch (...) {
        // A builder that throws must not leave its half-filled object behind in staging.
        UIObject::Destroy(object);
        throw;
    }
    if (!object->SetParent(parent ? parent : scene->root(), false)) {
        UIObject::Destroy(object);
        return nullptr;
    }
    return object;
}

}  // namespace ui
