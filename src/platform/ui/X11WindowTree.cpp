/*
 * Reads the X server's window tree through Qt's XCB connection and answers which window lies under
 * a point. Read walks the tree level by level and keeps only viewable input-output windows, with
 * device-pixel rectangles counted from the parent's inside origin. It then reverses each child
 * list to topmost first and converts the rectangles to logical coordinates. WindowAt descends from
 * the root, at each level into the first child that holds the point.
 */
#include "platform/ui/X11WindowTree.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
// XCB replies are allocated with malloc, so TReply frees them with std::free.
struct TFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using TReply = std::unique_ptr<T, TFree>;

// A child of a node on the current level, with the cookies of its two requests sent before any
// reply is read; parent is an index into nodes_.
struct TPending {
    int parent;
    xcb_window_t window;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
};

// The server counts device pixels; the program, Qt's logical ones. A screen keeps its
// top-left corner in both, and its inside is scaled by its device pixel ratio.
TRect ToLogical(const TRect& device)
{
    // A point that is on no screen is measured against the primary screen; with no screen at all,
    // the rectangle is kept as it is.
    const QScreen* on = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        QRect native(screen->geometry().topLeft(), screen->geometry().size() * screen->devicePixelRatio());
        if (native.contains(device.Left, device.Top)) {
            on = screen;
            break;
        }
    }
    if (!on)
        return device;
    QPoint origin = on->geometry().topLeft();
    double ratio = on->devicePixelRatio();
    auto side = [ratio](int value, int from, bool up) {
        // For example, a screen at (1920,0) with ratio 2: a left edge of 2001 floors to
        // 1920+40=1960, and a right edge of 2001 ceils to 1920+41=1961.
        double scaled = (value - from) / ratio;
        return from + int(up ? std::ceil(scaled) : std::floor(scaled));
    };
    // Outward, so that the rectangle still covers all of its window.
    return {side(device.Left, origin.x(), false), side(device.Top, origin.y(), false),
            side(device.Right, origin.x(), true), side(device.Bottom, origin.y(), true)};
}
}

std::optional<TX11WindowTree> TX11WindowTree::Read()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    TReply<xcb_get_geometry_reply_t> rootGeometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, root), nullptr));
    if (!rootGeometry)
        return std::nullopt;
    TX11WindowTree tree;
    // The root's rectangle and inside origin both start at 0,0; each index into origins matches
    // the same index into nodes_.
    tree.nodes_.push_back({{root, {0, 0, rootGeometry->width, rootGeometry->height}}, {}});
    // The inside origin of each node, where its children's positions count from.
    std::vector<std::pair<int, int>> origins{{0, 0}};
    // Level by level, each level's requests sent before any reply is awaited.
    std::vector<int> level{0};
    while (!level.empty()) {
        std::vector<xcb_query_tree_cookie_t> queries;
        for (int node : level)
            queries.push_back(xcb_query_tree(connection, tree.nodes_[std::size_t(node)].Window.Handle));
        std::vector<TPending> pending;
        for (std::size_t i = 0; i < level.size(); ++i) {
            TReply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(connection, queries[i], nullptr));
            if (!reply)
                continue;
            const xcb_window_t* children = xcb_query_tree_children(reply.get());
            for (int c = 0; c < xcb_query_tree_children_length(reply.get()); ++c)
                pending.push_back({level[i], children[c], xcb_get_window_attributes(connection, children[c]),
                                   xcb_get_geometry(connection, children[c])});
        }
        std::vector<int> next;
        for (const TPending& child : pending) {
            TReply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(connection, child.attributes, nullptr));
            TReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, child.geometry, nullptr));
            // An unmapped or input-only window is dropped together with its whole subtree, because
            // it never joins the next level.
            if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
                attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
                continue;
            auto [originX, originY] = origins[std::size_t(child.parent)];
            int left = originX + geometry->x, top = originY + geometry->y;
            int border = geometry->border_width;
            // The rectangle covers the border on both sides, while the children count from inside
            // it: a window at x 10, 100 wide with border 2, spans 10 to 114, and its children
            // start at 12.
            TRect rect{left, top, left + geometry->width + 2 * border, top + geometry->height + 2 * border};
            int index = int(tree.nodes_.size());
            tree.nodes_.push_back({{child.window, rect}, {}});
            origins.emplace_back(left + border, top + border);
            tree.nodes_[std::size_t(child.parent)].Children.push_back(index);
            next.push_back(index);
        }
        level = std::move(next);
    }
    // The server lists children bottom first.
    for (TNode& node : tree.nodes_) {
        std::reverse(node.Children.begin(), node.Children.end());
        // Conversion comes last because the origins above add up device offsets.
        node.Window.Rect = ToLogical(node.Window.Rect);
    }
    return tree;
}

std::optional<TCaptureWindow> TX11WindowTree::WindowAt(int x, int y) const
{
    if (nodes_.empty())
        return std::nullopt;
    // Half-open test: a point on a right or bottom edge is outside the rectangle.
    auto holds = [x, y](const TRect& r) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; };
    const TNode* node = &nodes_.front();
    if (!holds(node->Window.Rect))
        return std::nullopt;
    for (bool deeper = true; deeper;) {
        deeper = false;
        // Children are topmost first, so the first one that holds the point is the one shown
        // there.
        for (int child : node->Children)
            if (holds(nodes_[std::size_t(child)].Window.Rect)) {
                node = &nodes_[std::size_t(child)];
                deeper = true;
                break;
            }
    }
    return node->Window;
}
