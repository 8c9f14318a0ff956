/*
 * Tests which object a touch hits and which handlers then hear about it. Press, Drag and Release
 * just queue input, and StepFrame delivers it; RaycastTop answers at once. The hit object or a
 * parent with a fitting handler receives the event, and a press ties the drags and release that
 * follow to its receiver. TouchLog writes what arrives into the fixture's log, so the tests can
 * compare the exact order and positions.
 */
#include "SceneFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TouchInput.h"

namespace {

// Records the touch events it receives as "name:Kind@x,y".
class TouchLog : public ui::Component,
                 public ui::IPointerDownHandler,
                 public ui::IDragHandler,
                 public ui::IPointerUpHandler,
                 public ui::IPointerClickHandler,
                 public ui::IBeginDragHandler,
                 public ui::IEndDragHandler {
public:
    explicit TouchLog(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown(const ui::PointerEvent& e) override { Note("Down", e); }
    void OnDrag(const ui::PointerEvent& e) override { Note("Drag", e); }
    void OnPointerUp(const ui::PointerEvent& e) override { Note("Up", e); }
    void OnPointerClick(const ui::PointerEvent& e) override { Note("Click", e); }
    void OnBeginDrag(const ui::PointerEvent& e) override { Note("Begin", e); }
    void OnEndDrag(const ui::PointerEvent& e) override { Note("End", e); }

private:
    void Note(const char* kind, const ui::PointerEvent& e) {
        // Coordinates are cut to whole numbers, which keeps the expected strings simple.
        log_->push_back(object()->name() + ":" + kind + "@" + std::to_string(static_cast<int>(e.world.x)) + "," +
                        std::to_string(static_cast<int>(e.world.y)));
    }
    std::vector<std::string>* log_;
};

class Touch : public SceneTest {
protected:
    // A 100 x 100 image centred at world (x, y).
    ui::UIObject* Target(const char* name, ui::UIObject* parent, float x, float y) {
        auto* o = ui::UIObject::Create(name, parent);
        o->rect.anchorMin = o->rect.anchorMax = {0, 0};
        // The anchor is the parent's lower left corner, so the world point is made local and
        // measured from there. Under a parent centred at (200, 200), world (400, 200) is local
        // (200, 0); minus the corner (-50, -50) that gives (250, 50).
        o->rect.anchoredPosition = parent ? parent->WorldToLocal({x, y}) - parent->LocalRect().min : ui::Vec2{x, y};
        o->rect.sizeDelta = {100, 100};
        o->AddComponent<ui::Image>();
        return o;
    }
    std::string Top(float x, float y) {
        auto* hit = scene.input().RaycastTop({x, y});
        return hit ? hit->name() : "none";
    }
    // Both events are queued before the frame, so one input step handles the whole tap.
    void Tap(ui::Vec2 p) {
        scene.input().Press(p);
        scene.input().Release(p);
        engine.StepFrame();
    }
};

TEST_F(Touch, TopMostCatchingObjectWinsAndPassThroughRulesApply) {
    auto* back = Target("Back", nullptr, 200, 200);
    auto* front = Target("Front", nullptr, 200, 200);
    EXPECT_EQ(Top(200, 200), "Front") << "later sibling is on top";
    EXPECT_EQ(Top(500, 500), "none");

    front->GetComponent<ui::Image>()->raycastTarget = false;
    EXPECT_EQ(Top(200, 200), "Back");
    // Turned back on so that the group added next is the one thing that can let the touch through.
    front->GetComponent<ui::Image>()->raycastTarget = true;

    front->AddComponent<ui::CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(Top(200, 200), "Back") << "a non-blocking group lets touches through";

    front->SetActive(false);
    back->SetActive(false);
    EXPECT_EQ(Top(200, 200), "none") << "inactive objects catch nothing";
}

TEST_F(Touch, NonBlockingGroupCoversTheWholeSubtree) {
    Target("Back", nullptr, 200, 200);
    auto* panel = Target("Panel", nullptr, 200, 200);
    Target("Child", panel, 200, 200);
    EXPECT_EQ(Top(200, 200), "Child");
    panel->AddComponent<ui::CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(Top(200, 200), "Back");
}

TEST_F(Touch, CanvasSortingOrderLiftsALayerAboveLaterSiblings) {
    // Created first, so without its sorting order the later Board would be on top.
    auto* popup = Target("Popup", nullptr, 200, 200);
    popup->AddComponent<ui::Canvas>()->sortingOrder = 10;
    Target("Board", nullptr, 200, 200);
    EXPECT_EQ(Top(200, 200), "Popup");
}

TEST_F(Touch, ClippingParentHidesChildrenOutsideItsRect) {
    auto* mask = Target("Mask", nullptr, 200, 200);
    // The mask itself must not be hit, or its own image could hide a wrong result.
    mask->GetComponent<ui::Image>()->raycastTarget = false;
    mask->clipChildren = true;
    Target("Inside", mask, 200, 200);
    // Spans x 350 to 450 while the mask ends at 250, so the point (400, 200) lies on the child but
    // is clipped away.
    Target("Outside", mask, 400, 200);
    EXPECT_EQ(Top(200, 200), "Inside");
    EXPECT_EQ(Top(400, 200), "none");
}

TEST_F(Touch, DragsAndReleaseGoToTheObjectThatTookThePress) {
    auto* tile = Target("Tile", nullptr, 100, 100);
    tile->AddComponent<TouchLog>(&log);
    auto* other = Target("Other", nullptr, 400, 400);
    other->AddComponent<TouchLog>(&log);

    scene.input().Press({100, 100});
    scene.input().Drag({102, 100});  // under the drag threshold
    scene.input().Drag({250, 250});
    scene.input().Drag({400, 400});  // over the other object
    scene.input().Release({400, 400});
    EXPECT_TRUE(log.empty()) << "queued until the input step";
    engine.StepFrame();
    // The 2-unit move leaves no entry, and Begin reports the press point, not the place where the
    // threshold was passed. The object under the release hears nothing, and there is no click.
    EXPECT_EQ(log, (std::vector<std::string>{"Tile:Down@100,100", "Tile:Begin@100,100", "Tile:Drag@250,250",
                                             "Tile:Drag@400,400", "Tile:Up@400,400", "Tile:End@400,400"}));
}

TEST_F(Touch, PressAndReleaseOnTheSameObjectIsAClick) {
    auto* tile = Target("Tile", nullptr, 100, 100);
    tile->AddComponent<TouchLog>(&log);
    Tap({110, 90});
    EXPECT_EQ(log, (std::vector<std::string>{"Tile:Down@110,90", "Tile:Up@110,90", "Tile:Click@110,90"}));
}

TEST_F(Touch, TouchOnAChildBubblesToTheParentsHandler) {
    auto* button = Target("Button", nullptr, 300, 300);
    int clicks = 0;
    button->AddComponent<ui::Button>()->onClick.AddListener([&] { ++clicks; });
    auto* text = ui::UIObject::Create("Text", button);
    // Stretched over the whole button, so the touch hits the text first and must travel up to
    // reach the button.
    text->rect.anchorMin = {0, 0};
    text->rect.anchorMax = {1, 1};
    text->rect.sizeDelta = {0, 0};
    text->AddComponent<ui::Label>()->raycastTarget = true;
    EXPECT_EQ(Top(300, 300), "Text");
    Tap({300, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Touch, ButtonClicksOnlyWhenInteractable) {
    struct Case {
        const char* name;
        bool buttonInteractable;
        bool groupInteractable;
        bool active;
        int clicks;
    };
    const Case cases[] = {
        {"interactable", true, true, true, 1},
        {"button off", false, true, true, 0},
        {"group off", true, false, true, 0},
        {"inactive", true, true, false, 0},
    };
    for (const auto& c : cases) {
        auto* panel = ui::UIObject::Create(c.name);
        auto* group = panel->AddComponent<ui::CanvasGroup>();
        auto* o = Target("B", panel, 300, 300);
        auto* button = o->AddComponent<ui::Button>();
        int clicks = 0;
        button->onClick.AddListener([&] { ++clicks; });
        button->interactable = c.buttonInteractable;
        group->interactable = c.groupInteractable;
        o->SetActive(c.active);
        Tap({300, 300});
        EXPECT_EQ(clicks, c.clicks) << c.name;
        // The listener holds a reference to this pass's clicks, and the button would also lie
        // under the next tap, so the panel is removed before the pass ends.
        ui::UIObject::Destroy(panel);
        engine.StepFrame();
    }
}

TEST_F(Touch, NonInteractableButtonStillBlocksWhatLiesBelow) {
    auto* below = Target("Below", nullptr, 300, 300);
    below->AddComponent<TouchLog>(&log);
    auto* o = Target("Button", nullptr, 300, 300);
    o->AddComponent<ui::Button>()->interactable = false;
    Tap({300, 300});
    // The two objects are siblings, so the blocked touch has no path to the one below.
    EXPECT_TRUE(log.empty());
}

TEST_F(Touch, ReleaseElsewhereIsNoClick) {
    auto* o = Target("Button", nullptr, 300, 300);
    int clicks = 0;
    o->AddComponent<ui::Button>()->onClick.AddListener([&] { ++clicks; });
    scene.input().Press({300, 300});
    scene.input().Release({500, 500});
    engine.StepFrame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(Touch, ADragTakenByAParentListCancelsTheButtonsClick) {
    auto* list = Target("List", nullptr, 300, 300);
    list->AddComponent<TouchLog>(&log);
    auto* item = Target("Item", list, 300, 300);
    int clicks = 0;
    auto* button = item->AddComponent<ui::Button>();
    button->onClick.AddListener([&] { ++clicks; });
    scene.input().Press({300, 300});
    scene.input().Drag({300, 330});
    // Released back over the button, so the drag alone can be what cancels the click.
    scene.input().Release({300, 300});
    engine.StepFrame();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->pressed);
    // The list gets no Down or Up, as the button took the press; it joins once the drag begins.
    EXPECT_EQ(log, (std::vector<std::string>{"List:Begin@300,300", "List:Drag@300,330", "List:End@300,300"}));
}

TEST_F(Touch, HandlerDestroyedMidPressGetsNothingMore) {
    auto* tile = Target("Tile", nullptr, 100, 100);
    tile->AddComponent<TouchLog>(&log);
    scene.input().Press({100, 100});
    engine.StepFrame();
    // Destroyed between two frames, with the press still open; the moves queued next have lost
    // their receiver.
    ui::UIObject::Destroy(tile);
    scene.input().Drag({200, 200});
    scene.input().Release({200, 200});
    engine.StepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"Tile:Down@100,100"}));
    // The release still ends the press although no handler was left to hear it.
    EXPECT_FALSE(scene.input().pressing());
}

}  // namespace
