#pragma once
#include "TestSupport.h"

#include <string>

// Builds NAME.dll in dir with mingw-w64 for arch ("i686" or "x86_64"), its resources
// given by the resource script (files it names are looked up in dir; an empty
// script gives a DLL without resources). Throws with the
// command when a tool is missing or fails.
std::filesystem::path BuildDll(const std::filesystem::path& dir, const std::string& name, const std::string& script,
                               const std::string& arch);

// An icon group directory listing the pages, each given as (page bytes, image ID).
TBytes MakeGroup(const std::vector<std::pair<TBytes, int>>& pages);

// A names table: each entry a length byte and its characters, then a zero byte.
TBytes MakeNamesTable(const std::vector<std::string>& names);
