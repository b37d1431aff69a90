/*
 * Tests the keypad's report decoding, device discovery and light reports against a scripted HID
 * device, with no UI. A Recorder stands in for the key actions and turns each callback into a
 * short string. A Fixture adds one device of a given product id, finds and opens it, and feeds
 * reports one at a time through readOnce, returning only the events each report produced. Reports
 * come from hex fixture files or are built inline. The light tests compare the exact reports
 * written on open and by XKeysLightsOff.
 */
#include "keypads/XKeys.h"

#include "support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each event is the kind, the key number, then '+' for down or '-' for up: functionKeyDown(10)
// records "f10+", and channelKey(28, false) records "ch28-".
struct Recorder : xkeys::KeyActions
{
    std::vector<std::string> events;
    void channelKey(int key, bool down) override { record("ch", key, down ? '+' : '-'); }
    void functionKeyDown(int key) override { record("f", key, '+'); }
    void functionKeyUp(int key) override { record("f", key, '-'); }
    // Appended part by part: GCC 12 at -O3 takes a literal + std::string for a copy that may
    // overlap (-Wrestrict).
    void record(const char *kind, int key, char edge)
    {
        std::string event(kind);
        event += std::to_string(key);
        event += edge;
        events.push_back(std::move(event));
    }
};

// dev and rec are declared before pad, so both exist before the keypad takes references to them in
// its initialiser.
struct Fixture
{
    hid::ScriptedDevice dev;
    Recorder rec;
    xkeys::Keypad pad{dev, rec};
    int handle = 0;

    // A failed open is recorded with EXPECT, not ASSERT, so the test body still runs.
    explicit Fixture(int productId)
    {
        handle = dev.add(productId);
        pad.XKeysFindDevice();
        EXPECT_EQ(pad.XKeysOpenDevice(), hid::kOk);
    }
    // A report given from byte 1 on (the report id is put in front by the device).
    std::vector<std::string> feed(std::vector<std::uint8_t> data)
    {
        // Cleared first, so the result holds only this report's events, not those of the open or
        // earlier reads.
        rec.events.clear();
        dev.queueReport(handle, std::move(data));
        pad.readOnce();
        return rec.events;
    }
};

// The reports of a fixture file: one a line, hex bytes from byte 1 on; "#" lines are notes.
std::vector<std::vector<std::uint8_t>> reports(const char *name)
{
    // simplified trims and collapses whitespace, so "  7a   01 " gives {0x7a, 0x01}; a token that
    // is not hex parses as 0 because the ok flag is not read.
    QFile f(fixturePath(QStringLiteral("xkeys/") + QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    std::vector<std::vector<std::uint8_t>> out;
    // A trailing newline leaves an empty last piece, which the trimmed check skips.
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        std::vector<std::uint8_t> r;
        for (const QByteArray &b : line.simplified().split(' '))
            r.push_back(std::uint8_t(b.toUInt(nullptr, 16)));
        out.push_back(r);
    }
    return out;
}

using Events = std::vector<std::string>;

// Shift state carries from one report to the next, so the order of the feeds matters.
TEST(XKeysDecode, Model128ChannelAndFunctionKeysWithShiftAndValidity)
{
    Fixture f(774);
    const auto r = reports("128-shift-and-validity.hex");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(f.feed(r[0]), (Events{"ch1+", "ch28+", "f10+"}));
    EXPECT_FALSE(f.pad.XKeysShift);
    EXPECT_EQ(f.feed(r[1]), (Events{"ch28-", "f10-"}));
    EXPECT_TRUE(f.pad.XKeysShift);
    EXPECT_EQ(f.feed(r[2]), Events{});   // no marker byte: no release, shift stays
    EXPECT_TRUE(f.pad.XKeysShift);
    EXPECT_EQ(f.feed(r[3]), Events{});   // too short for the function keys
    EXPECT_EQ(f.feed(r[4]), (Events{"ch1-"}));
    EXPECT_FALSE(f.pad.XKeysShift);
}

TEST(XKeysDecode, Model84FunctionKeysFiveAndNineActOnOneReportFiveFirst)
{
    Fixture f(777);
    const auto r = reports("84-keys-5-and-9.hex");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(f.feed(r[0]), (Events{"f5+", "f9+"}));
    EXPECT_TRUE(f.pad.XKeysShift);
}

// The same report gives channel 9 under layout 0 and channel 3 under layout 1; a fresh fixture for
// each case keeps the open reports apart.
TEST(XKeysDecode, ProfessionalLayoutsAndPressOnlyFunctionKeys)
{
    struct Case { int layout; int expectedKey; };
    for (const Case c : {Case{0, 9}, Case{1, 3}}) {
        Fixture f(679);
        f.pad.XKeysLayoutNo = c.layout;
        const auto r = reports("professional-column2-bit4.hex");
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(f.feed(r[0]), (Events{"ch" + std::to_string(c.expectedKey) + "+"})) << c.layout;
    }
    Fixture f(657);
    std::vector<std::uint8_t> r(11, 0);
    r[8] = 0x02;   // byte 9 bit 1 = function 18
    EXPECT_EQ(f.feed(r), (Events{"f18+"}));
    // An all-zero report after the press records nothing: this model's function keys give press
    // events only.
    EXPECT_EQ(f.feed(std::vector<std::uint8_t>(11, 0)), Events{});
}

// Only index 10 of the first 29 devices qualifies (774), then 625 is added; the last qualifying
// one, 625, is kept, and the 777 on interface 1 is passed over.
TEST(XKeysDiscovery, LastQualifyingWinsWrongPageSkippedAndEveryDeviceSeen)
{
    hid::ScriptedDevice dev;
    Recorder rec;
    xkeys::Keypad pad{dev, rec};
    for (int i = 0; i < 29; ++i)
        dev.add(i == 10 ? 774 : 9999);
    const int stick = dev.add(625);
    dev.add(777, 1);   // the keypad's keyboard interface
    pad.XKeysFindDevice();
    EXPECT_EQ(pad.XKeysProductID, 625);
    EXPECT_EQ(pad.XKeysHandle, stick);
    EXPECT_EQ(xkeys::Keypad::deviceInfoText(pad.XKeysProductID), QStringLiteral("X-Keys Stick Device (16 Keys)"));

    // With enumeration made to fail, the earlier result is not kept and the id falls back to 0.
    dev.failEnumerate(5);
    pad.XKeysFindDevice();
    EXPECT_EQ(pad.XKeysProductID, 0);
}

using Report = std::vector<std::uint8_t>;

TEST(XKeysLights, InitialExitAndStickPlayReports)
{
    struct Case { int productId; std::vector<Report> initial; std::vector<Report> exit; };
    Report xk(36, 0);
    // pad36 zero-fills a short report to 36 bytes, the length expected for product 1027.
    auto pad36 = [&](Report r) { r.resize(36, 0); return r; };
    const std::vector<Case> cases = {
        {774, {{0, 137, 137, 0, 0, 0, 0, 0, 18}}, {}},
        {777, {{0, 137, 137, 0, 0, 0, 0, 0, 18}, {0, 150, 4, 0, 0, 0, 0, 0, 0}}, {{0, 150, 0, 0, 0, 0, 0, 0, 0}}},
        {657, {{0, 0, 0, 0, 0, 0, 0, 0, 64}}, {{0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        {679, {{2, 186, 0, 0, 0, 0, 0, 64}}, {{2, 186, 0, 0, 0, 0, 0, 0}}},
        {625, {{0, 0, 0, 0, 0, 255, 255, 0, 96}}, {}},
        {693, {{2, 187, 0, 0, 0, 96, 255, 255}}, {}},
        {1027,
         {pad36({0, 186, 64}), pad36({0, 182, 0, 0}), pad36({0, 182, 1, 0}), pad36({0, 182, 0, 63}),
          pad36({0, 187, 255, 255})},
         {pad36({0, 182, 0, 0}), pad36({0, 182, 1, 0})}},
    };
    for (const Case &c : cases) {
        Fixture f(c.productId);
        EXPECT_EQ(f.dev.written(f.handle), c.initial) << c.productId;
        // The size after opening splits the initial reports from the exit ones.
        const auto before = f.dev.written(f.handle).size();
        f.pad.XKeysLightsOff();
        const auto &all = f.dev.written(f.handle);
        EXPECT_EQ(std::vector<Report>(all.begin() + long(before), all.end()), c.exit) << c.productId;
    }

    // Stick play lights: channels 1 and 9 (0 and 8) playing blink on in phase 1, off in phase 3.
    Fixture f(625);
    const auto before = f.dev.written(f.handle).size();
    // Across four phases only two reports are written, so phases 2 and 4 send nothing.
    for (int phase = 1; phase <= 4; ++phase) {
        for (int c = 0; c < 32; ++c)
            f.pad.XKeysUpdatePlayLeds(c, c == 0 || c == 8);
        f.pad.sendStickPlayLights(phase);
    }
    const auto &all = f.dev.written(f.handle);
    ASSERT_EQ(all.size(), before + 2);
    EXPECT_EQ(all[before], (Report{0, 0, 0, 0, 0, 1, 193, 0, 96}));
    EXPECT_EQ(all[before + 1], (Report{0, 0, 0, 0, 0, 0, 192, 0, 96}));
}

TEST(XKeysReader, UnplugIsReportedAndLeftToTheCaller)
{
    Fixture f(774);
    f.dev.unplug(f.handle);
    EXPECT_EQ(f.pad.readOnce(), hid::kGone);
    EXPECT_EQ(f.dev.cleanups(f.handle), 0);
}

}   // namespace
