// The password prompt: skipped with no password, Ok enabled exactly on the right text (case-sensitive), Return
// only then, Escape and Cancel close it without the action, and keys typed with the pointer anywhere.
#include "app/prefs_password_prompt.h"

#include <gtest/gtest.h>

#include <string>

#include "app/preferences_record.h"
#include "controls/password_field.h"
#include "host/window/keyboard.h"
#include "tests/app/title_window_fixture.h"
#include "tests/dialog_driver.h"

namespace {

class PasswordPrompt : public HeadlessAppTest {
 protected:
  void SetUp() override { Start(); }

  static void Ran(void* data) { ++*static_cast<int*>(data); }

  // Types text on the US layout, one key at a time.
  static void Type(const std::string& text) {
    DialogDriver::Type(text);
    Settle();
  }
  static void ClearField() { Key(HostVkBack, {HostVkShift}); }

  // A prompt for password and its parts; the action counts into *ran.
  static WindowRecord* Open(const char* password, int* ran, PrefsPromptParts* parts) {
    EXPECT_TRUE(PrefsPasswordSet(password));
    WindowRecord* w = PrefsPasswordPrompt("guarded", Ran, ran);
    EXPECT_TRUE(PrefsPasswordPromptParts(w, parts));
    return w;
  }

  static bool OkEnabled(WindowRecord* w) {
    PrefsPromptParts parts{};
    EXPECT_TRUE(PrefsPasswordPromptParts(w, &parts));
    return (parts.ok->flags & ControlEnabled) != 0;
  }
  static bool Alive(WindowRecord* w) {
    for (CursorListNode* n = WindowList()->first; n; n = n->next)
      if (n->data == w) return true;
    return false;
  }
  // A control's middle in screen coordinates (controls sit in their window's content coordinates).
  static HostPoint ScreenMiddle(const ControlRecord* c) {
    return HostPoint{c->window->geometry.contentX + c->x + c->width / 2,
                     c->window->geometry.contentY + c->y + c->height / 2};
  }
};

TEST_F(PasswordPrompt, WithNoPasswordTheActionRunsAtOnce) {
  ASSERT_TRUE(PrefsPasswordSet(""));
  int ran = 0;
  EXPECT_EQ(PrefsPasswordPrompt("guarded", Ran, &ran), nullptr);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(PrefsPasswordIsSet());
}

TEST_F(PasswordPrompt, OkIsEnabledExactlyOnTheRightText) {
  ASSERT_TRUE(PrefsPasswordSet("Ab1"));
  int ran = 0;
  WindowRecord* w = PrefsPasswordPrompt("guarded", Ran, &ran);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(OkEnabled(w));
  struct Case {
    const char* typed;
    bool enabled;
  };
  const Case cases[] = {{"A", false}, {"ab1", false}, {"AB1", false}, {"Ab1x", false}, {"Ab", false}, {"Ab1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ClearField();
    Type(c.typed);
    EXPECT_EQ(OkEnabled(w), c.enabled);
    if (!c.enabled) {
      Key(HostVkReturn);  // Return acts only while Ok is enabled
      EXPECT_TRUE(Alive(w));
      EXPECT_EQ(ran, 0);
    }
  }
  Key(HostVkReturn);
  EXPECT_FALSE(Alive(w));
  EXPECT_EQ(ran, 1);
}

TEST_F(PasswordPrompt, EscapeAndCancelCloseWithoutTheAction) {
  ASSERT_TRUE(PrefsPasswordSet("x"));
  int ran = 0;
  WindowRecord* escaped = PrefsPasswordPrompt("guarded", Ran, &ran);
  Type("x");
  ASSERT_TRUE(OkEnabled(escaped));
  Key(HostVkEscape);
  EXPECT_FALSE(Alive(escaped));

  WindowRecord* cancelled = PrefsPasswordPrompt("guarded", Ran, &ran);
  PrefsPromptParts parts{};
  ASSERT_TRUE(PrefsPasswordPromptParts(cancelled, &parts));
  Type("x");
  const HostPoint p = ScreenMiddle(parts.cancel);
  Click(p.x, p.y);
  EXPECT_FALSE(Alive(cancelled));
  EXPECT_EQ(ran, 0);
}

TEST_F(PasswordPrompt, KeysWorkWithThePointerOnTheField) {
  int ran = 0;
  PrefsPromptParts parts{};
  WindowRecord* w = Open("q7", &ran, &parts);
  const HostPoint p = ScreenMiddle(parts.field);
  HostHeadlessMouseMove(p.x, p.y);
  Settle();
  Type("q7");
  EXPECT_STREQ(PasswordFieldText(parts.field), "q7");
  Key(HostVkReturn);
  EXPECT_FALSE(Alive(w));
  EXPECT_EQ(ran, 1);
}

TEST_F(PasswordPrompt, ClickingOkRunsTheActionOnce) {
  int ran = 0;
  PrefsPromptParts parts{};
  WindowRecord* w = Open("k", &ran, &parts);
  const HostPoint ok = ScreenMiddle(parts.ok);
  Click(ok.x, ok.y);  // disabled: nothing
  EXPECT_TRUE(Alive(w));
  Type("k");
  Click(ok.x, ok.y);
  EXPECT_FALSE(Alive(w));
  EXPECT_EQ(ran, 1);
}

}  // namespace
