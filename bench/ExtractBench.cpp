// Speed of `vxicon extract` over a folder of files: the icons of DLLs to ICO files,
// and ICO files to PNG, one file per page.
#include "BenchFolder.h"
#include "BenchPages.h"
#include "cli/Commands.h"
#include "library/QVIcl.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {
// An icon with the pages usual in application icons: 16, 32 and 48 at 4, 8 and 32 bits.
std::unique_ptr<TQVIcon> MakeBenchIcon(int seed)
{
    auto icon = std::make_unique<TQVIcon>();
    for (TPixelFormat format : {TPixelFormat::pf4bit, TPixelFormat::pf8bit, TPixelFormat::pf32bit})
        for (int side : {16, 32, 48})
            icon->AddImage(MakeBenchPage(side, format, seed + side));
    icon->SetName("Icon " + std::to_string(seed));
    return icon;
}

// Extracts the files into a fresh folder in each iteration.
void BenchExtract(benchmark::State& state, const std::vector<std::string>& files, const std::string& extension,
                  const std::filesystem::path& target)
{
    std::vector<std::string> arguments{"-o", target.string(), "-f", extension};
    arguments.insert(arguments.end(), files.begin(), files.end());
    std::ostringstream messages;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(target);
        std::filesystem::create_directories(target);
        messages.str("");
        state.ResumeTiming();
        if (RunExtract(arguments, {messages, messages}) != 0)
            state.SkipWithError(messages.str().c_str());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(files.size()));
}

void BM_ExtractDllFolder(benchmark::State& state)
{
    TBenchFolder folder("dlls");
    std::vector<std::string> files;
    TQVIcl library;
    for (int f = 0; f < state.range(0); ++f) {
        // A few icons each, as most DLLs that have icons hold.
        TQVIconList list;
        for (int i = 0; i < 3; ++i)
            list.Add(MakeBenchIcon(f * 3 + i));
        std::filesystem::path file = folder.Path() / ("library" + std::to_string(f) + ".dll");
        if (!library.SaveToFile(file, list)) {
            state.SkipWithError(library.LastError.c_str());
            return;
        }
        files.push_back(file.string());
    }
    BenchExtract(state, files, "ico", folder.Path() / "out");
}
BENCHMARK(BM_ExtractDllFolder)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_ExtractIconFilesToPng(benchmark::State& state)
{
    TBenchFolder folder("ico");
    std::vector<std::string> files;
    for (int f = 0; f < state.range(0); ++f) {
        std::filesystem::path file = folder.Path() / ("icon" + std::to_string(f) + ".ico");
        auto icon = MakeBenchIcon(f);
        if (!icon->SaveToIconFile(file, false, 0, 0)) {
            state.SkipWithError(icon->LastError().c_str());
            return;
        }
        files.push_back(file.string());
    }
    BenchExtract(state, files, "png", folder.Path() / "out");
}
BENCHMARK(BM_ExtractIconFilesToPng)->Arg(135)->Unit(benchmark::kMillisecond);
}
