#pragma once
#include <filesystem>

// The folder of the program's own files: $VEXILON_HOME when set; else the
// executable's folder when a VexilonPro.ini stands there (a portable install); else
// $XDG_DATA_HOME/VexilonPro (~/.local/share/VexilonPro). Not created here.
std::filesystem::path ProgramHome();

// The settings file in the program home.
std::filesystem::path SettingsFile();
