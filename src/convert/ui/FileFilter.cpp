/*
 * Converts a filter string that pairs descriptions with masks using '|' into Qt's ";;"-separated
 * filter form.
 */
#include "convert/ui/FileFilter.h"

#include <QStringList>

QString QtFilter(const std::string& filter)
{
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList qt;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        qt << QString("%1 (%2)").arg(parts[i].section(" (", 0, 0), QString(parts[i + 1]).replace(';', ' '));
    return qt.join(";;");
}
