#pragma once
// The window's sizes were designed in pixels for an 8-point font at 96 dpi; this scales
// them by how much larger the desktop's font is, so that the same text fits.
#include <QFont>

class TDesignScale {
public:
    explicit TDesignScale(const QFont& font);
    // Never below 1: a smaller font keeps the designed sizes.
    double Factor() const { return factor_; }
    int operator()(int designed) const;

private:
    double factor_ = 1;
};
