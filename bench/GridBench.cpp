// Painting and scrolling the icon grid over a library of 100,000 icons.
#include "BenchPages.h"
#include "views/SPIconList2.h"
#include "views/ui/QVImageListView2.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {
struct TLargeGrid {
    TLargeGrid()
    {
        std::vector<std::uint8_t> small = MakeBenchPage(16, TPixelFormat::pf8bit, 1);
        for (int i = 0; i < 100000; ++i) {
            auto icon = std::make_unique<TQVIcon>();
            icon->AddImage(small);
            icon->AddImage(MakeBenchPage(32, TPixelFormat::pf8bit, i));
            icon->SetName("Icon " + std::to_string(i));
            list.Add(std::move(icon));
        }
        items.BindIconList(&list);
        view.resize(1000, 800);
        view.show();
        view.SetSource(&items);
        frame = QImage(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }
    void Paint() { view.viewport()->render(&frame); }

    TQVIconList list;
    TSPIconList2 items;
    TQVImageListView2 view;
    QImage frame;
};

TLargeGrid& Grid()
{
    static TLargeGrid grid;
    return grid;
}

// A full window of cells, all renderings in the cache.
void BM_GridPaintFromCache(benchmark::State& state)
{
    TLargeGrid& grid = Grid();
    grid.view.ScrollTo(0);
    grid.Paint();
    for (auto _ : state)
        grid.Paint();
}
BENCHMARK(BM_GridPaintFromCache)->Unit(benchmark::kMillisecond);

// One row down and a paint: a new row of cells is rendered, the others come from the cache.
void BM_GridScrollStep(benchmark::State& state)
{
    TLargeGrid& grid = Grid();
    QScrollBar* bar = grid.view.verticalScrollBar();
    bar->setValue(1000);
    grid.Paint();
    for (auto _ : state) {
        bar->setValue(bar->value() + 1 > bar->maximum() ? 1000 : bar->value() + 1);
        grid.Paint();
    }
}
BENCHMARK(BM_GridScrollStep)->Unit(benchmark::kMillisecond);

// A hit test on the last row in view: it looks through the cells that painting draws.
void BM_GridHitTest(benchmark::State& state)
{
    TLargeGrid& grid = Grid();
    grid.view.ScrollTo(0);
    QPoint point(grid.view.viewport()->width() - 100, grid.view.viewport()->height() - 30);
    TGridLayout::TPart part;
    if (grid.view.ItemAt(point.x(), point.y(), part) < 0)
        state.SkipWithError("no cell at the point");
    for (auto _ : state)
        benchmark::DoNotOptimize(grid.view.ItemAt(point.x(), point.y(), part));
}
BENCHMARK(BM_GridHitTest)->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
