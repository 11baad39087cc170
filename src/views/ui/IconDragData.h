#pragma once
// The data of a drag out of an icon grid: its selected icons as a list of ".ico"
// files ("text/uri-list"). The files are written when a drop target first asks for
// them and go when the drag ends, that is when Qt destroys this object.
#include "views/DragFiles.h"

#include <QMimeData>

#include <memory>

class TIconDragData : public QMimeData {
    Q_OBJECT
public:
    TIconDragData(std::unique_ptr<TDragFiles> files, const QObject* grid);
    // The drag started in that grid (compared, never used).
    bool IsFrom(const QObject* grid) const { return grid && grid == grid_; }
    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& type, QMetaType preferredType) const override;

private:
    std::unique_ptr<TDragFiles> files_;
    const QObject* grid_;
};
