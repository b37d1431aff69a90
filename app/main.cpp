/*
 * Builds the application, runs start-up with AppStartup's components and enters the event loop
 * only when start-up reports Running.
 */
#include "AppStartup.h"

#include "core/Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    // Closing the main window after the agreed shut-down ends exec.
    QApplication::setQuitOnLastWindowClosed(true);

    AppStartup components;
    std::unique_ptr<SingleInstance> instance;
    switch (Main(components, app.arguments().mid(1), instance)) {
    case StartResult::AlreadyRunning: return 0;
    case StartResult::NoSoundDevice: return 1;
    case StartResult::Running: break;
    }
    return app.exec();
}
