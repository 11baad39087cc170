#pragma once
#include "TestSupport.h"

#include <array>
#include <string>

struct TIlbRecord {
    std::vector<TBytes> pages;
    std::string name;
    unsigned count = 0; // the page count written; the number of pages when 0
};

// An ILB file of the version holding the records, its five header texts of the
// lengths given, under the 24-character signature given.
TBytes MakeIlb(unsigned version, const std::vector<TIlbRecord>& records, std::array<unsigned, 5> textLengths = {},
               const char* signature = "QVSOFT_TILECRAFT_LIBRARY");
