#pragma once
// Named templates: functions that build a fresh subtree. Instantiate creates an object named
// as the template, lets the builder fill it while it is still inactive (so Awake and OnEnable
// see the finished subtree), then puts it under parent, where its life cycle begins.
//
//   ui::Templates::Register("Tile", [](ui::UIObject& tile) { tile.AddComponent<ui::Image>(); });
//   ui::UIObject* tile = ui::Templates::Instantiate("Tile", field);

#include <functional>
#include <string>
#include <string_view>

namespace ui {

class UIObject;

class Templates {
public:
    using Builder = std::function<void(UIObject& object)>;

    // Registering a name again replaces the builder.
    static void Register(std::string name, Builder builder);
    static void Unregister(std::string_view name);
    static bool Has(std::string_view name);
    static void Clear();
    // Null (and nothing created) for an unknown name. A null parent means the scene root.
    static UIObject* Instantiate(std::string_view name, UIObject* parent = nullptr);
    // The same, named `objectName` instead of the template's name.
    static UIObject* Instantiate(std::string_view name, UIObject* parent, std::string objectName);
};

}  // namespace ui
