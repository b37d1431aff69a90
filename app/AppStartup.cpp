#include "AppStartup.h"

#include "OutputDevices.h"

#include <QLabel>
#include <QMainWindow>

AppStartup::AppStartup() = default;
AppStartup::~AppStartup() = default;

int AppStartup::outputDeviceCount()
{
    return countOutputDevices();
}

void AppStartup::loadMainWindow()
{
    // Stands in for the main window until it is built.
    m_mainWindow = std::make_unique<QMainWindow>();
    m_mainWindow->setObjectName(QStringLiteral("MainForm"));
    m_mainWindow->setWindowTitle(QStringLiteral("Lumora"));
    m_mainWindow->setCentralWidget(new QLabel(QStringLiteral("Lumora"), m_mainWindow.get()));
    m_mainWindow->resize(1024, 700);
    m_mainWindow->show();
}
