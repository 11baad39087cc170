#include "app/ui/DesignScale.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {
// The design font's line height and average letter width (its dialog base units).
constexpr double kDesignLineHeight = 13;
constexpr double kDesignLetterWidth = 6;
}

TDesignScale::TDesignScale(const QFont& font)
{
    QFontMetricsF metrics(font);
    const QString letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    double letterWidth = metrics.horizontalAdvance(letters) / letters.size();
    // One factor for both directions keeps the designed proportions.
    factor_ = std::max({1.0, metrics.height() / kDesignLineHeight, letterWidth / kDesignLetterWidth});
}

int TDesignScale::operator()(int designed) const { return int(std::lround(designed * factor_)); }
