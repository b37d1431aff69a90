/*
 * Sends program and audio debug text to the window hooks, falling back to the Qt warning log when
 * no hook is set, and formats run errors into a critical box. NoticeHold batches message boxes.
 * While the outermost hold lives, the UI holds each box and writes it to the System window as one
 * line. When that hold ends, the held boxes are shown: one alone as it was, or several summed up
 * in one box.
 */
#include "core/Report.h"

#include "core/WindowHooks.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStringList>

#include <vector>

void AddDebugMessage(const QString &text, bool show)
{
    // With no hook installed, the text goes to qWarning and show has no effect.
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
    // Error number 0 means no error, so no box appears.
    if (error.number == 0)
        return;
    ui::message(errorMessageText(procedure, error), QStringLiteral("Error!"), ui::Icon::Critical);
}

namespace {

bool g_noticesHeld = false;

// A held box's lines as the System window keeps them: one line each.
void writeHeld(const ui::Message &m)
{
    // Both "\r\n" and "\r" become "\n" and blank lines are dropped, so "A\r\n\r\nB" is written as
    // "A B".
    const QStringList lines = QString(m.text)
                                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                  .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    AddDebugMessage(m.title + QStringLiteral(": ") + lines.join(QLatin1Char(' ')));
}

// The box that tells what was held: the one box as it was, or all of them in one.
void showHeld(const std::vector<ui::Message> &held)
{
    if (held.empty())
        return;
    if (held.size() == 1) {
        ui::message(held[0].text, held[0].title, held[0].icon);
        return;
    }
    constexpr std::size_t kShown = 5;
    bool critical = false;
    QStringList parts;
    for (std::size_t i = 0; i < held.size(); ++i) {
        // The summary takes the critical icon if any held box had it, and the exclamation icon
        // otherwise.
        critical = critical || held[i].icon == ui::Icon::Critical;
        if (i < kShown)
            parts << held[i].text.trimmed();
    }
    QString text =
        QCoreApplication::translate("NoticeHold", "%1 problems came up; the System window lists "
                                                  "each of them:")
            .arg(held.size()) +
        QStringLiteral("\r\n\r\n") + parts.join(QStringLiteral("\r\n\r\n"));
    // With 8 held boxes, five texts are shown, followed by "... and 3 more."
    if (held.size() > kShown)
        text +=
            QStringLiteral("\r\n\r\n") +
            QCoreApplication::translate("NoticeHold", "... and %1 more.").arg(held.size() - kShown);
    ui::message(text, QStringLiteral("Lumora"),
                critical ? ui::Icon::Critical : ui::Icon::Exclamation);
}

} // namespace

NoticeHold::NoticeHold()
{
    // A hold made inside another owns nothing, so its destructor shows nothing and the outer hold
    // gathers every box.
    if (g_noticesHeld)
        return;
    g_noticesHeld = true;
    m_owner = true;
    ui::holdNotices(writeHeld);
}

NoticeHold::~NoticeHold()
{
    if (!m_owner)
        return;
    // The flag is cleared before showing, so a hold made afterwards owns again.
    g_noticesHeld = false;
    showHeld(ui::releaseNotices());
}
