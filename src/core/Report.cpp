#include "core/Report.h"

#include "core/Diagnostics.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>

void AddDebugMessage(const QString &text, bool show)
{
    systemWindow()->AddDebugMessage(text, show);
}

void AddAudioDebugMessage(const QString &text, bool show)
{
    systemWindow()->AddAudioDebugMessage(text, show);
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
