/*
 * Tests the registry that builds object subtrees from named builder functions. Instantiate creates
 * an object, runs the builder on it and places it under the parent; components wake after the
 * builder is done and once the object is active. The registry is static, so entries are cleared
 * after each test.
 */
#include "SceneFixture.h"

#include "platform/ui/Image.h"
#include "platform/ui/Templates.h"

#include <stdexcept>

namespace {

class TemplateRegistry : public SceneTest {
protected:
    // Runs before the fixture's members are destroyed, while a builder that captured the fixture
    // is still valid.
    void TearDown() override { ui::Templates::Clear(); }
};

// Notes what the subtree looked like when Awake ran.
class SeesChildrenOnAwake : public ui::Component {
public:
    // Starts at 99 so that an Awake that never ran cannot pass for a count of 0 or 1.
    std::size_t childrenAtAwake = 99;
    std::string colourAtAwake;

protected:
    void Awake() override {
        childrenAtAwake = object()->childCount();
        if (auto* image = object()->GetComponent<ui::Image>()) colourAtAwake = image->sprite;
    }
};

TEST_F(TemplateRegistry, InstantiateBuildsAFreshSubtreeUnderTheParentEachTime) {
    ui::Templates::Register("Tile", [](ui::UIObject& tile) {
        // Added before the image and the child on purpose: an Awake run right here would find
        // neither.
        tile.AddComponent<SeesChildrenOnAwake>();
        tile.AddComponent<ui::Image>()->sprite = "Tiles/red";
        tile.AddChild("Number");
    });
    auto* field = ui::UIObject::Create("Field");
    auto* a = ui::Templates::Instantiate("Tile", field);
    auto* b = ui::Templates::Instantiate("Tile", field, "Tile2");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->parent(), field);
    EXPECT_EQ(a->name(), "Tile");
    EXPECT_EQ(b->name(), "Tile2");
    EXPECT_NE(a->FindChild("Number"), nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    auto* probe = a->GetComponent<SeesChildrenOnAwake>();
    EXPECT_EQ(probe->childrenAtAwake, 1u) << "Awake runs on the finished subtree";
    EXPECT_EQ(probe->colourAtAwake, "Tiles/red");
}

TEST_F(TemplateRegistry, UnknownNameOrDestroyedParentCreatesNothing) {
    ui::Templates::Register("Tile", [](ui::UIObject&) {});
    EXPECT_EQ(ui::Templates::Instantiate("Nope"), nullptr);
    auto* gone = ui::UIObject::Create("Gone");
    ui::UIObject::Destroy(gone);
    // No frame has run since Destroy, so the parent must be refused at once, not after cleanup.
    EXPECT_EQ(ui::Templates::Instantiate("Tile", gone), nullptr);
    EXPECT_EQ(ui::UIObject::Find("Tile"), nullptr);
    EXPECT_EQ(root()->childCount(), 0u);
}

TEST_F(TemplateRegistry, AFailingBuilderLeavesNoHalfBuiltObject) {
    ui::Templates::Register("Bad", [](ui::UIObject& o) {
        o.AddChild("Part");
        // Thrown once a child exists, so both the object and its part have to be removed while the
        // exception still reaches the caller.
        throw std::runtime_error("broken template");
    });
    EXPECT_THROW(ui::Templates::Instantiate("Bad"), std::runtime_error);
    EXPECT_EQ(ui::UIObject::Find("Bad"), nullptr);
    EXPECT_EQ(ui::UIObject::Find("Part"), nullptr);
    engine.StepFrame();
}

TEST_F(TemplateRegistry, InstantiateIntoAnInactiveParentDefersAwake) {
    auto* hidden = ui::UIObject::Create("Hidden");
    hidden->SetActive(false);
    ui::Templates::Register("Item", [this](ui::UIObject& o) { o.AddComponent<Recorder>(&log); });
    ui::Templates::Instantiate("Item", hidden);
    EXPECT_TRUE(log.empty());
    hidden->SetActive(true);
    // Awake and OnEnable run inside SetActive, with no frame; Start is not in the log yet.
    EXPECT_EQ(log, (std::vector<std::string>{"Item:Awake", "Item:OnEnable"}));
}

}  // namespace
