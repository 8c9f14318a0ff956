/*
 * Builds a sample screen under the current scene's root: a header, a board of numbered tiles, a
 * snapping list and a small form. The constructor runs the four build steps in turn under one
 * backdrop, with small helpers that place, fill, paint and label objects. From then on callbacks
 * drive it: the list asks for rows and reports its nearest one, the name field rewrites the
 * greeting, and the button spins the board tiles. Objects needed later are held as references and
 * looked up when used, so one that is gone can be skipped.
 */
#include "platform/window/demo/UiKitDemo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Scene.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Templates.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIObject.h"
#include "platform/window/demo/DemoDraggable.h"

namespace demo {
namespace {

// Places an object by its top-left corner, measured from its parent's top-left (y down).
ui::UIObject* Place(ui::UIObject* o, float x, float yDown, float w, float h) {
    // Anchor and pivot both sit at the top-left corner. Layout y points up, so a distance down is
    // negated: x 20 and yDown 110 become the position (20, -110).
    o->rect.anchorMin = o->rect.anchorMax = {0, 1};
    o->rect.pivot = {0, 1};
    o->rect.anchoredPosition = {x, -yDown};
    o->rect.sizeDelta = {w, h};
    return o;
}

// Stretches an object over its parent. The inset is taken from both sides, hence the factor of two
// in sizeDelta.
ui::UIObject* Fill(ui::UIObject* o, float inset = 0) {
    o->rect.anchorMin = {0, 0};
    o->rect.anchorMax = {1, 1};
    o->rect.pivot = {0.5f, 0.5f};
    o->rect.anchoredPosition = {0, 0};
    o->rect.sizeDelta = {-2 * inset, -2 * inset};
    return o;
}

// With touchable false the image is left out of touch hits, which suits panels and decoration
// lying over or behind something that should react.
ui::Image* Paint(ui::UIObject* o, ui::Color colour, float radius = 0, bool touchable = true) {
    ui::Image* image = o->AddComponent<ui::Image>();
    image->color = colour;
    image->cornerRadius = radius;
    image->raycastTarget = touchable;
    return image;
}

ui::Label* Text(ui::UIObject* o, const std::string& text, float size, ui::Color colour,
                ui::TextAnchor alignment = ui::TextAnchor::MiddleLeft, bool bold = false) {
    ui::Label* label = o->AddComponent<ui::Label>();
    label->text = text;
    label->fontSize = size;
    label->color = colour;
    label->alignment = alignment;
    label->bold = bold;
    return label;
}

std::string Hex(ui::Color c) {
    // Room for "#", six digits and the closing zero. Channels are expected in 0..1; 0.5 becomes
    // 127.5, rounds to 128 and prints as 80.
    char out[8];
    std::snprintf(out, sizeof out, "#%02X%02X%02X", static_cast<int>(std::lround(c.r * 255)),
                  static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
    return out;
}

const ui::Color kTileColours[] = {Palette::Red, Palette::Blue, Palette::Yellow, Palette::Green};

// Fades and shrinks the list's rows by their distance from the snap point, every frame after
// the list has placed them.
class RowFader : public ui::Component {
protected:
    void LateUpdate() override {
        auto* view = object()->GetComponent<ui::RecyclingListView>();
        if (!view) return;
        for (const auto& item : view->ShownItems()) {
            // A row at the snap point gets 1, one 210 units away gets 0.7, and from 420 units on
            // it stays at 0.4. The same factor sets opacity and scale.
            const float f = std::clamp(1.0f - std::fabs(item.distanceFromSnapPoint) / 700.0f, 0.4f, 1.0f);
            if (auto* group = item.object->GetComponent<ui::CanvasGroup>()) group->alpha = f;
            item.object->rect.localScale = {f, f};
        }
    }
};

}  // namespace

UiKitDemo::UiKitDemo() {
    // A scene must already be current when the demo is constructed, since its root is used
    // straight away.
    ui::UIObject* root = ui::Scene::Current()->root();
    ui::UIObject* backdrop = Fill(ui::UIObject::Create("Backdrop", root));
    Paint(backdrop, Palette::Background, 0, false);
    BuildHeader(backdrop);
    BuildBoard(backdrop);
    BuildList(backdrop);
    BuildForm(backdrop);
}

ui::UIObject* UiKitDemo::MakeTile(ui::UIObject* field, int number, ui::Color colour) {
    // The inset of 2 matches DemoDraggable's default, so a tile that is dropped again rests at the
    // same size as one that was built in place.
    ui::UIObject* tile = Fill(field->AddChild("Tile"), 2);
    Paint(tile, Palette::TileFace, 6);
    ui::Shadow* shadow = tile->AddComponent<ui::Shadow>();
    shadow->color = {0, 0, 0, 0.55f};
    shadow->offset = {0, -3};
    shadow->softness = 4;
    ui::UIObject* face = Fill(tile->AddChild("Number"));
    // A number of 0 marks the joker, which shows a star instead of digits.
    Text(face, number > 0 ? std::to_string(number) : "\xE2\x98\x85", number > 0 ? 19.0f : 20.0f, colour,
         ui::TextAnchor::MiddleCenter, true);
    return tile;
}

void UiKitDemo::BuildHeader(ui::UIObject* root) {
    Text(Place(root->AddChild("Title"), 24, 22, 400, 48), "Quibbix <color=#4FB3A9>UI kit</color>", 38,
         Palette::Ink, ui::TextAnchor::MiddleLeft, true);
    Text(Place(root->AddChild("Subtitle"), 26, 70, 590, 28),
         "Drag the lifted <b>7</b> to any field \xC2\xB7 scroll the list \xC2\xB7 type below", 18, Palette::Muted);
}

void UiKitDemo::BuildBoard(ui::UIObject* root) {
    ui::UIObject* panel = Place(root->AddChild("BoardPanel"), 20, 110, 600, 600);
    Paint(panel, Palette::Panel, 18, false);
    ui::Shadow* panelShadow = panel->AddComponent<ui::Shadow>();
    panelShadow->color = {0, 0, 0, 0.35f};
    panelShadow->offset = {0, -6};
    panelShadow->softness = 12;

    // The board is 568 units wide, which is exactly fifteen 36-unit cells and fourteen 2-unit gaps
    // (540 + 28). It leaves a margin of 16 on each side of the 600-unit panel.
    ui::UIObject* board = Place(panel->AddChild("Board"), 16, 16, 568, 568);
    auto* grid = board->AddComponent<ui::GridLayoutGroup>();
    grid->cellSize = {36, 36};
    grid->spacing = {2, 2};
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = kBoardSize;
    for (int i = 0; i < kBoardSize * kBoardSize; ++i) {
        ui::UIObject* field = board->AddChild("Field" + std::to_string(i));
        // For an odd board size this is the middle field: with 15, 225 / 2 gives 112, which is row
        // 7, column 7.
        const bool centre = i == (kBoardSize * kBoardSize) / 2;
        Paint(field, centre ? Palette::FieldCentre : Palette::Field, 5);
        // Fields are stored row by row, and the lookups below depend on it: row * kBoardSize +
        // column finds a field.
        fields.push_back(field);
    }
    // Runs the grid's layout at once, after the fields have been added.
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(board);

    struct Laid {
        int row, col, number, colour;
    };
    // Entries are row, column, number and colour, with rows and columns counted from 0. Colours 0
    // to 3 index kTileColours.
    const Laid laid[] = {
        {7, 3, 3, 0}, {7, 4, 4, 0}, {7, 5, 5, 0}, {7, 6, 6, 0},        // a run in red
        {5, 9, 9, 1}, {6, 9, 9, 0}, {7, 9, 9, 2}, {8, 9, 9, 3},        // a set of nines
        {11, 8, 10, 3}, {11, 9, 11, 3}, {11, 10, 0, 4}, {11, 11, 13, 3},  // a run with a joker
        {3, 2, 1, 1}, {3, 3, 2, 1}, {3, 4, 3, 1},                      // a short blue run
    };
    for (const Laid& t : laid) {
        ui::UIObject* field = fields[static_cast<std::size_t>(t.row * kBoardSize + t.col)].Get();
        // Colour 4 is the joker and must be caught here, as kTileColours has just four entries.
        const ui::Color colour = t.colour == 4 ? Palette::Joker : kTileColours[t.colour];
        boardTiles_.push_back(MakeTile(field, t.number, colour));
    }

    // Drawn above everything while a tile is dragged.
    ui::UIObject* dragLayer = Fill(root->AddChild("DragLayer"));
    // The list and the form join the same root after this layer, so its place above them rests on
    // the sorting order, not on when it was created.
    dragLayer->AddComponent<ui::Canvas>()->sortingOrder = 10;

    // Row 2, column 11 is not used by the laid tiles. This tile is not added to boardTiles_
    // either, so Shuffle leaves it and its lifted look alone.
    ui::UIObject* home = fields[static_cast<std::size_t>(2 * kBoardSize + 11)].Get();
    ui::UIObject* tile = MakeTile(home, 7, Palette::Yellow);
    tile->SetName("DragTile");
    tile->rect.localScale = {1.08f, 1.08f};
    ui::Shadow* lifted = tile->GetComponent<ui::Shadow>();
    lifted->offset = {0, -5};
    lifted->softness = 7;
    auto* drag = tile->AddComponent<DemoDraggable>();
    // Assigned once the board is complete, because the component gets its own copy of the list and
    // would miss fields added later.
    drag->fields = fields;
    drag->dragLayer = dragLayer;
    dragTile = tile;
}

void UiKitDemo::BuildList(ui::UIObject* root) {
    ui::UIObject* frame = Place(root->AddChild("ListFrame"), 20, 736, 290, 380);
    Paint(frame, Palette::Panel, 16, false);

    ui::UIObject* header = Place(frame->AddChild("ListHeader"), 16, 10, 258, 30);
    Text(header, "Rows", 16, Palette::Muted, ui::TextAnchor::MiddleLeft, true);
    // Shares the header's rectangle: the header text is aligned left and this one right, so they
    // read as one line.
    ui::UIObject* nearest = Place(frame->AddChild("Nearest"), 16, 10, 258, 30);
    Text(nearest, "", 16, Palette::Accent, ui::TextAnchor::MiddleRight, true);
    nearestLabel = nearest;

    ui::UIObject* view = Place(frame->AddChild("List"), 8, 46, 274, 326);
    Paint(view, {0, 0, 0, 0});  // catches touches for scrolling
    auto* listView = view->AddComponent<ui::RecyclingListView>();
    listView->snapEnabled = true;
    listView->itemSpacing = 6;
    // The first row is 54 high, so its centre lies at 135 + 27 = 162, next to the band's centre at
    // 163.
    listView->paddingTop = 135;  // lets the first and last rows reach the snap point
    listView->paddingBottom = 135;
    view->AddComponent<RowFader>();

    // The snap point, as a soft band over the rows.
    ui::UIObject* band = Place(view->AddChild("SnapBand"), 4, 163 - 30, 266, 60);
    // The band starts at 133 and is 60 high, so its middle is at 163, half of the list's 326. It
    // takes no touches, which leaves them to the list beneath.
    Paint(band, Palette::Accent.WithAlpha(0.16f), 12, false);

    // Registered before the list is set up, because the row callback asks for it by name. The
    // template makes the fixed parts; texts and chip colour are filled in per row.
    ui::Templates::Register("DemoRow", [](ui::UIObject& row) {
        row.rect.anchorMin = {0, 1};
        row.rect.anchorMax = {1, 1};
        row.rect.pivot = {0.5f, 1};
        row.rect.sizeDelta = {-20, 54};
        // RowFader sets its opacity through this group; without it a row would shrink but not
        // fade.
        row.AddComponent<ui::CanvasGroup>();
        Paint(&row, Palette::Field, 12, false);
        ui::UIObject* chip = row.AddChild("Chip");
        chip->rect.anchorMin = chip->rect.anchorMax = {0, 0.5f};
        chip->rect.pivot = {0, 0.5f};
        chip->rect.anchoredPosition = {12, 0};
        chip->rect.sizeDelta = {30, 38};
        Paint(chip, Palette::TileFace, 6, false);
        ui::UIObject* number = Fill(chip->AddChild("Number"));
        Text(number, "", 16, Palette::Red, ui::TextAnchor::MiddleCenter, true);
        ui::UIObject* title = row.AddChild("Title");
        title->rect.anchorMin = {0, 0};
        title->rect.anchorMax = {1, 1};
        title->rect.pivot = {0.5f, 0.5f};
        // 70 narrower than the row and moved 25 to the right, so the title runs from 60 units
        // inside the left edge to 10 inside the right. The chip ends at 42, clear of it.
        title->rect.sizeDelta = {-70, 0};
        title->rect.anchoredPosition = {25, 0};
        Text(title, "", 18, Palette::Ink);
    });
    // Sets the number, its colour and the title on each call, so a reused row keeps nothing from
    // the index it showed before. The child paths must match the names given in the template.
    listView->InitListView(kListRows, [](ui::RecyclingListView& list, int index) -> ui::UIObject* {
        ui::UIObject* row = list.NewListViewItem("DemoRow");
        if (!row) return nullptr;
        // For index 40: colour 0, number 40 % 13 + 1 = 2, and points 2 * (40 / 13 + 1) = 8, shown
        // as row 41.
        const ui::Color colour = kTileColours[index % 4];
        const int number = index % 13 + 1;
        row->FindChild("Chip/Number")->GetComponent<ui::Label>()->text = std::to_string(number);
        row->FindChild("Chip/Number")->GetComponent<ui::Label>()->color = colour;
        row->FindChild("Title")->GetComponent<ui::Label>()->text =
            "Row " + std::to_string(index + 1) + "  <color=" + Hex(Palette::Muted) + ">\xC2\xB7 " +
            std::to_string(number * (index / 13 + 1)) + " pts</color>";
        return row;
    });
    // Added before the list is moved below, so that a change of nearest row caused by that move
    // reaches nearestRow and the label.
    listView->onSnapNearestChanged.AddListener([this](ui::RecyclingListView&, const ui::RecyclingListView::Item& item) {
        nearestRow = item.index;
        if (ui::UIObject* label = nearestLabel.Get()) {
            label->GetComponent<ui::Label>()->text = "Row " + std::to_string(item.index + 1);
        }
    });
    // The index counts from 0, so the row brought to the snap point is titled "Row 41". Finishing
    // the snap at once avoids an opening scroll.
    listView->MovePanelToItemIndex(40);
    listView->FinishSnapImmediately();
    list = view;
}

void UiKitDemo::BuildForm(ui::UIObject* root) {
    ui::UIObject* column = Place(root->AddChild("Form"), 330, 736, 290, 380);

    // Makes one input box with two labels over the same area, one for typed text and one for the
    // hint. Both are 32 narrower than the box, 16 on each side, and the box clips text that runs
    // wider.
    auto makeField = [](ui::UIObject* parent, const char* name, float yDown, const char* hint) {
        ui::UIObject* box = Place(parent->AddChild(name), 0, yDown, 290, 54);
        Paint(box, Palette::Field, 12);
        box->clipChildren = true;
        ui::InputField* field = box->AddComponent<ui::InputField>();
        ui::UIObject* text = Fill(box->AddChild("Text"), 0);
        text->rect.sizeDelta = {-32, 0};
        field->textComponent = Text(text, "", 21, Palette::Ink);
        ui::UIObject* placeholder = Fill(box->AddChild("Placeholder"), 0);
        placeholder->rect.sizeDelta = {-32, 0};
        field->placeholder = Text(placeholder, hint, 19, Palette::Muted);
        field->caretColor = Palette::Accent;
        field->selectionColor = Palette::Accent.WithAlpha(0.35f);
        return field;
    };
    ui::InputField* name = makeField(column, "NameField", 0, "Your name");
    name->characterLimit = 16;
    ui::InputField* secret = makeField(column, "PasswordField", 64, "Password");
    secret->contentType = ui::InputField::ContentType::Password;

    ui::UIObject* greeting = Place(column->AddChild("Greeting"), 4, 128, 286, 32);
    ui::Label* greetingLabel = Text(greeting, "Hello, <i>stranger</i>", 20, Palette::Ink);
    ui::ObjectRef greetingRef = greeting;
    // Holds the greeting by reference and does nothing once that object is gone.
    name->onValueChanged.AddListener([greetingRef](const std::string& value) {
        ui::UIObject* g = greetingRef.Get();
        if (!g) return;
        std::string shown;
        // Going byte by byte works for UTF-8, since the byte for "<" does not occur inside a
        // longer sequence. Typing a<b shows a‹b instead of opening a tag.
        for (char c : value) shown += c == '<' ? std::string("\xE2\x80\xB9") : std::string(1, c);  // no markup from input
        // An empty name brings back the starting text rather than an empty bold tag.
        g->GetComponent<ui::Label>()->text = value.empty() ? "Hello, <i>stranger</i>" : "Hello, <b>" + shown + "</b>";
    });
    nameField = name->object();
    (void)greetingLabel;
    secret->SetText("tiles&runs");

    ui::UIObject* rules = Place(column->AddChild("Rules"), 4, 168, 282, 140);
    ui::Label* rulesLabel = Text(rules,
                                 "A <b>run</b> is one colour rising by one: <color=#D9534F>3 4 5 6</color>.\n"
                                 "A <b>set</b> is one number in <i>different</i> colours: "
                                 "<color=#3B7DD8>9</color> <color=#D9534F>9</color> <color=#D69519>9</color> "
                                 "<color=#3FA36B>9</color>.",
                                 16, Palette::Muted, ui::TextAnchor::UpperLeft);
    rulesLabel->lineSpacing = 1.15f;

    // Starts at 322 and is 58 high, so it ends exactly at the column's height of 380.
    ui::UIObject* button = Place(column->AddChild("Shuffle"), 0, 322, 290, 58);
    Paint(button, Palette::Accent, 14);
    ui::Shadow* buttonShadow = button->AddComponent<ui::Shadow>();
    buttonShadow->offset = {0, -3};
    buttonShadow->softness = 5;
    Text(Fill(button->AddChild("Label")), "Spin the tiles", 20, Palette::Background, ui::TextAnchor::MiddleCenter, true);
    button->AddComponent<ui::Button>()->onClick.AddListener([this] { Shuffle(); });
    shuffleButton = button;
}

// Starts one spin per board tile, each a little after the one before. Fifteen tiles begin over 14
// * 0.025 = 0.35 seconds, and the last turn ends at about 1.05.
void UiKitDemo::Shuffle() {
    float delay = 0;
    for (const ui::ObjectRef& ref : boardTiles_) {
        ui::UIObject* tile = ref.Get();
        if (!tile) continue;
        // A second press may come in mid-spin. RotateBy is relative, so without the cancel and
        // reset a tile caught at 90 degrees would finish at 450 and stay crooked.
        ui::Tween::CancelAll(tile);
        tile->rect.localRotation = 0;
        tile->rect.localScale = {1, 1};
        ui::Tween::RotateBy(tile, 360, 0.7f).SetEase(ui::Ease::InOutCubic).SetDelay(delay);
        // Growing takes 0.35 seconds and the ping-pong brings the tile back in as long, which
        // together match the 0.7-second turn.
        ui::Tween::Scale(tile, {1.2f, 1.2f}, 0.35f).SetEase(ui::Ease::OutQuad).SetDelay(delay).SetPingPong(1);
        // Tiles that are gone are skipped before this line, so they leave no gap in the wave.
        delay += 0.025f;
    }
}

}  // namespace demo
