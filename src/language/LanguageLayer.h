#pragma once

#include "core/seams/LanguageSeam.h"

#include <memory>

class QTranslator;

// The captions in English or German. Every caption is written in English through tr(); the
// German translation is compiled into this library and installed with a QTranslator, together
// with Qt's own German texts (the buttons of message boxes, the file, colour and font dialogs)
// from Qt's translations folder. Each
// window sets its own texts in retranslateUi(), run by its constructor and by Qt's
// LanguageChange event, so a window built later comes up in the language in force.
// UI thread only.
class LanguageLayer final : public LanguageSeam
{
public:
    LanguageLayer();
    ~LanguageLayer() override;

    void loadTranslation(const QString &language) override;
    // "english" or "deutsch" (any other value changes nothing): when the call returns, every
    // window shows the language, also windows that are hidden.
    void SetLanguageCaptions() override;
    // With the tool-tip option off, every tool tip of the registered windows is emptied;
    // with it on, those windows set their listed tool tips again.
    void SetLanguageTooltips() override;
    void BuildOptionsTree(const QString &language) override;

    // Whether the German translation is installed.
    bool german() const { return m_installed; }

private:
    // Installs or removes the German translators; true when that changed anything.
    bool useGerman(bool german);

    std::unique_ptr<QTranslator> m_german;
    std::unique_ptr<QTranslator> m_qtGerman;
    bool m_installed = false;
};

// The one instance, for the program's life.
LanguageLayer &languageLayer();
