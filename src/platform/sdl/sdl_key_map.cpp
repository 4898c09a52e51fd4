/*
 * Translates SDL scancodes to virtual-key codes by a table lookup. The table is indexed by
 * scancode and built once from runs of consecutive keys plus the pairs in kKeys. Several scancodes
 * may share one code, as both Shift keys do, so the mapping cannot be turned round.
 */
#include "platform/sdl/sdl_key_map.h"

#include <array>

#include "platform/virtual_keys.h"

namespace vela::platform {

namespace {

// One entry for a key outside the runs. A scancode should appear once, since a later pair
// overwrites an earlier one.
struct KeyPair {
    SDL_Scancode scancode;
    uint8_t virtualKey;
};

// Letters, digits and function keys are in runs and are added by the table's builder. The
// window reports Shift, Control and Alt without their side, as the original's key messages did.
constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_RETURN, vk::Return},      {SDL_SCANCODE_KP_ENTER, vk::Return},
    {SDL_SCANCODE_ESCAPE, vk::Escape},      {SDL_SCANCODE_BACKSPACE, vk::Back},
    {SDL_SCANCODE_TAB, vk::Tab},            {SDL_SCANCODE_SPACE, vk::Space},
    {SDL_SCANCODE_LSHIFT, vk::Shift},       {SDL_SCANCODE_RSHIFT, vk::Shift},
    {SDL_SCANCODE_LCTRL, vk::Control},      {SDL_SCANCODE_RCTRL, vk::Control},
    {SDL_SCANCODE_LALT, vk::Menu},          {SDL_SCANCODE_RALT, vk::Menu},
    {SDL_SCANCODE_PAUSE, vk::Pause},        {SDL_SCANCODE_CAPSLOCK, vk::Capital},
    {SDL_SCANCODE_PAGEUP, vk::Prior},       {SDL_SCANCODE_PAGEDOWN, vk::Next},
    {SDL_SCANCODE_END, vk::End},            {SDL_SCANCODE_HOME, vk::Home},
    {SDL_SCANCODE_LEFT, vk::Left},          {SDL_SCANCODE_UP, vk::Up},
    {SDL_SCANCODE_RIGHT, vk::Right},        {SDL_SCANCODE_DOWN, vk::Down},
    {SDL_SCANCODE_PRINTSCREEN, vk::Snapshot}, {SDL_SCANCODE_INSERT, vk::Insert},
    {SDL_SCANCODE_DELETE, vk::Delete},      {SDL_SCANCODE_LGUI, vk::LWin},
    {SDL_SCANCODE_RGUI, vk::RWin},          {SDL_SCANCODE_APPLICATION, vk::Apps},
    {SDL_SCANCODE_KP_MULTIPLY, vk::Multiply}, {SDL_SCANCODE_KP_PLUS, vk::Add},
    {SDL_SCANCODE_KP_MINUS, vk::Subtract},  {SDL_SCANCODE_KP_PERIOD, vk::Decimal},
    {SDL_SCANCODE_KP_DIVIDE, vk::Divide},   {SDL_SCANCODE_NUMLOCKCLEAR, vk::NumLock},
    {SDL_SCANCODE_SCROLLLOCK, vk::Scroll},
    // Punctuation by the key's place: the key of the Japanese keyboard that sits there.
    {SDL_SCANCODE_MINUS, vk::OemMinus},     {SDL_SCANCODE_EQUALS, vk::Oem7},
    {SDL_SCANCODE_LEFTBRACKET, vk::Oem3},   {SDL_SCANCODE_RIGHTBRACKET, vk::Oem4},
    {SDL_SCANCODE_BACKSLASH, vk::Oem6},     {SDL_SCANCODE_NONUSHASH, vk::Oem6},
    {SDL_SCANCODE_SEMICOLON, vk::OemPlus},  {SDL_SCANCODE_APOSTROPHE, vk::Oem1},
    {SDL_SCANCODE_COMMA, vk::OemComma},     {SDL_SCANCODE_PERIOD, vk::OemPeriod},
    {SDL_SCANCODE_SLASH, vk::Oem2},         {SDL_SCANCODE_GRAVE, vk::Kanji},
    {SDL_SCANCODE_INTERNATIONAL1, vk::Oem102}, {SDL_SCANCODE_NONUSBACKSLASH, vk::Oem102},
    {SDL_SCANCODE_INTERNATIONAL3, vk::Oem5},   {SDL_SCANCODE_INTERNATIONAL2, vk::Kana},
    {SDL_SCANCODE_INTERNATIONAL4, vk::Convert}, {SDL_SCANCODE_INTERNATIONAL5, vk::NonConvert},
};

// Starts from zeros, so a scancode that nothing below fills reads as 0, the value for no virtual
// key.
std::array<uint8_t, SDL_NUM_SCANCODES> buildTable() {
    std::array<uint8_t, SDL_NUM_SCANCODES> table{};
    for (int i = 0; i < 26; ++i) table[SDL_SCANCODE_A + i] = vk::letter(static_cast<char>('A' + i));
    // SDL places the digits as 1 to 9 and then 0, so 0 is set apart: i = 3 fills SDL_SCANCODE_1 +
    // 2, the key 3. The keypad follows the same order.
    for (int i = 1; i <= 9; ++i) table[SDL_SCANCODE_1 + i - 1] = vk::digit(i);
    table[SDL_SCANCODE_0] = vk::digit(0);
    for (int i = 1; i <= 9; ++i) table[SDL_SCANCODE_KP_1 + i - 1] = vk::numpad(i);
    table[SDL_SCANCODE_KP_0] = vk::numpad(0);
    for (int i = 1; i <= 12; ++i) table[SDL_SCANCODE_F1 + i - 1] = vk::functionKey(i);
    // F13 to F24 form a second run that does not follow F12 in SDL's numbering, so it needs its
    // own base: i = 14 fills SDL_SCANCODE_F13 + 1.
    for (int i = 13; i <= 24; ++i) table[SDL_SCANCODE_F13 + i - 13] = vk::functionKey(i);
    // Written last, so a pair would win over a run entry for the same scancode.
    for (const KeyPair& pair : kKeys) table[pair.scancode] = pair.virtualKey;
    return table;
}

}  // namespace

uint8_t virtualKeyOf(SDL_Scancode scancode) {
    // Built at the first call and shared by later ones.
    static const std::array<uint8_t, SDL_NUM_SCANCODES> table = buildTable();
    // The array's index operator checks nothing, so values outside the table are turned away
    // first.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return table[scancode];
}

}  // namespace vela::platform
