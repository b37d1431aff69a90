/*
 * Turns keypad HID reports into key press and release edges and sends the fixed output reports
 * each model needs. A static table keyed by product id gives each model its report size, key
 * counts and Bit maps from report bytes and bits to key numbers; findModel picks the row, and for
 * the Professional it swaps in the channel map for the chosen layout. XKeysFindDevice sets
 * XKeysProductID and XKeysHandle, which opening, reading and every send then use, so discovery has
 * to come first. decode compares each decoded key with the stored key-state arrays and passes only
 * the changes to KeyActions.
 */
#include "keypads/XKeys.h"

namespace xkeys {

namespace {

// One key of a report: bit `bit` of byte `byte` (report id = byte 0) is key `key`.
struct Bit
{
    int byte;
    int bit;
    int key;
};

// One row per product id. A product missing from the table gets buffer size 0 and no decoding at
// all.
struct Model
{
    long productId;
    const char *info;
    int bufferSize;
    int channelCount;
    int lastFunction;   // 0 = no function keys
    int shiftKey;       // 0 = none
    bool validityByte;  // byte 3 must be 0x7A
    // When false, a function key's release only clears its stored state, so functionKeyUp is never
    // called for that model.
    bool functionReleases;
    std::vector<Bit> channel;
    std::vector<Bit> function;
};

// Walks bit rows, then columns. Column c reads byte firstByte + byteStep*c, and bit b gives key
// keysPerBit*b + c + offset; any key past lastKey is dropped. Example: grid(3,1,4,6,4,0,21) maps
// bit 0 of bytes 3 to 6 to keys 0 to 3, and so on up to bit 5, where only keys 20 and 21 are kept:
// 22 keys in all.
std::vector<Bit> grid(int firstByte, int byteStep, int columns, int bits, int keysPerBit, int offset,
                      int lastKey)
{
    std::vector<Bit> out;
    for (int b = 0; b < bits; ++b) {
        for (int c = 0; c < columns; ++c) {
            const int key = keysPerBit * b + c + offset;
            if (key <= lastKey)
                out.push_back({firstByte + byteStep * c, b, key});
        }
    }
    return out;
}

// Rows are bit numbers 2 to 6 and columns are byte numbers 1 to 8. Rows 2 and 3 use only the odd
// columns (8 keys) and rows 4 to 6 use all eight (24 keys), so there are 32 keys. Layout 0 numbers
// them row by row. Layout 1 groups two columns per eight keys. Example: column 3 at row 5 is key
// 18 in layout 0 but key 8*1+2+2+0 = 12 in layout 1.
std::vector<Bit> proChannels(int layout)
{
    std::vector<Bit> out;
    for (int row = 2; row <= 6; ++row) {
        for (int col = 1; col <= 8; ++col) {
            if (row <= 3 && col % 2 == 0)
                continue;
            int key;
            if (layout == 0) {
                key = row <= 3 ? (row - 2) * 4 + (col - 1) / 2 : 8 + (row - 4) * 8 + (col - 1);
            } else {
                const int g = (col - 1) / 2;
                const int right = (col - 1) % 2;
                key = row <= 3 ? 8 * g + (row - 2) : 8 * g + 2 + (row - 4) * 2 + right;
            }
            out.push_back({col, row, key});
        }
    }
    return out;
}

// The table is built on the first call. Any layout other than 1 counts as layout 0.
const Model *findModel(long productId, int layout)
{
    static const std::vector<Bit> xk24Channels = grid(3, 1, 4, 6, 4, 0, 21);
    static const std::vector<Model> models = {
        {774, "X-Keys 128 Device (96 Keys)", 32, 32, 64, 64, true, true, grid(4, 2, 4, 8, 4, 0, 31),
         grid(12, 1, 8, 8, 8, 1, 64)},
        {777, "X-Keys 84 Device (84 Keys)", 32, 28, 56, 56, true, true, grid(4, 1, 4, 7, 4, 0, 27),
         grid(8, 1, 8, 7, 8, 1, 56)},
        {657, "X-Keys Professional Device (58 Keys)", 12, 32, 18, 0, false, false, {},
         grid(1, 1, 9, 2, 9, 1, 18)},
        {679, "X-Keys Professional Device (58 Keys)", 32, 32, 18, 0, false, false, {},
         grid(1, 1, 9, 2, 9, 1, 18)},
        {625, "X-Keys Stick Device (16 Keys)", 12, 16, 0, 0, false, false, grid(1, 1, 4, 4, 4, 0, 15), {}},
        {693, "X-Keys Stick Device (16 Keys)", 32, 16, 0, 0, false, false, grid(1, 1, 4, 4, 4, 0, 15), {}},
        {1027, "X-Keys XK-24 Device (24 Keys)", 36, 22, 2, 0, false, false, xk24Channels,
         {{5, 5, 1}, {6, 5, 2}}},
    };
    static const std::vector<Bit> proLayouts[2] = {proChannels(0), proChannels(1)};
    for (const Model &m : models) {
        if (m.productId == productId) {
            if (productId == 657 || productId == 679) {
                // One slot per (product, layout). Each call recopies the row, so a pointer
                // returned earlier keeps pointing at the same, equal data.
                static Model pro[2][2];
                Model &p = pro[productId == 679][layout == 1];
                p = m;
                p.channel = proLayouts[layout == 1];
                return &p;
            }
            return &m;
        }
    }
    return nullptr;
}

// An empty map gives 0, so a model without function keys adds nothing to decode's length check.
int lastByte(const std::vector<Bit> &bits)
{
    int last = 0;
    for (const Bit &b : bits)
        last = std::max(last, b.byte);
    return last;
}

}   // namespace

// Layout 0 is enough here, because the text and buffer size do not depend on the layout; an
// unknown id gives an empty string.
QString Keypad::deviceInfoText(long productId)
{
    const Model *m = findModel(productId, 0);
    return m ? QString::fromLatin1(m->info) : QString();
}

int Keypad::readBufferSize(long productId)
{
    const Model *m = findModel(productId, 0);
    return m ? m->bufferSize : 0;
}

// XKeysProductID is reset first, so it stays 0 when enumeration fails or nothing matches.
// XKeysHandle keeps its old value in that case.
void Keypad::XKeysFindDevice()
{
    XKeysProductID = 0;
    std::vector<hid::Entry> list;
    if (m_device.enumerate(hid::kXKeysVendor, list) != hid::kOk)
        return;
    for (const hid::Entry &e : list) {
        if (e.usagePage == hid::kKeypadUsagePage && findModel(e.productId, 0)) {
            XKeysProductID = e.productId;
            XKeysHandle = e.handle;
        }
    }
}

// When the setup fails, nothing is sent. After a successful setup, write results are ignored and
// the setup result is returned.
int Keypad::XKeysOpenDevice()
{
    const int result = m_device.setupInterface(XKeysHandle);
    if (result != hid::kOk)
        return result;
    switch (XKeysProductID) {
    case 774:
        send({0, 137, 137, 0, 0, 0, 0, 0, 18});
        break;
    case 777:
        send({0, 137, 137, 0, 0, 0, 0, 0, 18});
        send({0, 150, 4, 0, 0, 0, 0, 0, 0});
        break;
    case 657:
    case 679:
        XKeysProSetLeds(64);
        break;
    case 625:
    case 693:
        // The masks are raised only for this send and then cleared, so the play-light masks start
        // empty. The masks hold 8 and 6 bits, matching channels 0 to 7 and 8 to 13 in
        // XKeysUpdatePlayLeds.
        if (stickLedsOn) {
            XKeysStickLedMask1 = 255;
            XKeysStickLedMask2 = 63;
            XKeysStickSetLeds(1);
        } else {
            XKeysStickSetLeds(0);
        }
        XKeysStickLedMask1 = 0;
        XKeysStickLedMask2 = 0;
        break;
    case 1027: {
        const std::vector<std::vector<std::uint8_t>> reports = {
            {0, 186, 64}, {0, 182, 0, 0}, {0, 182, 1, 0}, {0, 182, 0, 63}, {0, 187, 255, 255}};
        for (auto r : reports) {
            // Padded to 36 bytes, the same as this model's report size in the table.
            r.resize(36, 0);
            send(r);
        }
        break;
    }
    default:
        break;
    }
    return result;
}

// An unknown product returns kNoReport without touching the device. Only a successful read is
// decoded.
int Keypad::readOnce()
{
    const int size = readBufferSize(XKeysProductID);
    if (size == 0)
        return hid::kNoReport;
    std::vector<std::uint8_t> buffer(std::size_t(size), 0);
    int received = 0;
    const int result = m_device.readData(XKeysHandle, buffer, &received);
    if (result == hid::kOk)
        decode(buffer, received);
    return result;
}

// The layout is read on every report, so a change on the Options page applies from the next report
// on.
void Keypad::decode(const std::vector<std::uint8_t> &buffer, int received)
{
    const Model *m = findModel(XKeysProductID, XKeysLayoutNo);
    if (!m)
        return;
    // The length is the highest byte any map reads, plus 1. Example: on the 774 model, the channel
    // bytes reach 10 and the function bytes reach 19, so at least 20 bytes are needed.
    const int needed = std::max({lastByte(m->channel), lastByte(m->function), m->validityByte ? 3 : 0}) + 1;
    if (received < needed || int(buffer.size()) < needed)
        return;
    // A report that fails the check is dropped whole, and no key state changes.
    if (m->validityByte && buffer[3] != 0x7A)
        return;

    // Sized for the largest key numbers in the table: channel keys up to 31 and function keys up
    // to 64.
    std::array<bool, 32> channels{};
    for (const Bit &b : m->channel)
        channels[std::size_t(b.key)] = (buffer[std::size_t(b.byte)] >> b.bit) & 1;
    std::array<bool, 65> functions{};
    for (const Bit &b : m->function)
        functions[std::size_t(b.key)] = (buffer[std::size_t(b.byte)] >> b.bit) & 1;

    channelEdges(channels, m->channelCount);
    if (m->lastFunction > 0) {
        // The shift key is left out of edge detection and read as a level instead. Example: with
        // shift key 64, the edges cover keys 1 to 63. Shift is updated after the edges, so a key
        // pressed in the same report as shift still sees the old shift state.
        const int last = m->shiftKey ? m->shiftKey - 1 : m->lastFunction;
        functionEdges(functions, 1, last, m->functionReleases);
        if (m->shiftKey)
            XKeysShift = functions[std::size_t(m->shiftKey)];
    }
}

// A key held across many reports gives one press. The stored state changes only after the action
// returns.
void Keypad::channelEdges(const std::array<bool, 32> &pressed, int count)
{
    for (int k = 0; k < count; ++k) {
        auto &stored = XKeysChannelKeyState[std::size_t(k)];
        if (!stored && pressed[std::size_t(k)]) {
            m_actions.channelKey(k, true);
            stored = true;
        } else if (stored && !pressed[std::size_t(k)]) {
            m_actions.channelKey(k, false);
            stored = false;
        }
    }
}

void Keypad::functionEdges(const std::array<bool, 65> &pressed, int first, int last, bool releases)
{
    for (int k = first; k <= last; ++k) {
        auto &stored = XKeysFunctionKeyState[std::size_t(k)];
        if (!stored && pressed[std::size_t(k)]) {
            m_actions.functionKeyDown(k);
            stored = true;
        } else if (stored && !pressed[std::size_t(k)]) {
            if (releases)
                m_actions.functionKeyUp(k);
            stored = false;
        }
    }
}

// The write result is ignored.
void Keypad::send(std::vector<std::uint8_t> report)
{
    m_device.writeData(XKeysHandle, report);
}

// The two Professional ids take different report forms; any other product sends nothing.
void Keypad::XKeysProSetLeds(int value)
{
    if (XKeysProductID == 657)
        send({0, 0, 0, 0, 0, 0, 0, 0, std::uint8_t(value)});
    else if (XKeysProductID == 679)
        send({2, 186, 0, 0, 0, 0, 0, std::uint8_t(value)});
}

// In mode 0 both light bytes drop their mask part, but 192 is still added to the second byte.
void Keypad::XKeysStickSetLeds(int mode)
{
    const auto l1 = std::uint8_t(mode == 1 ? XKeysStickLedMask1 : 0);
    const auto l2 = std::uint8_t(192 + (mode == 1 ? XKeysStickLedMask2 : 0));
    if (XKeysProductID == 625)
        send({0, 0, 0, 0, 0, l1, l2, 0, 96});
    else if (XKeysProductID == 693)
        send({2, 187, 0, 0, 0, 96, l2, l1});
}

// Only sets bits; clearing is left to sendStickPlayLights. Example: channel 10 playing sets bit 2
// of the second mask, and channels outside 0 to 13 are ignored.
void Keypad::XKeysUpdatePlayLeds(int channel, bool playing)
{
    if (!playing)
        return;
    if (channel >= 0 && channel <= 7)
        XKeysStickLedMask1 |= 1 << channel;
    else if (channel >= 8 && channel <= 13)
        XKeysStickLedMask2 |= 1 << (channel - 8);
}

// Phase 1 sends the gathered lights, phase 3 sends them all off, and other phases send nothing.
// The masks are cleared on every call, so callers must gather them again before each phase.
void Keypad::sendStickPlayLights(int flashPhase)
{
    if (flashPhase == 1)
        XKeysStickSetLeds(1);
    else if (flashPhase == 3)
        XKeysStickSetLeds(0);
    XKeysStickLedMask1 = 0;
    XKeysStickLedMask2 = 0;
}

// The 774 model and the Stick have no case here, so nothing is sent to them.
void Keypad::XKeysLightsOff()
{
    switch (XKeysProductID) {
    case 657:
    case 679:
        XKeysProSetLeds(0);
        break;
    case 777:
        send({0, 150, 0, 0, 0, 0, 0, 0, 0});
        break;
    case 1027:
        for (std::uint8_t b : {std::uint8_t(0), std::uint8_t(1)}) {
            std::vector<std::uint8_t> r{0, 182, b, 0};
            r.resize(36, 0);
            send(r);
        }
        break;
    default:
        break;
    }
}

void Keypad::XKeysCloseDevice()
{
    m_device.closeInterface(XKeysHandle);
}

}   // namespace xkeys
