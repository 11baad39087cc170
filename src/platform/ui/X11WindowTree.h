#pragma once
// The X server's window tree as it stands when read: every viewable window with its
// rectangle on the desktop in Qt's logical coordinates, children above their parents, siblings in stacking order,
// so that the innermost window under a point is found the way the server finds it.
#include "tools/CaptureGeometry.h"

#include <cstdint>
#include <optional>
#include <vector>

class TX11WindowTree {
public:
    // None when the program does not talk to an X server.
    static std::optional<TX11WindowTree> Read();

    // The innermost viewable window at the point; the root window where no other is.
    std::optional<TCaptureWindow> WindowAt(int x, int y) const;
    int WindowCount() const { return int(nodes_.size()); }

private:
    struct TNode {
        TCaptureWindow Window;
        std::vector<int> Children; // topmost first
    };
    std::vector<TNode> nodes_; // the root first
};
