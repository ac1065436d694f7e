// The printing status window through its states (shown, cancelled, done, closed) by keys and clicks as a user
// gives them, its geometry text, and real jobs on the "PDF file" printer: Escape or Cancel pressed twice while
// the driver works sends one abort, and the barber pole's timer runs during the job and stops when it is done.
#include "app/print_status_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>
#include <string>

#include "app/barber_pole.h"
#include "app/box_item.h"
#include "app/page_print.h"
#include "app/page_setup.h"
#include "controls/item_label.h"
#include "controls/push_button.h"
#include "host/kernel/clock.h"
#include "host/printing/printer_dc.h"
#include "host/raster/device.h"
#include "host/raster/surface.h"
#include "host/window/headless_backend.h"
#include "host/window/keyboard.h"
#include "host/window/window.h"
#include "platform/events/timer_queue.h"
#include "tests/app/page_print_fixture.h"

namespace {

class PrintStatusTest : public PagePrintFixture {
 protected:
  void TearDown() override {
    HostPrintTickEveryCallForTest(false);
    PagePrintFixture::TearDown();
  }
  // The printer, and a page with a box on it.
  PrinterRecord* PrinterAndPage() {
    if (!Printer()) return nullptr;
    CanvasItem* box = CanvasNewItem(&canvas_, &BoxItemKind, Point16{100, 100});
    static_cast<BoxItemData*>(box->data)->rect = Rect16{100, 100, 200, 200};
    BoxItemSetThickness(&canvas_, box, 2);
    return printer_;
  }

  static PrintStatusWindowParts Parts() { return PrintStatusWindowGetParts(); }
  static bool Visible(const ControlRecord* c) { return c && (c->flags & ControlVisible); }
  static std::string Line(int i) {
    const ControlRecord* c = Parts().lines[i];
    const char* t = c ? static_cast<CaptionBoxData*>(c->classData)->text : nullptr;
    return t ? t : "";
  }
  static bool PoleRunning() {
    int16_t offset, first;
    bool running = false;
    return BarberPoleStateOf(Parts().pole, &offset, &first, &running) && running;
  }
  static int16_t PoleOffset() {
    int16_t offset = -1, first;
    bool running;
    BarberPoleStateOf(Parts().pole, &offset, &first, &running);
    return offset;
  }
  // A key pressed and released on the keyboard, queued (taken at the next event steps).
  static void QueueKey(uint8_t vk) {
    HostHeadlessKey(vk, true);
    HostHeadlessKey(vk, false);
  }
  static void QueueClick(const ControlRecord* c) {
    const int32_t x = c->window->geometry.contentX + c->x + c->width / 2;
    const int32_t y = c->window->geometry.contentY + c->y + c->height / 2;
    HostHeadlessMouseMove(x, y);
    HostHeadlessMouseButton(0, true, x, y);
    HostHeadlessMouseButton(0, false, x, y);
  }
};

TEST_F(PrintStatusTest, TheWindowIsLaidOutAsGiven) {
  const uint32_t timers = TimerQueueCount();
  PrintStatusShow();
  PrintStatusWindowParts p = Parts();
  ASSERT_NE(p.window, nullptr);
  EXPECT_EQ(p.window, WindowModalWindow());
  EXPECT_EQ(p.window->flags & 0xFF, 0x28u);
  EXPECT_EQ(Title(p.window), "Printing Status");
  EXPECT_EQ(p.window->geometry.contentWidth, 350);
  EXPECT_EQ(p.window->geometry.contentHeight, 140);
  EXPECT_EQ(TimerQueueCount(), timers + 1);  // the pole's
  // The pole beside the two lines, line 0 above line 1, the escape row below them all, inside the margin.
  EXPECT_EQ(p.pole->width, 32);
  EXPECT_EQ(p.pole->height, 100);
  for (ControlRecord* line : p.lines) {
    EXPECT_EQ(line->width, 300);
    EXPECT_EQ(line->height, 50);
    EXPECT_GE(line->x, p.pole->x + p.pole->width);
    EXPECT_EQ(line->style, StyleDialogText);
    EXPECT_FALSE(static_cast<CaptionBoxData*>(line->classData)->framed);
  }
  EXPECT_LE(p.lines[0]->y + 50, p.lines[1]->y);
  EXPECT_GE(p.escapeText->y, p.lines[1]->y + 50);
  EXPECT_NEAR(p.escapeText->y + p.escapeText->height / 2.0, p.cancel->y + p.cancel->height / 2.0, 1);  // one row
  EXPECT_LT(p.escapeText->x, p.cancel->x);
  for (ControlRecord* c : {p.pole, p.lines[0], p.lines[1], p.escapeText, p.cancel}) {
    EXPECT_GE(c->x, 3);
    EXPECT_GE(c->y, 3);
    EXPECT_LE(c->x + c->width, 347);
    EXPECT_LE(c->y + c->height, 137);
  }
  // Painted at once, Cancel too: the job draws its page without an event step.
  for (ControlRecord* c : {p.pole, p.cancel}) {
    int32_t ink = 0;
    for (int32_t y = c->y; y < c->y + c->height; ++y)
      for (int32_t x = c->x; x < c->x + c->width; ++x)
        ink += (HostSurfaceGetPixel(HostScreen()->surface, p.window->geometry.contentX + x,
                                    p.window->geometry.contentY + y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(ink, c->width * c->height / 4) << (c == p.pole ? "pole" : "Cancel");
  }
  EXPECT_EQ(std::string(static_cast<PushButtonData*>(p.cancel->classData)->label), "Cancel");
  EXPECT_FALSE(static_cast<PushButtonData*>(p.cancel->classData)->isDefault);
  PrintStatusClose();
  EXPECT_EQ(Parts().window, nullptr);
  EXPECT_EQ(WindowModalWindow(), nullptr);
  EXPECT_EQ(TimerQueueCount(), timers);  // closing the window disposed the pole and its timer
}

// Without a job: the states one step at a time, each step as the user gives it.
TEST_F(PrintStatusTest, TheStatesByKeysAndClicks) {
  struct State {
    bool open;
    const char* line0;
    const char* line1;
    bool escape, cancel, ok, running;
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    State want;
  };
  const State shown{true, "Printing Document", "", true, true, false, true};
  const State cancelled{true, "Cancelling Print Job", "Please be patient, this shouldn't take long.", false, false, false,
                        true};
  const State done{true, "Printing Document", "The document has been successfully printed.", false, false, true, false};
  const State closed{false, "", "", false, false, false, false};
  struct Sequence {
    const char* name;
    std::vector<Step> steps;
  };
  const Sequence sequences[] = {
      {"cancelled by Escape",
       {{"show", [] { PrintStatusShow(); }, shown},
        {"Return does nothing", [] { KitTest::Key({}, HostVkReturn); }, shown},
        {"Escape", [] { KitTest::Key({}, HostVkEscape); }, cancelled},
        {"Escape again", [] { KitTest::Key({}, HostVkEscape); }, cancelled},
        {"a line set", [] { PrintStatusSetLine(1, "Finishing up"); },
         State{true, "Cancelling Print Job", "Finishing up", false, false, false, true}},
        {"closed", [] { PrintStatusClose(); }, closed}}},
      {"cancelled by a click",
       {{"show", [] { PrintStatusShow(); }, shown},
        {"click on Cancel", [] { QueueClick(Parts().cancel), Settle(); }, cancelled},
        {"done after all", [] { PrintStatusDone(); },
         State{true, "Cancelling Print Job", "Please be patient, this shouldn't take long.", false, false, true, false}},
        {"Return presses Ok", [] { KitTest::Key({}, HostVkReturn); }, closed}}},
      {"done",
       {{"show", [] { PrintStatusShow(); }, shown},
        {"a line set", [] { PrintStatusSetLine(1, "The document has been successfully printed."); },
         State{true, "Printing Document", "The document has been successfully printed.", true, true, false, true}},
        {"done", [] { PrintStatusDone(); }, done},
        {"Escape does nothing", [] { KitTest::Key({}, HostVkEscape); }, done},
        {"click on Ok", [] { QueueClick(Parts().ok), Settle(); }, closed}}},
      {"shown again while open",
       {{"show", [] { PrintStatusShow(); }, shown},
        {"done", [] { PrintStatusDone(); }, State{true, "Printing Document", "", false, false, true, false}},
        {"shown again", [] { PrintStatusShow(); }, shown},
        {"a close asked of the window cancels", [] { WindowRequestClose(Parts().window); },
         State{true, "Cancelling Print Job", "Please be patient, this shouldn't take long.", false, false, false,
               true}},
        {"done", [] { PrintStatusDone(); },
         State{true, "Cancelling Print Job", "Please be patient, this shouldn't take long.", false, false, true, false}},
        {"a close asked of the window closes it", [] { WindowRequestClose(Parts().window); }, closed}}},
  };
  const uint32_t timers = TimerQueueCount();
  for (const Sequence& s : sequences) {
    for (const Step& step : s.steps) {
      SCOPED_TRACE(std::string(s.name) + ": " + step.what);
      step.act();
      Advance(1);  // and the timers due now (a click returns the focus by one)
      const State& w = step.want;
      const PrintStatus* record = PrintStatusGet();
      PrintStatusWindowParts p = Parts();
      EXPECT_EQ(record->shown, w.open);
      EXPECT_EQ(p.window != nullptr, w.open);
      EXPECT_EQ(WindowModalWindow() == p.window, true);
      EXPECT_EQ(record->done, w.ok);
      if (!w.open) {
        EXPECT_EQ(TimerQueueCount(), timers);
        continue;
      }
      EXPECT_EQ(Line(0), w.line0);
      EXPECT_EQ(Line(1), w.line1);
      EXPECT_EQ(Visible(p.escapeText), w.escape);
      EXPECT_EQ(Visible(p.cancel), w.cancel);
      EXPECT_EQ(p.cancel == nullptr, w.ok);
      EXPECT_EQ(p.ok != nullptr, w.ok);
      if (p.ok) {
        EXPECT_TRUE(Visible(p.ok));
        EXPECT_TRUE(static_cast<PushButtonData*>(p.ok->classData)->isDefault);
        EXPECT_EQ(std::string(static_cast<PushButtonData*>(p.ok->classData)->label), "Ok");
      }
      EXPECT_EQ(PoleRunning(), w.running);
      EXPECT_EQ(TimerQueueCount(), timers + (w.running ? 1 : 0));
    }
  }
}

// The job draws on the print page between its calls: every call leaves the caller's port and style as they
// were, and Bring to front raises the window over one shown after it.
TEST_F(PrintStatusTest, EveryCallKeepsTheCallersPortAndStyle) {
  MonoPort(40, 40);
  PortUseStyle(StyleDialogText);
  struct Case {
    const char* what;
    void (*call)();
  };
  const Case cases[] = {
      {"show", [] { PrintStatusShow(); }},
      {"set line", [] { PrintStatusSetLine(1, "Cleanly printing"); }},
      {"bring to front", [] { PrintStatusBringToFront(); }},
      {"cancel", [] { PrintStatusCancel(); }},
      {"done", [] { PrintStatusDone(); }},
      {"close", [] { PrintStatusClose(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.call();
    EXPECT_EQ(PortCurrent(), &port_->port);
    EXPECT_EQ(PortCurrentStyle(), StyleDialogText);
  }
  PrintStatusShow();
  // A top-level window shown over it (the status window is one too: modal windows are).
  WindowRecord* other = WindowCreateAt(nullptr, "other", WindowFlagPopup | WindowFlagEraseWhite, 300, 200, 200, 200);
  WindowShowFront(other);
  ASSERT_EQ(HostGetTopWindow(nullptr), other->window);
  PrintStatusBringToFront();
  EXPECT_EQ(HostGetTopWindow(nullptr), Parts().window->window);
  PrintStatusClose();
  WindowDestroy(other);
}

TEST_F(PrintStatusTest, AGeometryTextThatIsDamagedGivesTheStandardWindow) {
  struct Case {
    const char* text;
    int16_t w, h, m;
  };
  const Case cases[] = {
      {"350 140 3", 350, 140, 3},     {"420 160 0", 420, 160, 0},   {"350 140", 350, 140, 3},
      {"", 350, 140, 3},              {"wide tall 3", 350, 140, 3}, {"0 140 3", 350, 140, 3},
      {"-350 140 3", 350, 140, 3},    {"350 140 -1", 350, 140, 3},  {"350 140 70", 350, 140, 3},
      {"99999 140 3", 350, 140, 3},   {"350 3000 3", 350, 140, 3},  {"20 20 9", 20, 20, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PrintStatusGeometry g = PrintStatusGeometryFromText(c.text);
    EXPECT_EQ(g.width, c.w);
    EXPECT_EQ(g.height, c.h);
    EXPECT_EQ(g.margin, c.m);
  }
  PrintStatusGeometry g = PrintStatusGeometryFromText(nullptr);
  EXPECT_EQ(g.width, 350);
}

// Escape or Cancel during a real job: pressed twice while the job runs, one abort reaches the printer; pressed
// once and left queued, the abort procedure takes it while the driver writes the page (the job itself runs no
// event step). Either way the job ends with the aborted alert, the window closed and no file.
TEST_F(PrintStatusTest, CancelDuringARealJobSendsOneAbort) {
  ASSERT_NE(PrinterAndPage(), nullptr);
  HostPrintTickEveryCallForTest(true);
  struct Case {
    const char* how;
    void (*press)();
    int presses;
    bool takenAtOnce;  // event steps run as the status changes, else only the abort procedure's
  };
  const Case cases[] = {
      {"Escape twice", [] { QueueKey(HostVkEscape); }, 2, true},
      {"Cancel clicked twice", [] { QueueClick(Parts().cancel); }, 2, true},
      {"Escape in the driver", [] { QueueKey(HostVkEscape); }, 1, false},
      {"Cancel clicked in the driver", [] { QueueClick(Parts().cancel); }, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    static const Case* current;
    static int cancelledSeen, pressed;
    current = &c;
    cancelledSeen = pressed = 0;
    PrintStatusSetChangedHook([] {
      const PrintStatus* s = PrintStatusGet();
      if (!s->lines[0] || !s->lines[1]) return;
      const std::string line1 = s->lines[1];
      if (line1.rfind("Cleanly printing", 0) == 0 && pressed++ == 0) {
        for (int i = 0; i < current->presses; ++i) current->press();
        if (current->takenAtOnce) Settle();
      }
      if (std::string(s->lines[0]) == "Cancelling Print Job" && line1 == "Please be patient, this shouldn't take long.") {
        ++cancelledSeen;
        EXPECT_FALSE(Visible(Parts().escapeText));
        EXPECT_FALSE(Visible(Parts().cancel));
      }
    });
    const int32_t aborts = HostPrintAbortCountForTest();
    EXPECT_FALSE(PagePrint(&canvas_, setup_, printer_, "Page #1"));
    EXPECT_EQ(HostPrintAbortCountForTest() - aborts, 1);
    EXPECT_EQ(cancelledSeen, 1);
    EXPECT_EQ(Parts().window, nullptr);  // closed at once after the cancelled job
    EXPECT_FALSE(PrintStatusGet()->shown);
    std::vector<std::string> alerts = AlertTexts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "The current print job has been successfully aborted.");
    EXPECT_FALSE(std::filesystem::exists(Output()));
    CloseAlerts();
    PrintStatusSetChangedHook(nullptr);
  }
}

// The pole's timer runs inside the job's event steps (the clock moved on while the page was drawn) and stops
// when the job is done; the window stays until Ok.
TEST_F(PrintStatusTest, ThePoleTurnsDuringTheJobAndStopsWhenDone) {
  ASSERT_NE(PrinterAndPage(), nullptr);
  PrintStatusSetChangedHook([] {
    const PrintStatus* s = PrintStatusGet();
    if (s->lines[1] && std::string(s->lines[1]).rfind("Finishing up", 0) == 0) {
      EXPECT_EQ(PoleOffset(), 0);
      HostClockAdvance(BarberPoleTickMs + 1);  // due once the clock has passed its tick
    }
  });
  const uint32_t timers = TimerQueueCount();
  ASSERT_TRUE(PagePrint(&canvas_, setup_, printer_, "Page #1"));
  EXPECT_EQ(PoleOffset(), 1);  // one tick, taken by the abort procedure while the driver wrote the page
  EXPECT_FALSE(PoleRunning());
  EXPECT_EQ(TimerQueueCount(), timers);
  HostClockAdvance(5 * BarberPoleTickMs);
  Settle();
  EXPECT_EQ(PoleOffset(), 1);
  ASSERT_NE(Parts().ok, nullptr);
  EXPECT_EQ(Line(1), "The document has been successfully printed.");
  EXPECT_TRUE(std::filesystem::exists(Output()));
  KitTest::Key({}, HostVkReturn);
  EXPECT_EQ(Parts().window, nullptr);
  EXPECT_FALSE(PrintStatusGet()->shown);
}

}  // namespace
