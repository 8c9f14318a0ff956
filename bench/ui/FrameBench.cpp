// Cost of one headless frame with a game-view-sized tree: a 15 x 15 board and a 2 x 10 rack
// laid out by grids, a tile on most fields, components updating and tweens running.

#include "platform/engine/Engine.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scene.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIObject.h"

#include <benchmark/benchmark.h>

namespace {

// Adds one degree-of-freedom change per tile and frame, so the transforms under measurement keep
// changing even when no tween runs.
class Spinner : public ui::Component {
protected:
    void Update() override { object()->rect.localRotation += 1; }
};

// The engine is declared before the scene because members are built in that order and the scene is
// constructed from it; destruction runs the other way round.
struct GameView {
    engine::Engine engine{engine::Engine::Clock::Virtual};
    ui::Scene scene{engine};
    std::vector<ui::UIObject*> tiles;

    explicit GameView(int tweens) {
        auto* board = ui::UIObject::Create("Board");
        board->rect.sizeDelta = {600, 600};
        auto* grid = board->AddComponent<ui::GridLayoutGroup>();
        grid->cellSize = {38, 38};
        // Fifteen cells of 38 with fourteen gaps of 2 make 598, just inside the board's 600.
        grid->spacing = {2, 2};
        grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 15;
        for (int i = 0; i < 225; ++i) {
            auto* field = board->AddChild("Board" + std::to_string(i));
            field->AddComponent<ui::Image>();
            // Every third field stays empty, which leaves 150 of the 225 with a tile, the same
            // number as the largest benchmark argument.
            if (i % 3 == 0) continue;
            auto* tile = field->AddChild("Tile");
            tile->rect.anchorMin = {0, 0};
            tile->rect.anchorMax = {1, 1};
            tile->rect.sizeDelta = {0, 0};
            tile->AddComponent<ui::Image>()->cornerRadius = 4;
            tile->AddChild("Number")->AddComponent<ui::Label>()->text = std::to_string(i % 13 + 1);
            tile->AddComponent<Spinner>();
            tiles.push_back(tile);
        }
        auto* rack = ui::UIObject::Create("Rack");
        rack->rect.sizeDelta = {600, 120};
        rack->AddComponent<ui::GridLayoutGroup>()->constraintCount = 10;
        for (int i = 0; i < 20; ++i) rack->AddChild("Inv" + std::to_string(i))->AddComponent<ui::Image>();
        // The tile count caps the request, so an argument above 150 would add no further tweens.
        for (int i = 0; i < tweens && i < static_cast<int>(tiles.size()); ++i)
            ui::Tween::Scale(tiles[static_cast<std::size_t>(i)], {1.2f, 1.2f}, 0.5f).SetPingPong(-1);
        // The first frame runs here, before the timed loop, so its cost stays out of the
        // measurement.
        engine.StepFrame();
    }
};

void BM_Frame(benchmark::State& state) {
    GameView view(static_cast<int>(state.range(0)));
    for (auto _ : state) view.engine.StepFrame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(20)->Arg(150);

void BM_HitTest(benchmark::State& state) {
    GameView view(0);
    float x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(view.scene.input().RaycastTop({x, 568}));
        // The probe sweeps the row in steps of 7 from 0 to 602, then starts again at 0.
        x = x > 600 ? 0 : x + 7;
    }
}
BENCHMARK(BM_HitTest);

}  // namespace

BENCHMARK_MAIN();
