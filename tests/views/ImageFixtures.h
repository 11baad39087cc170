#pragma once
// Picture files of known sizes and colours for the thumbnail list and its users.
#include "TestSupport.h"
#include "views/QVImageFileList.h"

#include <filesystem>
#include <string>
#include <vector>

// A picture of width x height in one colour, saved in the format of the file's
// extension (GIF, PNG, BMP, JPG and the others the format table writes).
void WriteSolidPicture(const std::filesystem::path& file, int width, int height, TRgba colour);
// A GIF of 8 x 8 pixels whose frames are each all in one of the colours.
void WriteAnimation(const std::filesystem::path& file, const std::vector<TRgba>& frameColours);
// A file named as a PNG that holds no picture.
void WriteDamagedPicture(const std::filesystem::path& file);

struct TSolidPicture {
    const char* name;
    int width, height;
    TRgba colour;
};

// A temporary folder with these pictures and "damaged.png", which holds no picture.
struct TPictureFolder {
    explicit TPictureFolder(const std::vector<TSolidPicture>& pictures);
    TTempDir dir;
    std::vector<std::filesystem::path> files; // the pictures', in the order given
};

// The captions of the items the list shows, in its order.
std::vector<std::string> ListedCaptions(const TQVImageFileList& list);
