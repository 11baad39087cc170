#pragma once
// Saving a picture of the icon grid: the formats it can go to, its default file and
// the save itself, stretched to the chosen size at the format's depth.
#include "convert/ImageFormats.h"
#include "icon/Bitmap.h"

#include <filesystem>
#include <string>
#include <vector>

// The formats of the format table that can be written, in table order.
std::vector<const TISeeImageIO*> CameraFormats();

// In folder: the library's file name without its folder (or "Untitled") with its
// extension replaced by the given one, in lower case.
std::filesystem::path CameraTargetFile(const std::filesystem::path& folder, const std::filesystem::path& library,
                                       const std::string& extension);
// The target with the extension, in lower case, in place of its own; a blank target
// stays blank.
std::filesystem::path WithCameraExtension(const std::filesystem::path& target, const std::string& extension);

// Draws the picture stretched over width x height, brings it to the storage depth of
// the format of the extension, creates the file's missing folders and saves it there.
// Throws with the text of what failed.
void SaveCameraPicture(const TBitmap& picture, int width, int height, const std::string& extension,
                       const std::filesystem::path& file);
