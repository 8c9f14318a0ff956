// Frame cost of a screen like the game view: a 15 x 15 board, a 2 x 10 rack, 60 tiles with
// numbers, a headline, a timer that changes its text every frame and four buttons, at the
// 640 x 1136 layout. Each iteration runs one engine frame (input, updates, tweens, layout)
// and draws it.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Surface.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Scene.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Templates.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIObject.h"

namespace {

// Anchor and pivot are both the parent's top left corner, and y grows upwards, so a distance down
// is stored negated: yDown 110 becomes y -110.
ui::UIObject* Place(ui::UIObject* o, float x, float yDown, float w, float h) {
    o->rect.anchorMin = o->rect.anchorMax = {0, 1};
    o->rect.pivot = {0, 1};
    o->rect.anchoredPosition = {x, -yDown};
    o->rect.sizeDelta = {w, h};
    return o;
}

// With the anchors on opposite corners, sizeDelta is what is added to the parent's size. The inset
// counts on both sides, so an inset of 2 in a 36 wide field gives -4 and a 32 wide child.
ui::UIObject* Fill(ui::UIObject* o, float inset) {
    o->rect.anchorMin = {0, 0};
    o->rect.anchorMax = {1, 1};
    o->rect.sizeDelta = {-2 * inset, -2 * inset};
    return o;
}

ui::Label* AddLabel(ui::UIObject* o, std::string text, float size, ui::Color colour, bool bold = false) {
    auto* label = o->AddComponent<ui::Label>();
    label->text = std::move(text);
    label->fontSize = size;
    label->color = colour;
    label->bold = bold;
    label->alignment = ui::TextAnchor::MiddleCenter;
    return label;
}

// Each cell is counted with a gap of 2, so 15 columns of 36 give a width of 570, while the cells
// and the 14 gaps between them need 568. The 2 here and the layout's spacing must change together,
// or the columns no longer match the grid's size. The fields come back in the order they were
// created.
std::vector<ui::UIObject*> Grid(ui::UIObject* parent, const char* name, float x, float yDown, int columns,
                                int rows, float cell) {
    ui::UIObject* grid = Place(parent->AddChild(name), x, yDown, columns * (cell + 2), rows * (cell + 2));
    auto* layout = grid->AddComponent<ui::GridLayoutGroup>();
    layout->cellSize = {cell, cell};
    layout->spacing = {2, 2};
    layout->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = columns;
    std::vector<ui::UIObject*> fields;
    for (int i = 0; i < columns * rows; ++i) {
        ui::UIObject* field = grid->AddChild("Field");
        auto* image = field->AddComponent<ui::Image>();
        image->color = {0.18f, 0.21f, 0.26f};
        image->cornerRadius = 4;
        fields.push_back(field);
    }
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    return fields;
}

// The constructor of GameViewScene looks up the child name "Tile" to animate a rack tile, so the
// name must stay the same in both places. The number is a child of the tile and not of the field,
// which keeps it with the tile when that is scaled.
void AddTile(ui::UIObject* field, int number, ui::Color colour) {
    ui::UIObject* tile = Fill(field->AddChild("Tile"), 2);
    auto* face = tile->AddComponent<ui::Image>();
    face->color = {0.96f, 0.92f, 0.87f};
    face->cornerRadius = 6;
    auto* shadow = tile->AddComponent<ui::Shadow>();
    shadow->offset = {0, -2};
    shadow->softness = 3;
    AddLabel(Fill(tile->AddChild("Number"), 0), std::to_string(number), 18, colour, true);
}

// The engine is declared before the scene because the scene is constructed with it. Members are
// built in this order and destroyed in reverse, so the engine also outlives the scene.
struct GameViewScene {
    engine::Engine engine;
    ui::Scene scene{engine};
    render::SceneRenderer renderer;
    render::Surface surface{640, 1136};
    ui::Label* timer = nullptr;

    GameViewScene() {
        ui::UIObject* root = Fill(ui::UIObject::Create("View"), 0);
        root->AddComponent<ui::Image>()->color = {0.11f, 0.12f, 0.15f};
        AddLabel(Place(root->AddChild("Headline"), 20, 20, 600, 50), "Your turn against <b>Ada</b>", 30,
                 {0.93f, 0.9f, 0.85f});
        timer = AddLabel(Place(root->AddChild("Timer"), 20, 70, 600, 30), "72:59:59", 18, {0.54f, 0.58f, 0.64f});
        const std::vector<ui::UIObject*> board = Grid(root, "Board", 36, 110, 15, 15, 36);
        const std::vector<ui::UIObject*> rack = Grid(root, "Rack", 20, 730, 10, 2, 58);
        const ui::Color colours[] = {{0.85f, 0.33f, 0.31f}, {0.23f, 0.49f, 0.85f}, {0.84f, 0.58f, 0.1f}, {0.25f, 0.64f, 0.42f}};
        // 37 and 225 have no common factor, so the 40 tiles land on 40 different fields, spread
        // over the board: tile 6 goes to field 222 and tile 7 to 259 - 225 = 34.
        for (int i = 0; i < 40; ++i) AddTile(board[static_cast<std::size_t>((i * 37) % 225)], i % 13 + 1, colours[i % 4]);
        for (int i = 0; i < 20; ++i) AddTile(rack[static_cast<std::size_t>(i)], (i * 5) % 13 + 1, colours[(i + 1) % 4]);
        const char* buttons[] = {"Play", "Pass", "Swap", "Menu"};
        for (int i = 0; i < 4; ++i) {
            // A step of 152 and a width of 144 leave gaps of 8. The last button starts at 476 and
            // ends at 620, level with the right edge of the rack.
            ui::UIObject* b = Place(root->AddChild(buttons[i]), 20 + i * 152, 1030, 144, 64);
            auto* image = b->AddComponent<ui::Image>();
            image->color = {0.31f, 0.7f, 0.66f};
            image->cornerRadius = 14;
            b->AddComponent<ui::Button>();
            AddLabel(Fill(b->AddChild("Label"), 0), buttons[i], 22, {0.1f, 0.12f, 0.15f}, true);
        }
        // One tile always on the move, as during a replay.
        ui::Tween::Scale(rack[0]->FindChild("Tile"), {1.2f, 1.2f}, 0.5f).SetPingPong(-1);
        // Runs one frame without drawing, so the first engine step over the new objects falls in
        // the constructor, outside the timed loop.
        engine.StepFrame();
    }

    // The text is set before the step, so the frame that lays it out is also the one drawn. The
    // seconds count down and repeat every 60 frames: n = 1 gives 58, n = 59 gives 0 and n = 60
    // gives 59 again.
    void Frame(double scale, int n) {
        timer->text = "72:59:" + std::to_string(59 - n % 60);
        engine.StepFrame();
        renderer.Render(scene, surface, scale);
    }
};

void BM_GameViewFrame(benchmark::State& state) {
    GameViewScene view;
    // Benchmark arguments are whole numbers, so the scale is passed in percent: 141 becomes 1.41.
    const double scale = static_cast<double>(state.range(0)) / 100.0;
    view.Frame(scale, 0);  // warm the caches
    int n = 0;
    for (auto _ : state) view.Frame(scale, ++n);
    state.counters["drawn"] = view.renderer.drawnLastFrame();
    // This count comes from the shared text renderer and not from this view, so it can include
    // layouts left by earlier runs in the same process.
    state.counters["layouts"] = static_cast<double>(render::TextRenderer::Shared().CachedLayouts());
}
BENCHMARK(BM_GameViewFrame)
    ->Arg(100)
    ->Arg(141)
    ->ArgName("scale%")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A 200-row list scrolled a little every frame: recycling rows and drawing them.
void BM_ListScrollFrame(benchmark::State& state) {
    engine::Engine engine;
    ui::Scene scene(engine);
    render::SceneRenderer renderer;
    render::Surface surface(640, 1136);
    // Registered before InitListView, whose callback asks for rows by this name. A row stretches
    // across its parent less 20 and is 70 high, and its title stays empty until the callback fills
    // it.
    ui::Templates::Register("BenchRow", [](ui::UIObject& row) {
        row.rect.anchorMin = {0, 1};
        row.rect.anchorMax = {1, 1};
        row.rect.sizeDelta = {-20, 70};
        auto* image = row.AddComponent<ui::Image>();
        image->color = {0.18f, 0.21f, 0.26f};
        image->cornerRadius = 12;
        AddLabel(Fill(row.AddChild("Title"), 0), "", 22, {0.93f, 0.9f, 0.85f});
    });
    ui::UIObject* view = Place(ui::UIObject::Create("List"), 20, 20, 600, 1096);
    view->AddComponent<ui::Image>()->color = {0.11f, 0.12f, 0.15f};
    auto* list = view->AddComponent<ui::RecyclingListView>();
    list->itemSpacing = 6;
    // Rows are reused for other indexes, so the callback must write the title each time, or a
    // recycled row would show its former text.
    list->InitListView(200, [](ui::RecyclingListView& l, int index) {
        ui::UIObject* row = l.NewListViewItem("BenchRow");
        row->FindChild("Title")->GetComponent<ui::Label>()->text = "Game against player " + std::to_string(index);
        return row;
    });
    float offset = 0;
    for (auto _ : state) {
        // Rows repeat every 76 units (70 plus the spacing of 6), so at 7 a frame a new one comes
        // into view about every eleventh frame. The test looks at the previous offset, so the new
        // one can pass the maximum by up to 7 for one frame before it returns to 0.
        offset = offset > list->MaxScrollOffset() ? 0 : offset + 7;
        list->scrollRect()->SetPosition({0, offset});
        engine.StepFrame();
        renderer.Render(scene, surface, 1.0);
    }
    // The templates are registered through static calls and outlast this function, which the
    // library may call several times to settle the iteration count. Clearing them lets each call
    // register "BenchRow" afresh.
    ui::Templates::Clear();
}
BENCHMARK(BM_ListScrollFrame)->Unit(benchmark::kMillisecond);

// The call before the loop fills the cache of this function's own renderer. The timed calls must
// repeat the same text, style and width, otherwise they would time a fresh layout instead of a
// lookup.
void BM_TextMeasureCached(benchmark::State& state) {
    render::TextRenderer text;
    render::TextStyle style;
    text.Measure("Your turn against <b>Ada</b>", style, 400);
    for (auto _ : state) benchmark::DoNotOptimize(text.Measure("Your turn against <b>Ada</b>", style, 400));
}
BENCHMARK(BM_TextMeasureCached);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
