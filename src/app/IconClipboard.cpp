/*
 * Copy replaces the held icons with copies; Paste appends copies and keeps them.
 */
#include "app/IconClipboard.h"

void TIconClipboard::Copy(const std::vector<const TQVIcon*>& icons)
{
    icons_.Clear();
    icons_.AppendCopies(icons);
}

int TIconClipboard::Paste(TQVIconList& target) const
{
    target.AppendCopies(icons_);
    return icons_.Count();
}
