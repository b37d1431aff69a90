#pragma once

#include "ldpanel/ld1/Ld1Panel.h"
#include "panels/ComQueue.h"
#include "panels/PanelShowEvents.h"
#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1HotkeyScreen.h"
#include "panels/lr1/Lr1MainScreen.h"
#include "panels/lr1/Lr1SoundBox.h"
#include "panels/lr2/EA408Display.h"
#include "panels/lr2/Lr2MainScreen.h"
#include "platform/serial/SerialPort.h"
#include "support/PanelQueue.h"

#include <QObject>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

// What the panels write for an action of the main window, as the program runs them: the LR-1
// and LR-2 on the send queue, the LD-1 on its port, each following the show's changes. The
// main window tells what changed and the panels decide what to draw; a test says what it
// expects as the panels' own drawing calls ("LR1 name [text] 3"), which are written from the
// same start and compared byte for byte.
class PanelWrites
{
public:
    // The LR-1's and the LD-1's bytes, in that order.
    using Bytes = std::pair<QByteArray, QByteArray>;

    // The action makes the panels write what the calls write, and something when there are
    // calls for a panel.
    void expect(const std::function<void()> &action, const QStringList &calls)
    {
        // The calls after the action: what they draw reads the show as the action left it.
        const Bytes written = of(action);
        const Bytes expected = of(calls);
        const bool lr = calls.filter(QRegularExpression(QStringLiteral("^LR"))).size() > 0;
        const bool ld = calls.filter(QRegularExpression(QStringLiteral("^LD1"))).size() > 0;
        EXPECT_EQ(!expected.first.isEmpty(), lr) << "the calls write nothing on the LR";
        EXPECT_EQ(!expected.second.isEmpty(), ld) << "the calls write nothing on the LD-1";
        EXPECT_EQ(written.first.toStdString(), expected.first.toStdString());
        EXPECT_EQ(written.second.toStdString(), expected.second.toStdString());
    }

    // What action makes the panels write. The remotes' state goes back to what it was.
    Bytes of(const std::function<void()> &action)
    {
        Ld1 ld1(*this);
        QObject following;
        lr1::followShowEvents(&following);
        lr2::followShowEvents(&following);
        ld1::followShowEvents(&following, ld1.panel);
        return {queued(action), ld1.port.written};
    }

    // What the panels' own calls write from the same start. The calls:
    //   LR1 name [text] n, LR1 time [text] n, LR1 hotkey [] n, LR1 frame [on|off] cell,
    //   LR1 option [item] channel (the sound setting screen's line), LR1 sound n (the main
    //   screen's column), LR1 options n (its mode and group letters),
    //   LR2 name [text] n (not playing), LR2 time [text] n, LR2 line n (the channel's row),
    //   LD1 flags [text] n bar, LD1 time [text] n, LD1 selection channel full,
    //   LD1 modes [field] n, LD1 page1 n, LD1 page2 n,
    //   LD1 line [line] n (option page 2's output, volume or pan line)
    Bytes of(const QStringList &calls)
    {
        Ld1 ld1(*this);
        QByteArray lr;
        for (const QString &call : calls) {
            static const QRegularExpression form(
                QStringLiteral("^(\\S+) (\\S+)(?: \\[(.*)\\])? (-?\\d+)(?: (-?\\d+))?$"));
            const QRegularExpressionMatch m = form.match(call);
            if (!m.hasMatch()) {
                ADD_FAILURE() << "no such call: " << call.toStdString();
                continue;
            }
            const QString panel = m.captured(1);
            const QString what = m.captured(2);
            const QString text = m.captured(3);
            const int n = m.captured(4).toInt();
            const int last = m.captured(5).toInt();
            if (panel.startsWith(QLatin1String("LR")))
                lr += queued([&] { lrCall(panel, what, text, n); });
            else
                ld1Call(ld1.panel, what, text, n, last);
        }
        return {lr, ld1.port.written};
    }

    // The LD-1's option pages show this channel (1-based) before the action; its main screen
    // shows the bank after this channel.
    int ld1OptionsChannel = 0;
    int ld1FirstChannel = 0;

private:
    // A port that keeps what is written.
    class Port final : public serial::Port
    {
    public:
        QString open(const QString &, const QString &) override { return {}; }
        void close() override {}
        bool isOpen() const override { return true; }
        QString device() const override { return QStringLiteral("written"); }
        bool write(const QByteArray &bytes) override
        {
            written += bytes;
            return true;
        }
        QByteArray readAll() override { return {}; }
        bool clearToSend() const override { return true; }
        QByteArray written;
    };
    // A fresh LD-1 on its own port, for one action or one list of calls.
    struct Ld1
    {
        explicit Ld1(const PanelWrites &writes)
        {
            panel.DM500OptionsChannel = writes.ld1OptionsChannel;
            panel.DM500FirstChannel = writes.ld1FirstChannel;
            panel.setPort(&port);
            panel.output().live().setClock([t = qint64(0)]() mutable { return t += 1000; });
        }
        ~Ld1() { panel.setPort(nullptr); }
        Port port;
        ld1::Panel panel;
    };

    QByteArray queued(const std::function<void()> &f) { return queuedForPanels(f); }

    static void lrCall(const QString &panel, const QString &what, const QString &text, int n)
    {
        const bool lr2 = panel == QLatin1String("LR2");
        if (lr2 && what == QLatin1String("line"))
            lr2::drawChannelLine(n - 1);
        else if (lr2 && what == QLatin1String("name"))
            lr2::EA408DrawSoundLine(text, n, false);
        else if (lr2 && what == QLatin1String("time"))
            lr2::EA408DrawSoundTime(text, n);
        else if (what == QLatin1String("name"))
            lr1::EA9710DrawSoundName(text, n);
        else if (what == QLatin1String("time"))
            lr1::EA9710DrawSoundTime(text, n);
        else if (what == QLatin1String("hotkey"))
            lr1::EA9710DrawHotkeyFunction(n);
        else if (what == QLatin1String("frame"))
            lr1::EA9710DrawHotkeySelectionFrame(n, text != QLatin1String("on"));
        else if (what == QLatin1String("option"))
            lr1::EA9710DrawSoundSettingOptions(text.toInt(), n);
        else if (what == QLatin1String("sound"))
            lr1::drawColumnSound(n - 1);
        else if (what == QLatin1String("options"))
            lr1::drawColumnOptions(n);
        else
            ADD_FAILURE() << "no such panel call: " << what.toStdString();
    }

    static void ld1Call(ld1::Panel &panel, const QString &what, const QString &text, int n,
                        int last)
    {
        if (what == QLatin1String("flags"))
            panel.DM500UpdateChannelFlags(text, n, last);
        else if (what == QLatin1String("time"))
            panel.DM500WriteChannelTime(text, n);
        else if (what == QLatin1String("selection"))
            panel.DM500ShowSoundSelection(n, last != 0);
        else if (what == QLatin1String("line"))
            panel.DM500DrawOptionsVolumePan(n, text.toInt());
        else if (what == QLatin1String("modes"))
            panel.DM500DrawChannelModes(n, text.toInt());
        else if (what == QLatin1String("page1"))
            panel.DM500DrawChannelOptionsPage1(n, false);
        else if (what == QLatin1String("page2"))
            panel.DM500DrawChannelOptionsPage2(n, false);
        else
            ADD_FAILURE() << "no such LD-1 call: " << what.toStdString();
    }
};
