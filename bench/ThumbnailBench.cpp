// Filling the thumbnail view of 200 pictures: the loader's worker threads against
// decoding the pictures one after the other.
#include "BenchFolder.h"
#include "convert/ISeeBitmap.h"
#include "views/QVImageFileList.h"
#include "views/ui/ImageFileLoader.h"
#include "views/ui/QVImageListView.h"

#include <QEventLoop>
#include <benchmark/benchmark.h>

namespace {
// 200 pictures of 320 x 240 in turn PNG, JPG and BMP, each of its own pattern.
struct TPictureFolder {
    TPictureFolder() : folder("thumbnails")
    {
        const char* types[] = {"PNG", "JPG", "BMP"};
        for (int i = 0; i < 200; ++i) {
            TISeeBitmap picture;
            picture.Assign(TBitmap(320, 240, TPixelFormat::pf24bit));
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 320; ++x)
                    picture.SetPixel(x, y, {std::uint8_t(x + i), std::uint8_t(y * i), std::uint8_t(x ^ y), 255});
            const char* type = types[i % 3];
            files.push_back(folder.Path() / ("picture" + std::to_string(i) + "." + type));
            picture.SaveToFile(type, files.back());
        }
    }
    TBenchFolder folder;
    std::vector<std::filesystem::path> files;
};

TPictureFolder& Pictures()
{
    static TPictureFolder pictures;
    return pictures;
}

void BM_ThumbnailsOneAfterTheOther(benchmark::State& state)
{
    TPictureFolder& pictures = Pictures();
    for (auto _ : state)
        for (const auto& file : pictures.files)
            benchmark::DoNotOptimize(LoadImageFileItem(file, {}));
}
BENCHMARK(BM_ThumbnailsOneAfterTheOther)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the files to every thumbnail in the list, the view shown and painting.
void BM_ThumbnailViewFill(benchmark::State& state)
{
    TPictureFolder& pictures = Pictures();
    for (auto _ : state) {
        TQVImageFileList list;
        for (const auto& file : pictures.files)
            list.AddPending(file, file.filename().string());
        TQVImageListView view;
        view.resize(900, 700);
        view.SetSource(&list);
        view.show();
        TImageFileLoader loader(list);
        QEventLoop loop;
        QObject::connect(&loader, &TImageFileLoader::Loaded, &view, &TQVImageListView::ItemsChanged);
        QObject::connect(&loader, &TImageFileLoader::Finished, &loop, &QEventLoop::quit);
        loader.Start();
        loop.exec();
    }
}
BENCHMARK(BM_ThumbnailViewFill)->Unit(benchmark::kMillisecond)->UseRealTime();

// The list's side of a fill of a few thousand pictures, decoding left out: each listed
// pending, then each loaded picture handed over, with the type filter on; with a size
// limit (the second argument) each picture, 320 x 240, leaves the list once loaded.
void BM_ThumbnailHandOver(benchmark::State& state)
{
    TPictureFolder& pictures = Pictures();
    const TQVImageFileItem loaded = LoadImageFileItem(pictures.files[0], {});
    const int count = int(state.range(0));
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < count; ++i)
        files.push_back("picture" + std::to_string(i) + ".png");
    for (auto _ : state) {
        TQVImageFileList list;
        list.SetFilter(true, "PNG", 0, int(state.range(1)));
        for (const auto& file : files)
            list.AddPending(file, file.string());
        for (const auto& file : files) {
            TQVImageFileItem item = loaded;
            item.FileName = file;
            list.Complete(std::move(item));
        }
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_ThumbnailHandOver)
    ->Args({1000, 0})
    ->Args({4000, 0})
    ->Args({4000, 64})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
}
