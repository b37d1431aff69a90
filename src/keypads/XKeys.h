#pragma once

#include "platform/hid/Hid.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace xkeys {

// What the keys do; the keypad layer only finds the edges.
class KeyActions
{
public:
    virtual ~KeyActions() = default;
    virtual void channelKey(int /*key*/, bool /*down*/) {}
    virtual void functionKeyDown(int /*key*/) {}
    virtual void functionKeyUp(int /*key*/) {}
};

// One X-keys keypad: discovery, opening, the reader tick's decoding and the light reports.
class Keypad
{
public:
    Keypad(hid::Device &device, KeyActions &actions) : m_device(device), m_actions(actions) {}

    // Discovery: the last qualifying interface in the device's order is the one used.
    void XKeysFindDevice();
    // Opens the keypad found and sends its initial lights; the device's result unchanged.
    int XKeysOpenDevice();
    // One reader tick: the device's result (307 = gone; the caller cleans up).
    int readOnce();
    // Decodes one report of the model in use (byte 0 = report id); `received` is how many
    // bytes the report filled: one shorter than the model's decoders read changes nothing.
    void decode(const std::vector<std::uint8_t> &buffer, int received);
    void XKeysLightsOff();
    void XKeysCloseDevice();

    void XKeysUpdatePlayLeds(int channel, bool playing);
    void sendStickPlayLights(int flashPhase);
    // Mode 1 the assembled light bytes, 0 every light off; nothing unless a Stick is in use.
    void XKeysStickSetLeds(int mode);

    static QString deviceInfoText(long productId);
    static int readBufferSize(long productId);

    long XKeysProductID = 0;
    int XKeysHandle = 0;
    bool XKeysShift = false;
    int XKeysLayoutNo = 0;
    bool stickLedsOn = true;
    int XKeysStickLedMask1 = 0;
    int XKeysStickLedMask2 = 0;
    std::array<bool, 32> XKeysChannelKeyState{};
    std::array<bool, 65> XKeysFunctionKeyState{};

private:
    void send(std::vector<std::uint8_t> report);
    void XKeysProSetLeds(int value);
    void channelEdges(const std::array<bool, 32> &pressed, int count);
    void functionEdges(const std::array<bool, 65> &pressed, int first, int last, bool releases);

    hid::Device &m_device;
    KeyActions &m_actions;
};

}   // namespace xkeys
