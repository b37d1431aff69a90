#pragma once

#include "core/seams/Installed.h"

#include <QString>

// Captions in English or German and the settings page tree.
class LanguageSeam
{
public:
    virtual ~LanguageSeam() = default;
    // The translation for "english" or "deutsch", before any window exists; changes no text.
    virtual void loadTranslation(const QString & /*language*/) {}
    virtual void BuildOptionsTree(const QString & /*language*/) {}
    virtual void SetLanguageCaptions() {}
    virtual void SetLanguageTooltips() {}
};
