#pragma once
// TfrmIconSearchOpt: the Search tab's pane ("Icon Search"). It takes the keyword and
// the colour and size choices, refuses an incomplete request with its message, and
// asks the main window to search, which then reads the request from the pane.
#include "tools/IconSearch.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfrmIconSearchOpt : public QWidget {
    Q_OBJECT
public:
    explicit TfrmIconSearchOpt(QWidget* parent = nullptr);

    QLineEdit* edtKeyword;
    QPushButton* btnSearch;
    // "All Colors" first, then one box per colour flag in the flags' order.
    QCheckBox* chkColors[8];
    // "All Sizes" first, then one box per size flag, "Other sizes" last.
    QCheckBox* chkSizes[10];

    // The request as the boxes give it now.
    TIconSearchRequest CurrentRequest() const;
    // The request of the last accepted "&Search".
    const TIconSearchRequest& Request() const { return request_; }
    // "&Search": checks the request, keeps it and asks for the search.
    void Search();

signals:
    // Delivered to the main window through its event queue, so the pane's click has
    // ended before the search starts.
    void RunIconSearch();

private:
    // The rules of an "All" box over the boxes of its group.
    void GroupToggled(QCheckBox* const* group, int count, int index, bool checked);

    TIconSearchRequest request_;
    bool guard_ = false; // set while a rule changes boxes
};
