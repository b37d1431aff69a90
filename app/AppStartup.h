#pragma once

#include "core/Startup.h"

#include <memory>

class QMainWindow;

// Wires start-up to the parts of the program that exist.
class AppStartup final : public StartupComponents
{
public:
    AppStartup();
    ~AppStartup() override;

    int outputDeviceCount() override;
    void loadMainWindow() override;

private:
    std::unique_ptr<QMainWindow> m_mainWindow;
};
