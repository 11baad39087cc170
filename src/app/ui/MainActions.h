#pragma once
// The main window's actions: name, caption, shortcut and hint of each, in menu order.
#include <QString>
#include <vector>

struct TActionInfo {
    const char* Name;
    const char* Caption;
    const char* Shortcut; // QKeySequence text, empty for none
    const char* Hint;
};

const std::vector<TActionInfo>& MainActionTable();
