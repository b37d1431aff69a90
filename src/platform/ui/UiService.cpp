#include "platform/ui/UiService.h"

#include <QtGlobal>

namespace ui {

namespace {

// Plain pointers, set before main() by the dialogs' library: constant-initialised, so the order
// of the start-up registrations cannot undo them.
constinit UiService *g_installed = nullptr;
constinit UiService *g_desktop = nullptr;

} // namespace

UiService &service()
{
    if (g_installed)
        return *g_installed;
    if (!g_desktop)
        qFatal("No dialogs to ask the operator with: the program lacks lumora_platform_widgets");
    return *g_desktop;
}

void setService(UiService *service)
{
    g_installed = service;
}

void setDesktopService(UiService *service)
{
    g_desktop = service;
}

Answer message(const QString &text, const QString &title, Icon icon, Buttons buttons,
               QWidget *owner)
{
    return service().message(Message{text, title, icon, buttons, std::nullopt}, owner);
}

} // namespace ui
