#pragma once
// A main window over a program home of its own, shown, its idle update run.
#include "app/ui/frmMain.h"

#include "TestSupport.h"

#include <memory>

struct TWindowFixture {
    std::unique_ptr<TfrmMain> Open()
    {
        TProgramHome programHome(home.Path());
        config = std::make_unique<TConfig>(programHome.SettingsFile());
        auto window = std::make_unique<TfrmMain>(*config, programHome);
        window->show();
        window->UpdateIdle();
        return window;
    }
    TXdgHomes xdgHomes; // the file types each window registers
    TTempDir home;
    std::unique_ptr<TConfig> config;
};
