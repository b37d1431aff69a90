#include "language/LanguageLayer.h"

#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

namespace {

// The windows with tool tips, by object name; the option switches off all tool tips of a
// window as a whole, except in the settings dialog, whose close button keeps its own.
struct ToolTipWindow
{
    const char *name;
    bool emptiedWhenOff;
};
constexpr ToolTipWindow kToolTipWindows[] = {
    {"MainForm", true}, {"FTP", true}, {"Options", false}};

void sendLanguageChange(QWidget *window)
{
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(window, &change);
}

} // namespace

LanguageLayer::LanguageLayer() = default;

LanguageLayer::~LanguageLayer()
{
    // The one instance outlives the application object; with it gone there is nothing to
    // remove the translators from.
    if (m_installed && QCoreApplication::instance()) {
        QCoreApplication::removeTranslator(m_german.get());
        QCoreApplication::removeTranslator(m_qtGerman.get());
    }
}

bool LanguageLayer::useGerman(bool german)
{
    if (german == m_installed)
        return false;
    if (german) {
        if (!m_german) {
            m_german = std::make_unique<QTranslator>();
            if (!m_german->load(QStringLiteral(":/i18n/lumora_de.qm")))
                qWarning("The German translation is missing from the program.");
            // Without Qt's own the program's texts are German all the same, its dialogs'
            // buttons English.
            m_qtGerman = std::make_unique<QTranslator>();
            if (!m_qtGerman->load(QStringLiteral("qtbase_de"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                qWarning("Qt's German texts (qtbase_de.qm) are missing: the dialogs' own "
                         "buttons stay English.");
        }
        QCoreApplication::installTranslator(m_qtGerman.get());
        QCoreApplication::installTranslator(m_german.get());
    } else {
        QCoreApplication::removeTranslator(m_german.get());
        QCoreApplication::removeTranslator(m_qtGerman.get());
    }
    m_installed = german;
    return true;
}

void LanguageLayer::loadTranslation(const QString &language)
{
    if (language == QLatin1String("english"))
        useGerman(false);
    else if (language == QLatin1String("deutsch"))
        useGerman(true);
}

void LanguageLayer::SetLanguageCaptions()
{
    const QString &language = globals().Language;
    if (language != QLatin1String("english") && language != QLatin1String("deutsch"))
        return;
    if (useGerman(language == QLatin1String("deutsch"))) {
        // Qt posts the change to every window; the switch is complete when it returns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    } else {
        // The language in force: every window sets its texts again all the same.
        for (QWidget *window : QApplication::topLevelWidgets())
            sendLanguageChange(window);
    }
}

void LanguageLayer::SetLanguageTooltips()
{
    const bool on = settingsStore().flag(SettingKey::ToolTips);
    const QString &language = globals().Language;
    const bool known = language == QLatin1String("english")
                       || language == QLatin1String("deutsch");
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (const ToolTipWindow &kind : kToolTipWindows) {
            if (window->objectName() != QLatin1String(kind.name))
                continue;
            if (on && known) {
                sendLanguageChange(window);
            } else if (!on && kind.emptiedWhenOff) {
                window->setToolTip({});
                for (QWidget *control : window->findChildren<QWidget *>())
                    control->setToolTip({});
            }
        }
    }
}

void LanguageLayer::BuildOptionsTree(const QString &language)
{
    if (Options *options = loadedOptions())
        fillOptionsTree(options->treOptions, language);
}

LanguageLayer &languageLayer()
{
    static LanguageLayer layer;
    return layer;
}
