// The two keyboard and mouse records behind runner/core/io.h: the frame
// state and the live state the window's messages change. For the input
// files and their tests.
#pragma once
#include <cstdint>

constexpr int kKeyCount = 256;
constexpr int kStringUnits = 1025;  // 1024 units and the terminator
constexpr int kMouseDevices = 10;
constexpr int kMousePositions = 11;
constexpr int kMouseButtons = 3;

struct InputState {
    uint16_t lastChar;
    uint16_t keyboardString[kStringUnits];
    // One counter serves the frame and the live string.
    int32_t keyboardStringLength;
    int32_t lastKey;
    int32_t currentKey;
    uint8_t keyHeld[kKeyCount];
    uint8_t keyReleased[kKeyCount];
    uint8_t keyPressed[kKeyCount];
    int32_t mouseLastButton[kMouseDevices];
    int32_t mouseButton[kMouseDevices];
    uint8_t mouseHeld[kMouseDevices][kMouseButtons];
    uint8_t mouseReleased[kMouseDevices][kMouseButtons];
    uint8_t mousePressed[kMouseDevices][kMouseButtons];
    uint8_t wheelUp[kMouseDevices];
    uint8_t wheelDown[kMouseDevices];
    int32_t cursorScreenX, cursorScreenY;
    int32_t mouseWindowX, mouseWindowY;  // device 0, for the record
    int32_t deviceWindowX[kMousePositions];
    int32_t deviceWindowY[kMousePositions];
    uint32_t keyMap[kKeyCount];
};

struct LiveInputState {
    uint16_t lastChar;
    uint16_t string[kStringUnits];
    int32_t lastKey;
    int32_t currentKey;
    int32_t previousKey;  // current before the current one
    uint8_t keyHeld[kKeyCount];
    uint8_t keyPressed[kKeyCount];
    uint8_t keyReleased[kKeyCount];
    int32_t mouseButton;
    int32_t mouseLastButton;
    uint8_t mouseHeld[kMouseButtons];
    uint8_t mousePressed[kMouseButtons];
    uint8_t mouseReleased[kMouseButtons];
    uint8_t wheelUp, wheelDown;
    int32_t mouseX, mouseY;
    bool firstSnapshot;
};

extern InputState IO_Frame;
extern LiveInputState IO_Live;
