// The input state of the runtime: mouse, wheel, typed characters, the key state table, the
// cursor and the joystick's mode. The window procedure writes it from the events of the
// window system; the input queries and commands read it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace vela {

constexpr int32_t kCharQueueCapacity = 256;
constexpr int32_t kVirtualKeyCount = 256;

// A key's byte in the key state table, as the original system's keyboard state keeps it.
constexpr uint8_t kKeyPressedBit = 0x80;
constexpr uint8_t kKeyToggledBit = 0x01;

// cursorState
constexpr int32_t kCursorShown = -1;
constexpr int32_t kCursorHidden = 0;  // over the client area of the active game window

// joyMode
constexpr int32_t kJoyUndetected = -1;  // enabled; the first pad query looks for a joystick
constexpr int32_t kJoyOff = 0;
constexpr int32_t kJoyFound = 1;

// Characters typed since the scripts last emptied the queue, oldest first: single-byte
// characters zero-extended, characters of the input method as their 16-bit double-byte value.
struct CharQueue {
    std::array<uint16_t, kCharQueueCapacity> entries{};
    int32_t count = 0;
};

// Appends; a character typed into a full queue is dropped (false).
inline bool pushChar(CharQueue& queue, uint16_t character) {
    if (queue.count >= kCharQueueCapacity) return false;
    queue.entries[static_cast<size_t>(queue.count++)] = character;
    return true;
}

// The oldest character, removed from the queue; 0 when it is empty.
inline uint16_t popChar(CharQueue& queue) {
    if (queue.count <= 0) return 0;
    uint16_t oldest = queue.entries[0];
    std::copy(queue.entries.begin() + 1, queue.entries.begin() + queue.count, queue.entries.begin());
    --queue.count;
    return oldest;
}

inline void clearChars(CharQueue& queue) { queue.count = 0; }

struct InputState {
    // The pointer in pixels of the game screen (0,0 its top-left pixel).
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    int32_t mouseLeft = 0;  // 0/1
    int32_t mouseRight = 0;
    int32_t mouseMiddle = 0;
    int32_t wheelTotal = 0;  // every wheel delta since start-up (120 a notch); never reset
    CharQueue chars;
    // By virtual-key code (platform/virtual_keys.h): kKeyPressedBit while held,
    // kKeyToggledBit flipped by each press (the lock state of the lock keys).
    std::array<uint8_t, kVirtualKeyCount> keys{};
    // Whether the game window is the active window. Before the window exists no other
    // window of the game is active either, so the start-up's joystick check reads the pad.
    bool windowActive = true;
    bool compositionActive = false;  // the input method holds a composition of non-zero length
    int32_t cursorState = kCursorShown;
    int32_t cursorShape = 0;  // 0 to 12
    int32_t joyMode = kJoyOff;  // the configuration file may enable it (kJoyUndetected)
    int32_t joyId = 0;          // the joystick detection found (0 or 1)
};

}  // namespace vela
