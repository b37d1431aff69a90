#pragma once

#include "audio/AudioPages.h"
#include "audio/LMAEngine.h"
#include "audio/Locate.h"
#include "audio/Offsets.h"
#include "audio/TransportLink.h"
#include "core/ChannelModel.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/seams/LanguageSeam.h"
#include "language/LanguageLayer.h"
#include "ldpanel/DisplayPanel.h"
#include "mainwindow/MainForm.h"
#include "panels/RemotePanels.h"
#include "panels/RemotePortPage.h"
#include "platform/hid/Hid.h"
#include "platform/ui/ScriptedUi.h"
#include "presets/InitPlaylist.h"
#include "support/TestEnv.h"
#include "tools/MediaTools.h"
#include "triggers/MTCCues.h"
#include "triggers/Midi.h"
#include "views/Views.h"

#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The main window and the Options dialog (with the audio and trigger pages), shown, and the
// other windows whose captions follow the language, built hidden, with the language layer
// answering the seam; English at the start of every test.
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
        installTriggers();
        addAudioPages();
        addRemotePortPage();
        // The keypads over a device of the test's own: the USB Remote page is built as at start.
        installDisplayPanel(std::make_unique<hid::ScriptedDevice>());
        installPanels();
        form = std::make_unique<MainForm>();
        form->show();
        options = optionsDialog();
        options->show();
        views = std::make_unique<Views>();
        panelsFollowScript();
        views->textReader();
        offsetsForm();
        mtcCuesForm();
        initPlaylistDialog();
        locateDialog();
        toolsWindow();
        ftpWindow();
    }
    void TearDown() override
    {
        unloadFtpWindow();
        unloadToolsWindow();
        unloadLocate();
        unloadInitPlaylist();
        unloadMTCCues();
        unloadOffsets();
        views.reset();
        unloadOptions();
        installPanels(false);
        installDisplayPanel(nullptr);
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
    std::unique_ptr<Views> views;
};
