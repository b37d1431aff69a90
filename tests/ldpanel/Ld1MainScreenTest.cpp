#include "Ld1Fixture.h"

#include "ldpanel/ld1/Ld1Layout.h"

#include <gtest/gtest.h>

namespace {

const QString kLong = QStringLiteral("Thunderstorm over the harbour at night with rain and wind");

// Where a channel of the layout's bank stands, as the panel's layouts put it.
struct Place
{
    int layout;
    int channel;
    int bankStart;
    int row, numberCol, nameCol;
    int timeCol;          // minutes:seconds; 0 = no time
    int width, widthWithHours;
    bool prefix;
    QString number;
};

const Place kPlaces[] = {
    {0, 6, 4, 2, 1, 4, 28, 23, 20, true, QStringLiteral(" 6")},
    {1, 6, 4, 3, 1, 4, 38, 33, 30, false, QStringLiteral(" 6")},
    {2, 11, 8, 3, 1, 4, 38, 33, 30, true, QStringLiteral("11")},
    {3, 11, 8, 3, 1, 4, 23, 18, 15, true, QStringLiteral("11")},
    {4, 20, 16, 4, 1, 4, 17, 12, 9, true, QStringLiteral("20")},
    {4, 27, 16, 3, 22, 25, 38, 12, 9, true, QStringLiteral("27")},
    {5, 9, 0, 1, 11, 14, 0, 7, 7, true, QStringLiteral(" 9")},
    {5, 1, 0, 1, 1, 3, 0, 7, 7, true, QStringLiteral("1")},
};

} // namespace

class Ld1MainScreen : public Ld1Screen
{
protected:
    void draw(const Place &p, bool hours)
    {
        setLayout(p.layout, hours);
        panel.DM500FirstChannel = p.bankStart;
        panel.DM500InitDisplayMode();
        panel.DM500DrawMainScreen();
        sent();
    }
};

TEST_F(Ld1MainScreen, EveryLayoutPlacesNumberNameAndTimeWithAndWithoutHours)
{
    for (const Place &p : kPlaces) {
        for (const bool hours : {false, true}) {
            SCOPED_TRACE(testing::Message() << "layout " << p.layout << " channel " << p.channel
                                            << (hours ? " hours" : ""));
            const int index = p.channel - 1;
            const int width = hours ? p.widthWithHours : p.width;
            const int timeCol = hours ? p.timeCol - 3 : p.timeCol;

            // A long name in play group 3: the prefix (none in the layout with mode lines),
            // cut to the field, and the sound's length.
            resetChannelModel();
            globals().ChannelLoaded.fill(false);
            load(index, kLong);
            globals().ChannelPlayGroup[index] = 3;
            globals().ChannelStopGroup[index] = 0;
            draw(p, hours);
            EXPECT_EQ(sim.text(p.numberCol, p.row, p.number.size()), p.number);
            EXPECT_EQ(sim.reverseMap(p.numberCol, p.row, p.number.size()),
                      QString(p.number.size(), QChar('#')));
            const QString name = (p.prefix ? QStringLiteral("P3-") : QString()) + kLong;
            EXPECT_EQ(sim.text(p.nameCol, p.row, width + 1), name.left(width) + ' ');
            EXPECT_EQ(sim.reverseMap(p.nameCol, p.row, width), QString(width, QChar('.')));
            if (p.timeCol != 0) {
                EXPECT_EQ(sim.text(timeCol, p.row, hours ? 8 : 5),
                          hours ? QStringLiteral("00:01:23") : QStringLiteral("01:23"));
            }

            // A stop group without a play group gives S2-.
            globals().ChannelPlayGroup[index] = 0;
            globals().ChannelStopGroup[index] = 2;
            channelModel().lstSoundlist[index].rows[0].name = QStringLiteral("Rain");
            draw(p, hours);
            if (p.prefix)
                EXPECT_EQ(sim.text(p.nameCol, p.row, 7), QStringLiteral("S2-Rain"));
            else
                EXPECT_EQ(sim.text(p.nameCol, p.row, 5), QStringLiteral("Rain "));

            // No sound: "?" and dashes where the time stands.
            globals().ChannelLoaded[index] = false;
            draw(p, hours);
            EXPECT_EQ(sim.text(p.nameCol, p.row, 2), QStringLiteral("? "));
            if (p.timeCol != 0) {
                EXPECT_EQ(sim.text(timeCol, p.row, hours ? 8 : 5),
                          hours ? QStringLiteral("--:--:--") : QStringLiteral("--:--"));
            }
            EXPECT_EQ(sim.mode(), p.layout == 0 ? Ld1Simulator::Mode::FourChannel
                                                : Ld1Simulator::Mode::Standard);
            EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
        }
    }
}
