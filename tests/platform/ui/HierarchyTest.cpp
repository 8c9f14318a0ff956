/*
 * Checks the object tree: sibling order, reparenting, lookup by name, path, tag and component
 * type, and what references report after destruction. Each test builds a small tree under the
 * fixture's scene root, changes it and reads it back at once. Only the tests about freed memory
 * step a frame, because Destroy marks an object immediately while its memory goes later.
 */
#include "SceneFixture.h"

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace {

using Hierarchy = SceneTest;

// Lists the direct children in sibling order, so one comparison checks a whole reordering.
std::vector<std::string> Names(const ui::UIObject* o) {
    std::vector<std::string> out;
    for (auto* c : o->Children()) out.push_back(c->name());
    return out;
}

TEST_F(Hierarchy, SiblingIndexMovesChildrenAndClamps) {
    auto* p = ui::UIObject::Create("P");
    for (const char* n : {"a", "b", "c"}) p->AddChild(n);
    // GetChild(2) is "c", and moving it to the front shifts the others back by one.
    p->GetChild(2)->SetAsFirstSibling();
    EXPECT_EQ(Names(p), (std::vector<std::string>{"c", "a", "b"}));
    // Index 99 is clamped to the last place, so "c" goes from front to back; below, -3 is clamped
    // to 0 and brings it to the front again.
    p->GetChild(0)->SetSiblingIndex(99);
    EXPECT_EQ(Names(p), (std::vector<std::string>{"a", "b", "c"}));
    p->GetChild(2)->SetSiblingIndex(-3);
    EXPECT_EQ(Names(p), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(p->FindChild("b")->GetSiblingIndex(), 2);
    // An index past the end gives null, unlike SetSiblingIndex, which clamps.
    EXPECT_EQ(p->GetChild(3), nullptr);
}

TEST_F(Hierarchy, SetParentRefusesCyclesAndDestroyedObjects) {
    auto* a = ui::UIObject::Create("A");
    auto* b = a->AddChild("B");
    auto* c = b->AddChild("C");
    // C is a grandchild of A, so accepting this would cut the loop off from the root. A refused
    // call returns false and leaves both parents as they were.
    EXPECT_FALSE(a->SetParent(c));
    EXPECT_FALSE(a->SetParent(a));
    EXPECT_EQ(c->parent(), b);
    EXPECT_EQ(a->parent(), root());

    auto* gone = ui::UIObject::Create("Gone");
    ui::UIObject::Destroy(gone);
    // Refusal works both ways: a destroyed object can neither take a child nor move to a new
    // parent.
    EXPECT_FALSE(c->SetParent(gone));
    EXPECT_FALSE(gone->SetParent(a));
    EXPECT_EQ(c->parent(), b);

    EXPECT_TRUE(c->SetParent(nullptr));  // back to the root
    EXPECT_EQ(c->parent(), root());
}

TEST_F(Hierarchy, SetParentIntoAnInactiveParentDisablesAndStopsRoutines) {
    auto* hidden = ui::UIObject::Create("Hidden");
    hidden->SetActive(false);
    auto* o = ui::UIObject::Create("O");
    // The lambda is called on the spot and captures nothing, so the coroutine does not depend on
    // the temporary closure, which is gone after this statement.
    auto h = o->StartRoutine([]() -> engine::Routine {
        for (;;) co_await engine::NextFrame();
    }());
    // O is still active in itself; only the inactive parent turns it off, and that is enough to
    // end its routine for good.
    o->SetParent(hidden);
    EXPECT_FALSE(o->activeInHierarchy());
    EXPECT_FALSE(engine.IsRunning(h));
}

TEST_F(Hierarchy, FindByNamePathAndTagSeesInactiveButNotDestroyedObjects) {
    auto* view = ui::UIObject::Create("MainView");
    view->SetActive(false);
    auto* list = view->AddChild("List");
    auto* item = list->AddChild("Item");
    item->SetTag("tempTiles");
    auto* other = ui::UIObject::Create("Other");
    other->SetTag("tempTiles");

    EXPECT_EQ(ui::UIObject::Find("MainView"), view);
    EXPECT_EQ(ui::UIObject::Find("Item"), item);
    EXPECT_EQ(view->FindChild("List/Item"), item);
    // The name without its path fails here, while FindDescendant below searches deeper levels.
    EXPECT_EQ(view->FindChild("Item"), nullptr) << "FindChild looks only at direct children";
    EXPECT_EQ(view->FindChild("List/Nope"), nullptr);
    EXPECT_EQ(view->FindDescendant("Item"), item);
    EXPECT_EQ(ui::UIObject::FindObjectsWithTag("tempTiles"), (std::vector<ui::UIObject*>{item, other}));

    // No frame is stepped, so the lookups must skip the object from the moment it is marked.
    ui::UIObject::Destroy(item);
    EXPECT_EQ(ui::UIObject::Find("Item"), nullptr);
    EXPECT_EQ(ui::UIObject::FindWithTag("tempTiles"), other);
}

TEST_F(Hierarchy, FindDescendantsListsEveryMatch) {
    auto* field = ui::UIObject::Create("Field");
    field->AddChild("Frame");
    field->AddChild("Tile")->AddChild("Frame");
    EXPECT_EQ(field->FindDescendants("Frame").size(), 2u);
}

TEST_F(Hierarchy, ComponentLookupInSelfChildrenAndParents) {
    auto* p = ui::UIObject::Create("P");
    auto* c = p->AddChild("C");
    auto* g = c->AddChild("G");
    auto* img = g->AddComponent<ui::Image>();
    auto* label = p->AddComponent<ui::Label>();

    EXPECT_EQ(p->GetComponent<ui::Image>(), nullptr);
    EXPECT_EQ(p->GetComponentInChildren<ui::Image>(), img);
    EXPECT_EQ(g->GetComponentInParent<ui::Label>(), label);
    EXPECT_EQ(g->GetComponent<ui::Component>(), img) << "lookup by base class";

    c->SetActive(false);
    EXPECT_EQ(p->GetComponentInChildren<ui::Image>(), nullptr);
    EXPECT_EQ(p->GetComponentInChildren<ui::Image>(true), img);
    // The two are the label on P itself and the image on G, so the search includes the object it
    // starts from.
    EXPECT_EQ(p->GetComponentsInChildren<ui::Component>(true).size(), 2u);
}

// The references are read twice, once while the object is marked but still in memory and once
// after the frame has freed it.
TEST_F(Hierarchy, ObjectRefReadsEmptyOnceDestroyedAndComponentRefWithIt) {
    auto* o = ui::UIObject::Create("Tile");
    ui::ObjectRef ref = o;
    ui::ComponentRef<ui::Image> img = o->AddComponent<ui::Image>();
    EXPECT_EQ(ref.Get(), o);
    EXPECT_TRUE(img.Alive());
    ui::UIObject::Destroy(o);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(img.Alive());
    engine.StepFrame();  // memory gone: the refs must not touch it
    EXPECT_FALSE(ref);
    EXPECT_EQ(img.Get(), nullptr);
}

TEST_F(Hierarchy, ChildAddedToADestroyedObjectIsDestroyedToo) {
    auto* p = ui::UIObject::Create("P");
    ui::UIObject::Destroy(p);
    auto* c = p->AddChild("C");
    // The call still returns a usable pointer, so callers need no null check, but the child is
    // already marked. The frame that follows must clear both objects without trouble.
    EXPECT_TRUE(c->destroyed());
    engine.StepFrame();
}

}  // namespace
