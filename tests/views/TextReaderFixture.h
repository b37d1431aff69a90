#pragma once

#include "support/RenderFixture.h"
#include "support/SelectedChannel.h"
#include "support/ShowHelpers.h"

#include "audio/ChannelSound.h"
#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/seams/PanelsSeam.h"
#include "core/seams/PresetListsChanged.h"
#include "presets/SceneMemory.h"
#include "views/TextReader.h"
#include "views/Views.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>

#include <memory>
#include <utility>
#include <vector>

// The main window as the script reader sees it: the keys it is handed and the channels it
// selects (a picked sound loads through the channel's sound, below the windows).
class ReaderMainWindow final : public MainWindowSeam
{
public:
    std::vector<std::pair<int, int>> keysDown;   // (code, shift)
    std::vector<std::pair<int, int>> keysUp;
    std::vector<int> selectedChannels;

    void Form_KeyDown(int code, int shift) override { keysDown.emplace_back(code, shift); }
    void Form_KeyUp(int code, int shift) override { keysUp.emplace_back(code, shift); }
    ReaderMainWindow()
    {
        followSelection(m_following,
                        [this](int oneBased) { selectedChannels.push_back(oneBased); });
    }

private:
    QObject m_following; // the connection to the show's changes, as long as the window
};

// The LR-1 panel's side: the names it is given for the script, and the text it reads then.
class ReaderPanels final : public PanelsSeam
{
public:
    QStringList textNames;
    QStringList texts;
    int cleared = 0;
    void EA9710TextReaderLoad(const QString &name) override
    {
        textNames << name;
        texts << seams().views().textReaderPlainText();
    }
    void EA9710TextReaderClear() override { ++cleared; }
};

// The script reader over the engine on the offline device, shown offscreen.
class TextReaderTest : public EngineRender
{
protected:
    void SetUp() override
    {
        EngineRender::SetUp();
        resetSceneMemory();
        seams().install(static_cast<MainWindowSeam *>(&main));
        seams().install(static_cast<PanelsSeam *>(&panels));
        views = std::make_unique<Views>();
        reader = &views->textReader();
        rtb = child<QTextEdit>("RTB");
    }
    void TearDown() override
    {
        views.reset();
        seams().install(static_cast<PanelsSeam *>(nullptr));
        EngineRender::TearDown();
    }

    template<typename T>
    T *child(const QString &name) const
    {
        T *w = reader->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << qPrintable(name);
        return w;
    }
    QAction *tool(const QString &key) const { return child<QAction>(key); }
    // A click on the toolbar button of that key.
    void clickTool(const QString &key)
    {
        QWidget *button = child<QToolBar>("Toolbar1")->widgetForAction(tool(key));
        ASSERT_NE(button, nullptr) << qPrintable(key);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void show()
    {
        reader->showReader();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(reader));
    }
    // Presets named as given, the first one selected, both lists showing them.
    void makePresets(const QStringList &names)
    {
        ::makePresets(names);
        presetListsChanged();
    }
    // A sound in the channel's list, selected and loaded.
    void loadSound(int c, const QString &name)
    {
        const QString path = writeWav(file(name + ".wav"), 2, 2 * kRate, 8000);
        SoundList &list = channelModel().lstSoundlist[c];
        list.rows.push_back({path, SoundNameFromPath(path), false});
        list.ListIndex = list.ListCount() - 1;
        loadSelectedSound(c);
        ASSERT_TRUE(channelModel().ChannelLoaded[c]);
        // The load selected its channel, as any pick does; the tests count the reader's own.
        if (!main.selectedChannels.empty() && main.selectedChannels.back() == c + 1)
            main.selectedChannels.pop_back();
    }
    QTextCharFormat formatAt(int position) const
    {
        QTextCursor cursor(rtb->document());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }

    ReaderMainWindow main;
    ReaderPanels panels;
    std::unique_ptr<Views> views;
    TextReader *reader = nullptr;
    QTextEdit *rtb = nullptr;
};
