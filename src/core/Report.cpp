#include "core/Report.h"

#include "core/WindowHooks.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>
#include <QDebug>

void AddDebugMessage(const QString &text, bool show)
{
    if (const auto add = coreWindowHooks().addDebugMessage)
        add(text, show);
    else
        qWarning().noquote() << text;
}

void AddAudioDebugMessage(const QString &text, bool show)
{
    if (const auto add = coreWindowHooks().addAudioDebugMessage)
        add(text, show);
    else
        qWarning().noquote() << text;
}

QString errorMessageText(const QString &procedure, const RunError &error)
{
    return QCoreApplication::translate("ShowErrorMessage", "Error ")
           + QString::number(error.number) + QStringLiteral(" = \"") + error.description
           + QStringLiteral("\"\r")
           + QCoreApplication::translate("ShowErrorMessage", "reported in module '")
           + procedure + QStringLiteral("'\r");
}

void ShowErrorMessage(const QString &procedure, const RunError &error)
{
    if (error.number == 0)
        return;
    ui::message(errorMessageText(procedure, error), QStringLiteral("Error!"), ui::Icon::Critical);
}
