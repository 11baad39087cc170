#pragma once
// TIconClipboard: the program's own clipboard of icons, apart from the desktop's.
// Copy replaces its content with copies of the icons handed over; Paste appends copies
// of its content and leaves it as it is. It lives for the run only.
#include "icon/QVIconList.h"

#include <vector>

class TIconClipboard {
public:
    int Count() const { return icons_.Count(); }
    bool IsEmpty() const { return icons_.Count() == 0; }
    const TQVIconList& Icons() const { return icons_; }

    // Empties the clipboard, then takes a copy of each icon, in order.
    void Copy(const std::vector<const TQVIcon*>& icons);
    // Appends copies of the content to the list; answers how many.
    int Paste(TQVIconList& target) const;

private:
    TQVIconList icons_;
};
