/*
 * Feeds virtual keys through a headless window and checks what the presses turn into under the US
 * and German layouts. The fixture's message hook translates each non-modifier key-down twice from
 * the keyboard state of that moment and logs the pair as text, while character and dead-character
 * messages go to a second log. Press injects a whole key combination and then pumps, so both logs
 * are complete when a test compares them. Tests that need the German layout set it before their
 * first press.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/window/key_layout.h"
#include "host/window/keyboard.h"
#include "window_server_fixture.h"

namespace {

class KeyTranslation : public WindowServerTest {
 protected:
  void SetUp() override {
    WindowServerTest::SetUp();
    main_ = Make("main", HostWsOverlappedWindow | HostWsVisible, nullptr, HostRect{0, 0, 400, 300});
    HostSetFocus(main_);
    onMessage = [this](HostWindow*, uint32_t m, HostWParam wp, HostLParam lp, HostLResult*) {
      if (m == HostWmKeyDown || m == HostWmSysKeyDown) Translate(static_cast<uint32_t>(wp), lp);
      if (m == HostWmChar) chars_.push_back(static_cast<char>(wp));
      if (m == HostWmDeadChar) chars_ += "<dead>";
      return false;
    };
  }
  // What the program does with each press: two translations, with and without Shift.
  void Translate(uint32_t vk, HostLParam lp) {
    // Modifiers add no entry, so translations_ lines up with the character keys pressed.
    if (vk == HostVkShift || vk == HostVkControl || vk == HostVkMenu || vk == HostVkCapital || vk == HostVkRMenu) return;
    uint8_t state[256];
    HostGetKeyboardState(state);
    uint16_t out[2] = {0, 0};
    // Bits 16 to 23 of a key message's lp hold the scan code.
    const uint32_t scan = (static_cast<uint32_t>(lp) >> 16) & 0xFF;
    int32_t n = HostToAscii(vk, scan, state, out, 0);
    // Clearing Shift alone leaves Control and Caps Lock in force for the second translation: with
    // Caps Lock on, Shift+A gives "97/65".
    state[HostVkShift] = 0;
    uint16_t base[2] = {0, 0};
    int32_t nb = HostToAscii(vk, scan, state, base, 0);
    translations_.push_back(Describe(n, out) + "/" + Describe(nb, base));
  }
  // A negative count is a dead key, so '^' becomes "dead94"; two characters are joined as "94,50",
  // and a count of zero gives "none".
  static std::string Describe(int32_t n, const uint16_t* out) {
    if (n < 0) return "dead" + std::to_string(out[0]);
    std::string s;
    for (int32_t i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(out[i]);
    return s.empty() ? "none" : s;
  }
  // The held keys are already released by the time Pump handles the press, yet Shift+A must still
  // give 65: the keyboard state has to follow the messages as they are taken, not the injected
  // input.
  void Press(std::initializer_list<uint8_t> held, uint8_t vk) {
    for (uint8_t h : held) HostHeadlessKey(h, true);
    HostHeadlessKey(vk, true);
    HostHeadlessKey(vk, false);
    for (uint8_t h : held) HostHeadlessKey(h, false);
    Pump();
  }
  HostWindow* main_ = nullptr;
  std::vector<std::string> translations_;
  std::string chars_;
};

TEST_F(KeyTranslation, UsLayoutLevelsCapsLockAndControl) {
  Press({HostVkLShift}, 'A');
  Press({}, 'A');
  Press({HostVkLControl}, 'P');
  Press({}, HostVkCapital);
  Press({}, 'A');
  Press({HostVkLShift}, 'A');
  Press({HostVkLShift}, '2');
  EXPECT_EQ(translations_, std::vector<std::string>({"65/97", "97/97", "16/16", "65/65", "97/65", "64/50"}));
  // The literal is split because "\x10Aa" would be read as one long hexadecimal escape.
  EXPECT_EQ(chars_, std::string("Aa\x10" "Aa@"));
}

TEST_F(KeyTranslation, DeadKeysAreSeenByEveryTranslationOfTheNextPressAndNotConsumedByTranslateMessage) {
  HostKeyboardSetLayout(HostKeyLayoutGerman());
  Press({}, HostVkOem5);  // dead '^'
  Press({}, '2');
  Press({}, HostVkOem5);
  Press({}, 'A');
  Press({}, HostVkOem6);  // dead acute
  Press({}, 'E');
  // Both translations of a press must agree, so the first may not use up the pending dead key. '^'
  // does not combine with '2' and gives both characters, 94 and 50; with 'A' it gives 226, and the
  // acute with 'E' gives 233.
  EXPECT_EQ(translations_, std::vector<std::string>({"dead94/dead94", "94,50/94,50", "dead94/dead94", "226/226",
                                                     "dead180/dead180", "233/233"}));
  EXPECT_EQ(chars_, std::string("<dead>^2<dead>\xE2<dead>\xE9"));
}

TEST_F(KeyTranslation, AltGrSelectsItsLevelAndIsNeitherCtrlNorAlt) {
  HostKeyboardSetLayout(HostKeyLayoutGerman());
  Record({HostWmKeyDown, HostWmSysKeyDown});
  Press({HostVkRMenu}, 'Q');
  EXPECT_EQ(translations_, std::vector<std::string>({"64/64"}));
  EXPECT_EQ(chars_, "@");
  EXPECT_FALSE(HostGetKeyState(HostVkMenu) & 0x8000);
  // One line is the right Alt itself and the other is Q; neither may arrive as a system key.
  EXPECT_EQ(Log(), Lines({"main KEYDOWN", "main KEYDOWN"}));
  // Ctrl+Alt is not AltGr: Ctrl gives the control character.
  translations_.clear();
  Press({HostVkLControl, HostVkLMenu}, 'Q');
  // Control maps a letter to its place in the alphabet: 'Q' is 81, and 81 - 64 = 17.
  EXPECT_EQ(translations_.back(), "17/17");
  // On a layout without AltGr the right Alt is Alt.
  HostKeyboardSetLayout(HostKeyLayoutUs());
  Record({HostWmKeyDown, HostWmSysKeyDown});
  Press({HostVkRMenu}, 'Q');
  EXPECT_EQ(Log(), Lines({"main SYSKEYDOWN", "main SYSKEYDOWN"}));
}

}  // namespace
