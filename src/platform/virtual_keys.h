// The virtual-key codes in which the engine knows keys and mouse buttons: the numbering the
// games' scripts ask for (`key 0x100 + code`). A back end maps its own key numbers into these
// with one table. Letters and digits are their upper-case ASCII codes.
#pragma once

#include <cstdint>

namespace vela::vk {

// Mouse buttons: the key state table holds them like keys.
constexpr uint8_t LButton = 0x01;
constexpr uint8_t RButton = 0x02;
constexpr uint8_t MButton = 0x04;

constexpr uint8_t Back = 0x08;
constexpr uint8_t Tab = 0x09;
constexpr uint8_t Return = 0x0D;  // both Enter keys
// Either Shift, Ctrl or Alt key: the engine keeps these pressed while a key of their pair is.
constexpr uint8_t Shift = 0x10;
constexpr uint8_t Control = 0x11;
constexpr uint8_t Menu = 0x12;  // Alt
constexpr uint8_t Pause = 0x13;
constexpr uint8_t Capital = 0x14;  // Caps Lock
constexpr uint8_t Kana = 0x15;
constexpr uint8_t Kanji = 0x19;  // the input method's on/off key (hankaku/zenkaku)
constexpr uint8_t Escape = 0x1B;
constexpr uint8_t Convert = 0x1C;     // henkan
constexpr uint8_t NonConvert = 0x1D;  // muhenkan
constexpr uint8_t Space = 0x20;
constexpr uint8_t Prior = 0x21;  // Page Up
constexpr uint8_t Next = 0x22;   // Page Down
constexpr uint8_t End = 0x23;
constexpr uint8_t Home = 0x24;
constexpr uint8_t Left = 0x25;
constexpr uint8_t Up = 0x26;
constexpr uint8_t Right = 0x27;
constexpr uint8_t Down = 0x28;
constexpr uint8_t Snapshot = 0x2C;  // Print Screen
constexpr uint8_t Insert = 0x2D;
constexpr uint8_t Delete = 0x2E;

constexpr uint8_t digit(int value) { return static_cast<uint8_t>('0' + value); }  // 0-9
constexpr uint8_t letter(char upper) { return static_cast<uint8_t>(upper); }     // 'A'-'Z'

constexpr uint8_t LWin = 0x5B;
constexpr uint8_t RWin = 0x5C;
constexpr uint8_t Apps = 0x5D;  // the menu key

// The numeric keypad with Num Lock on; with it off, its keys report the navigation codes
// above (7 Home, 8 Up, 9 Prior, 4 Left, 5 nothing, 6 Right, 1 End, 2 Down, 3 Next, 0 Insert,
// . Delete).
constexpr uint8_t Numpad0 = 0x60;
constexpr uint8_t numpad(int value) { return static_cast<uint8_t>(Numpad0 + value); }  // 0-9
constexpr uint8_t Multiply = 0x6A;
constexpr uint8_t Add = 0x6B;
constexpr uint8_t Separator = 0x6C;
constexpr uint8_t Subtract = 0x6D;
constexpr uint8_t Decimal = 0x6E;
constexpr uint8_t Divide = 0x6F;

constexpr uint8_t F1 = 0x70;
constexpr uint8_t functionKey(int number) { return static_cast<uint8_t>(F1 + number - 1); }  // F1-F24

constexpr uint8_t NumLock = 0x90;
constexpr uint8_t Scroll = 0x91;  // Scroll Lock

constexpr uint8_t LShift = 0xA0;
constexpr uint8_t RShift = 0xA1;
constexpr uint8_t LControl = 0xA2;
constexpr uint8_t RControl = 0xA3;
constexpr uint8_t LMenu = 0xA4;
constexpr uint8_t RMenu = 0xA5;

// Punctuation, by its place on the Japanese (106/109) keyboard; the US-layout key in the
// same place in brackets.
constexpr uint8_t Oem1 = 0xBA;       // : *  [; :]
constexpr uint8_t OemPlus = 0xBB;    // ; +  [= +]
constexpr uint8_t OemComma = 0xBC;   // , <
constexpr uint8_t OemMinus = 0xBD;   // - =
constexpr uint8_t OemPeriod = 0xBE;  // . >
constexpr uint8_t Oem2 = 0xBF;       // / ?
constexpr uint8_t Oem3 = 0xC0;       // @ `  [` ~]
constexpr uint8_t Oem4 = 0xDB;       // [ {
constexpr uint8_t Oem5 = 0xDC;       // yen |  [\ |]
constexpr uint8_t Oem6 = 0xDD;       // ] }
constexpr uint8_t Oem7 = 0xDE;       // ^ ~  [' "]
constexpr uint8_t Oem102 = 0xE2;     // \ _  (the key left of the right Shift)

}  // namespace vela::vk
