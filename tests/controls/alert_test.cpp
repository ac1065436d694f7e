// Alerts: geometry with the fake metric source (every byte 8 pixels wide), keys, answers through the done
// callback or the blocking wait, nested alerts, and the hooks of the lower layers that show alerts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/alert.h"
#include "controls/caption_box.h"
#include "controls/push_button.h"
#include "controls/text_block.h"
#include "host/window/keyboard.h"
#include "kit_fixture.h"
#include "platform/events/modal_state.h"
#include "platform/events/timer_queue.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory_status.h"
#include "platform/windows/window_paint.h"
#include "controls/window_helpers.h"
#include "host/window/message_queue.h"

namespace {

struct Answers {
  std::vector<bool> got;
};
void Record(void* data, bool ok) { static_cast<Answers*>(data)->got.push_back(ok); }

class Alerts : public KitTest {
 protected:
  static AlertBox* Box(WindowRecord* w) { return static_cast<AlertBox*>(w->userData); }
  static ControlRecord* Message(WindowRecord* w) {
    for (uint32_t i = 0; i < w->controls.count; ++i) {
      auto* c = static_cast<ControlRecord*>(w->controls.items[i]);
      if (c->cls == CaptionBox) return c;
    }
    return nullptr;
  }
  static bool Alive(WindowRecord* w) {
    for (CursorListNode* n = WindowList()->first; n; n = n->next)
      if (n->data == w) return true;
    return false;
  }
  // The screen point at the middle of a control.
  HostPoint Middle(const ControlRecord* c) const {
    return HostPoint{c->window->geometry.contentX + c->x + c->width / 2, c->window->geometry.contentY + c->y + c->height / 2};
  }
  void ClickAt(HostPoint p, uint32_t delay = 0) {
    HostHeadlessMouseMove(p.x, p.y, delay);
    HostHeadlessMouseButton(0, true, p.x, p.y, delay);
    HostHeadlessMouseButton(0, false, p.x, p.y, delay);
  }

 public:
  void ClickLater(HostPoint p, uint32_t delay) { ClickAt(p, delay); }

 protected:
  static void KeyLater(uint8_t vk, uint32_t delay) {
    HostHeadlessKey(vk, true, delay);
    HostHeadlessKey(vk, false, delay);
  }
};

TEST_F(Alerts, OneAndTwoButtonGeometry) {
  // With the fake font "OK" is 16 + 19 = 35 wide and "Cancel" 48 + 19 = 67; the message "abc" is 24 wide.
  Answers answers;
  WindowRecord* one = AlertShow(nullptr, AlertInformation, "abc", "OK", nullptr, Record, &answers);
  AlertBox* box = Box(one);
  ControlRecord* message = Message(one);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->width, 24);
  ASSERT_EQ(box->okButton->width, 35);
  EXPECT_EQ(box->secondButton, nullptr);
  // Width max(35, 24) + 60 = 95; OK at (95 - 35 + 36) / 2 = 48; message at (95 - 24 - 60) / 2 + 50 = 55.
  Rect16 content{};
  WindowLocalContentRect(one, &content);
  const int16_t okH = box->okButton->height;
  const int16_t height = static_cast<int16_t>(std::max<int16_t>(message->height, 36) + okH + 8);
  EXPECT_EQ(content.right - content.left, 95);
  EXPECT_EQ(content.bottom - content.top, height);
  EXPECT_EQ(box->okButton->x, 48);
  EXPECT_EQ(box->okButton->y, height - okH - 4);
  EXPECT_EQ(message->x, 55);
  EXPECT_EQ(message->y, 4);

  WindowRecord* two = AlertShow(nullptr, AlertCaution, "abc", "OK", "Cancel", Record, &answers);
  box = Box(two);
  ASSERT_EQ(box->secondButton->width, 67);
  // Width max(35 + 67 + 24, 24 + 60) = 126; e = (126 - 35 - 67) / 3 = 8: second at 8, OK at 126 - 8 - 35 = 83.
  WindowLocalContentRect(two, &content);
  EXPECT_EQ(content.right - content.left, 126);
  EXPECT_EQ(box->secondButton->x, 8);
  EXPECT_EQ(box->okButton->x, 83);
  EXPECT_EQ(box->secondButton->y, height - 4 - (okH + box->secondButton->height) / 2);
  EXPECT_EQ(box->okButton->y, height - okH - 4);
  EXPECT_TRUE(answers.got.empty());
}

TEST_F(Alerts, ReturnPressesOkAndEscapeTheSecondButton) {
  struct Case {
    const char* name;
    const char* second;
    uint8_t vk;
    bool disableOk;
    std::vector<bool> answers;
  };
  const Case cases[] = {
      {"Return with one button", nullptr, HostVkReturn, false, {true}},
      {"Return with two", "Cancel", HostVkReturn, false, {true}},
      {"Escape with two", "Cancel", HostVkEscape, false, {false}},
      {"Escape with one does nothing", nullptr, HostVkEscape, false, {}},
      {"another key does nothing", "Cancel", 'A', false, {}},
      {"a disabled button is not pressed by its key", "Cancel", HostVkReturn, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answers answers;
    WindowRecord* w = AlertShow(nullptr, AlertStop, "Message", "OK", c.second, Record, &answers);
    Settle();
    if (c.disableOk) ControlDisable(Box(w)->okButton);
    Key({}, c.vk);
    EXPECT_EQ(answers.got, c.answers);
    EXPECT_EQ(Alive(w), !c.answers.size() ? true : false);
    if (Alive(w)) WindowClose(w);
    Settle();
  }
  EXPECT_EQ(WindowModalWindow(), nullptr);
}

TEST_F(Alerts, AClickOnAButtonAnswersOnceAndClosesTheAlert) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    Answers answers;
    WindowRecord* w = AlertShow(nullptr, AlertStop, "Message", "OK", "Cancel", Record, &answers);
    Settle();
    const HostPoint p = Middle(ok ? Box(w)->okButton : Box(w)->secondButton);
    ClickAt(p);
    Settle();
    EXPECT_EQ(answers.got, std::vector<bool>{ok});
    EXPECT_FALSE(Alive(w));
    // The next step finds nothing left of the alert (its button went with its own click).
    ClickAt(p);
    Settle();
    EXPECT_EQ(answers.got.size(), 1u);
  }
}

TEST_F(Alerts, AnyAlertNotModalReturnsFalseAtOnce) {
  Answers answers;
  EXPECT_FALSE(AlertShowAny(false, nullptr, "Title", AlertInformation, "Message", "OK", nullptr, Record, &answers));
  EXPECT_TRUE(answers.got.empty());
  Key({}, HostVkReturn);
  EXPECT_EQ(answers.got, std::vector<bool>{true});
}

int gKeysElsewhere = 0;

TEST_F(Alerts, ABlockingAlertTakesKeysTypedAnywhereAndLeavesNoneForOtherWindows) {
  auto count = reinterpret_cast<WindowHandlerFn>(static_cast<WindowKeyFn>([](WindowRecord*, KeyRecord*, int16_t, int16_t) { ++gKeysElsewhere; }));
  WindowSetHandler(window_, WindowSlotKeyDown, count);
  WindowSetHandler(window_, WindowSlotKeyUp, count);
  gKeysElsewhere = 0;
  MoveTo(50, 50);  // the pointer over the test window
  KeyLater(HostVkEscape, 50);
  EXPECT_FALSE(AlertShowModal(nullptr, AlertCaution, "Message", "OK", "Cancel"));
  KeyLater(HostVkReturn, 50);
  EXPECT_TRUE(AlertShowModal(nullptr, AlertCaution, "Message", "OK", "Cancel"));
  EXPECT_EQ(WindowModalWindow(), nullptr);
  // The releases of those keys come after the alerts closed; they reach no other window.
  Settle();
  EXPECT_EQ(gKeysElsewhere, 0);
  // Keys typed afterwards reach the window again.
  Key({}, 'A');
  EXPECT_EQ(gKeysElsewhere, 2);
}

// The nested case: while a non-blocking alert is up, a timer callback shows a blocking alert.
struct Nested {
  Alerts* test;
  HostPoint okPoint;
  bool inModal = false;
  bool answer = false;
  int timerRunsInModal = 0;
  int drawsInModal = 0;
  int timerRuns = 0;
  WindowRecord* other = nullptr;
  WindowRecord* firstAlert = nullptr;
  bool firstModalAfter = false;
  TimerEntry* ticker = nullptr;
};
Nested* gNested = nullptr;

void Ticker(void* data) {
  auto* n = static_cast<Nested*>(data);
  ++n->timerRuns;
  if (n->inModal) ++n->timerRunsInModal;
  n->ticker = TimerSchedule(Ticker, data, 10);
}

TEST_F(Alerts, ABlockingAlertInsideATimerCallbackStopsTimersAndPaintingUntilAnswered) {
  // Where the blocking alert's OK button will be: the same alert shown once without waiting.
  WindowRecord* probe = AlertShow(nullptr, AlertStop, "Nested", "OK", nullptr, nullptr, nullptr);
  const AlertBox* probeBox = static_cast<AlertBox*>(probe->userData);
  HostPoint okPoint{probe->geometry.contentX + probeBox->okButton->x + 5, probe->geometry.contentY + probeBox->okButton->y + 5};
  WindowClose(probe);
  Settle();

  Nested n{this, okPoint};
  gNested = &n;
  n.other = WindowCreateAt(nullptr, "other", 0, 300, 300, 100, 80);
  WindowSetHandler(n.other, WindowSlotDraw, reinterpret_cast<WindowHandlerFn>(static_cast<WindowNotifyFn>([](WindowRecord*) {
                     if (gNested->inModal) ++gNested->drawsInModal;
                   })));
  WindowShowFront(n.other);
  Settle();
  Answers answers;
  n.firstAlert = AlertShow(nullptr, AlertInformation, "First", "OK", nullptr, Record, &answers);
  Settle();
  n.ticker = TimerSchedule(Ticker, &n, 10);
  TimerSchedule(
      [](void* data) {
        auto* m = static_cast<Nested*>(data);
        WinInvalidateAll(m->other);
        m->test->ClickLater(m->okPoint, 200);
        m->inModal = true;
        m->answer = AlertShowModal(nullptr, AlertStop, "Nested", "OK", nullptr);
        m->inModal = false;
        m->firstModalAfter = WindowModalWindow() == m->firstAlert;
      },
      &n, 30);
  Advance(600);
  EXPECT_TRUE(n.answer);
  EXPECT_EQ(n.timerRunsInModal, 0);
  EXPECT_EQ(n.drawsInModal, 0);
  EXPECT_GT(n.timerRuns, 10);
  EXPECT_TRUE(n.firstModalAfter);
  EXPECT_TRUE(answers.got.empty());
  Key({}, HostVkReturn);
  EXPECT_EQ(answers.got, std::vector<bool>{true});
  EXPECT_EQ(WindowModalWindow(), nullptr);
  TimerCancel(n.ticker);
  gNested = nullptr;
}

TEST_F(Alerts, TheMemoryCheckAndTheDeviceWarningShowTheirAlerts) {
  // The memory check's refusal: a non-blocking Stop alert with string 417 and the action's text.
  EXPECT_FALSE(MemCheckFor(0x7FFFFFFF, 0x7FFFFFFF, 400));
  WindowRecord* modal = WindowModalWindow();
  ASSERT_NE(modal, nullptr);
  ControlRecord* message = Message(modal);
  ASSERT_NE(message, nullptr);
  const std::string text = static_cast<CaptionBoxData*>(message->classData)->text;
  EXPECT_EQ(text.rfind("There is not enough memory to ", 0), 0u) << text;
  Key({}, HostVkReturn);
  EXPECT_EQ(WindowModalWindow(), nullptr);
  // The device warning: a blocking Caution alert titled with the caption, its "\n\r" made LF.
  KeyLater(HostVkReturn, 50);
  // What the alert shows, seen when its message is drawn (the kit's drawing hook, wrapped).
  static std::string seenTitle, seenText;
  static WindowControlHooks kit;
  kit = WindowControls();
  WindowControlHooks spy = kit;
  spy.draw = [](ControlRecord* c) {
    if (c->cls == CaptionBox) {
      seenText = static_cast<CaptionBoxData*>(c->classData)->text;
      seenTitle = c->window->title;
    }
    kit.draw(c);
  };
  WindowSetControlHooks(&spy);
  AlertDeviceWarning("Caption", "one\n\rtwo");
  WindowSetControlHooks(&kit);
  EXPECT_EQ(seenTitle, "Caption");
  EXPECT_EQ(seenText, "one\ntwo");
  EXPECT_EQ(WindowModalWindow(), nullptr);
}

}  // namespace
