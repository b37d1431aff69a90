#pragma once

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Seams.h"
#include "core/SettingsStore.h"
#include "language/LanguageLayer.h"
#include "mainwindow/MainForm.h"
#include "audio/TransportLink.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The main window and the Options dialog, shown, with the language layer answering the seam;
// English at the start of every test.
class LanguageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        resetChannelModel();
        resetLMAEngine();
        resetTransportLink();
        settingsStore().resetToDefaults();
        globals().Language = QStringLiteral("english");
        seams().install(&languageLayer());
        languageLayer().loadTranslation(QStringLiteral("english"));
        form = std::make_unique<MainForm>();
        form->show();
        options = optionsDialog();
        options->show();
    }
    void TearDown() override
    {
        unloadOptions();
        form.reset();
        languageLayer().loadTranslation(QStringLiteral("english"));
        seams().install(static_cast<LanguageSeam *>(nullptr));
    }

    // The operator clicks "English" (0) or "Deutsch" (1) on the Interface page.
    void chooseLanguage(int member)
    {
        auto *option = options->findChild<QRadioButton *>(
            QStringLiteral("opt_language_") + QString::number(member));
        ASSERT_NE(option, nullptr);
        ASSERT_TRUE(option->isVisible());
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }

    TempConfig config;
    ui::ScriptedUi ui;
    std::unique_ptr<MainForm> form;
    Options *options = nullptr;
};
