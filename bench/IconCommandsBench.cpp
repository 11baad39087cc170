// Speed of the icon commands on a large library with everything selected.
#include "BenchPages.h"
#include "app/IconCommands.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {
// Answers every question with yes and cancels every file dialog, so the commands run to the end
// without waiting on a user.
class TSilentPrompts : public TLibraryPrompts {
public:
    TAnswer Ask(const std::string&) override { return aYes; }
    std::optional<TSaveChoice> ChooseSaveName() override { return std::nullopt; }
    std::optional<std::filesystem::path> ChooseOpenName(const std::string&) override { return std::nullopt; }
    void Show(const std::string&) override {}
};

// Cut of every icon, Undelete, then Paste: each step touches the whole library.
void BM_CutUndeletePaste(benchmark::State& state)
{
    TIconIO io;
    TSilentPrompts prompts;
    TLibraryCommands library(io, prompts);
    TIconCommands commands(library, io, prompts);
    const int count = int(state.range(0));
    std::vector<std::uint8_t> page = MakeBenchPage(16, TPixelFormat::pf4bit, 1);
    // Empties the items, adds count one-page icons that share one page image, then shows all of
    // them with AddItems(0, count - 1). It runs once before the loop and again after each
    // iteration, so each pass starts from a full, unchanged library.
    auto fill = [&] {
        library.Items.DeleteAll();
        for (int i = 0; i < count; ++i) {
            auto icon = std::make_unique<TQVIcon>();
            icon->AddImage(page);
            library.Library.Add(std::move(icon));
        }
        library.Items.AddItems(0, count - 1);
    };
    fill();
    // Only the four commands are timed. Everything is selected for Cut, and nothing is selected
    // for Paste.
    for (auto _ : state) {
        library.Items.SelectAll();
        commands.Cut();
        commands.Undelete();
        library.Items.UnselectAll();
        commands.Paste();
        state.PauseTiming();
        // Refilling is left out of the timing, since it rebuilds the whole library.
        fill();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CutUndeletePaste)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}
