/*
 * Checks the choices behind the print dialogs: which printers and papers are offered, what
 * survives a new selection, and what OK answers for a given output path. The fixture fills a names
 * block and a mode block from the default printer, and the choices are started from both. The
 * tests then change the choices in place, so later checks in a test build on earlier ones. OK is
 * asked through one helper that ties its answer to the printer context it hands out.
 */
#include "host/printing/print_dialog_choices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/printing/printer_dc.h"
#include "host/printing/printers.h"
#include "temp_folders.h"

namespace {

namespace fs = std::filesystem;

// With no print server answering: "PDF file" alone.
class PrintChoices : public TempFolders {
 protected:
  void SetUp() override {
    TempFolders::SetUp();
    // The path names a socket that nobody listens on, so the printer list does not depend on the
    // machine running the tests.
    HostPrintersUseServer((Current() / "no-server.sock").c_str());
    ASSERT_TRUE(HostPrinterDefault(&names_, &mode_));
    ASSERT_TRUE(HostPrintChoicesInit(&choices_, &names_, &mode_));
  }
  void TearDown() override {
    HostPrintChoicesFree(&choices_);
    HostPrintersUseServer(nullptr);
    TempFolders::TearDown();
  }

  // Asks for OK and checks that a context comes back exactly when the answer is Done. The pointer
  // starts null, so an answer that leaves it untouched passes as "no context".
  HostPrintOk Ok(bool print, bool confirmed) {
    HostPrinterDc* context = nullptr;
    const HostPrintOk answer = HostPrintChoicesOk(&choices_, print, confirmed, &context);
    EXPECT_EQ(context != nullptr, answer == HostPrintOk::Done);
    HostPrinterDcFree(context);
    return answer;
  }

  HostDevNames names_;
  HostDevMode mode_;
  HostPrintChoices choices_;
};

TEST_F(PrintChoices, ThePdfFileOffersTheTablesPapersAndKeepsTheOrientationChosen) {
  EXPECT_STREQ(choices_.names.device, "PDF file");
  EXPECT_EQ(choices_.names.output, (root_ / "home" / "Document.pdf").string());
  std::vector<std::string> papers;
  for (int32_t i = 0; i < HostPrintChoicesPaperCount(&choices_); ++i)
    papers.push_back(HostPrintChoicesPaperName(&choices_, i));
  EXPECT_EQ(papers, (std::vector<std::string>{"A4", "Letter", "Legal", "A3", "A5"}));
  EXPECT_EQ(HostPrintChoicesPaperIndex(&choices_), 0);
  // Set before the paper is chosen, to show that a new paper does not turn the page back upright.
  HostPrintChoicesSetOrientation(&choices_, HostLandscape);
  ASSERT_TRUE(HostPrintChoicesSelectPaper(&choices_, 1));
  // Five papers have indices 0 to 4, so 5 is one past the end; the refusal leaves Letter selected.
  EXPECT_FALSE(HostPrintChoicesSelectPaper(&choices_, 5));
  EXPECT_EQ(choices_.mode.paper, HostPaperLetter);
  EXPECT_EQ(choices_.mode.orientation, HostLandscape);
  EXPECT_EQ(HostPrintChoicesPaperIndex(&choices_), 1);
  // Choosing the printer again takes its defaults but keeps the orientation and the output file.
  ASSERT_TRUE(HostPrintChoicesSetOutput(&choices_, (Current() / "graph.pdf").c_str()));
  ASSERT_TRUE(HostPrintChoicesSelectPrinter(&choices_, 0));
  EXPECT_EQ(choices_.mode.paper, HostPaperA4);
  EXPECT_EQ(choices_.mode.orientation, HostLandscape);
  EXPECT_EQ(choices_.names.output, (Current() / "graph.pdf").string());
  EXPECT_FALSE(HostPrintChoicesSelectPrinter(&choices_, 1));
}

TEST_F(PrintChoices, OkReplacesAnExistingFileOnlyAfterAYesAndRefusesWhatCannotBeWritten) {
  struct Case {
    const char* title;
    std::string output;
    bool print;  // the Print dialog's OK; else Print Setup's, which leaves the file alone
    bool confirmed;
    HostPrintOk expected;
  };
  WriteFile(Current() / "old.pdf", "old");
  fs::create_directories(Current() / "folder.pdf");
  const std::string here = Current().string() + "/";
  const Case cases[] = {
      {"a new file", here + "new.pdf", true, false, HostPrintOk::Done},
      {"a bare name, in the current folder", "new.pdf", true, false, HostPrintOk::Done},
      {"an existing file: ask", here + "old.pdf", true, false, HostPrintOk::AskReplace},
      {"an existing file after a Yes", here + "old.pdf", true, true, HostPrintOk::Done},
      {"Print Setup does not ask", here + "old.pdf", false, false, HostPrintOk::Done},
      {"a folder of that name", here + "folder.pdf", true, true, HostPrintOk::Refused},
      {"a folder that does not exist", here + "missing/new.pdf", true, true, HostPrintOk::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // A path in a missing folder is accepted here and refused only by OK. The last case's path
    // stays in the choices for the check after the loop.
    ASSERT_TRUE(HostPrintChoicesSetOutput(&choices_, c.output.c_str()));
    EXPECT_EQ(Ok(c.print, c.confirmed), c.expected);
    EXPECT_EQ(ReadFile(Current() / "old.pdf"), "old");  // OK only chooses; the job writes
  }
  EXPECT_FALSE(HostPrintChoicesSetOutput(&choices_, ""));
  // The name alone fills HostPrintPathMax characters, before its terminator. Both refusals keep
  // the previous output.
  EXPECT_FALSE(HostPrintChoicesSetOutput(&choices_, std::string(HostPrintPathMax, 'a').c_str()));
  EXPECT_EQ(choices_.names.output, here + "missing/new.pdf");
}

TEST_F(PrintChoices, BlocksOfAPrinterNoLongerListedStartFromTheDefaultAndNoPrinterGivesNothing) {
  HostDevNames gone = names_;
  std::strcpy(gone.device, "a queue that went away");
  HostPrintChoices other;
  ASSERT_TRUE(HostPrintChoicesInit(&other, &gone, &mode_));
  EXPECT_STREQ(other.names.device, "PDF file");
  EXPECT_EQ(other.printer, 0);
  // The same variable goes into the next call, so what it holds is released first.
  HostPrintChoicesFree(&other);
  HostPrintersSetNoneForTest(true);
  EXPECT_FALSE(HostPrintChoicesInit(&other, &names_, &mode_));
  // The switch belongs to no object and TearDown does not touch it, so it is put back here.
  HostPrintersSetNoneForTest(false);
}

}  // namespace
