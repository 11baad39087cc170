#pragma once
// The plug-ins' file filters in the form Qt's file dialogs take.
#include <QString>

#include <string>

// "Desc (*.A)|*.a;*.b|Desc2|*.c" becomes "Desc (*.a *.b);;Desc2 (*.c)".
QString QtFilter(const std::string& filter);
