#pragma once
// What the dialog that turns a web page's pictures into icons does to its picture
// list and to the icon list: the type and size filters, and making one icon of every
// picture listed.
#include "views/QVImageFileList.h"

#include <array>
#include <string>

class TQVIconList;

struct TWebImageSize {
    const char* Name;
    int Minimum, Maximum;
};

// "All Formats", then the types the filter knows.
const std::array<const char*, 5>& WebImageTypes();
// "All Sizes" (no size test), "Small", "Medium", "Large".
const std::array<TWebImageSize, 4>& WebImageSizes();

// The filter of the entries chosen in the type and size lists: on when either is not
// its first entry.
void ApplyWebImageFilter(TQVImageFileList& images, int typeIndex, int sizeIndex);

// One icon of each listed picture, selected or not, in order, named after its
// caption and appended to the target; pictures that do not read are skipped. Answers
// how many icons were made; on an error its text is kept in error and the icons made
// before it stay.
int CreateIconsFromImages(const TQVImageFileList& images, TQVIconList& target, std::string& error);
