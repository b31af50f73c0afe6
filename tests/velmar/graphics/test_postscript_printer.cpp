// PostScript sent to a printer: through the printer escape in pieces of at
// most 80 bytes, stopped for good by a failing escape, and what a
// PostScript printer device makes of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "velmar/graphics/print_job.h"
#include "test_postscript_capture.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/velmarfile.h"
#include "win32/wingdi.h"

namespace postscript_printer_test {

namespace {

std::vector<int> EscapedCounts;
std::string EscapedBytes;
int EscapeAnswer = 0;  // 0: the count sent

// Accepts one shape of call: the PostScript data escape with a block of 82 bytes, a two-byte
// length followed by room for 80 bytes of text. The count stays 82 even when the last piece is
// shorter, so the real size has to be read from the block.
int RecordingEscape(HDC, int escape, int count, LPCSTR in, LPVOID)
{
    if (escape != POSTSCRIPT_DATA || count != 82 || !in)
        return SP_ERROR;
    // The length is stored low byte first, so 80 arrives as 80, 0. The unsigned casts keep a byte
    // of 128 or more from turning the sum negative.
    const int length = static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8);
    // Recorded before the answer is chosen, so a call that is about to fail still counts.
    EscapedCounts.push_back(length);
    EscapedBytes.append(in + 2, size_t(length));
    return EscapeAnswer != 0 ? EscapeAnswer : length;
}

// A printer job on a memory device that records its escapes.
class PostScriptPrinterOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        EscapedCounts.clear();
        EscapedBytes.clear();
        EscapeAnswer = 0;
        PrintJobStatus = PRINTJOBSTATUS();
        // With memory output off, what the context writes goes to the escape function set on the
        // next line.
        PostScriptGraphicsContext.SetMemoryOutput(nullptr);
        PostScriptGraphicsContext.SetEscapeFunction(&RecordingEscape);
        device = CreateCompatibleDC(nullptr);
        ASSERT_NE(device, nullptr);
        GlobalGState.SetOutputKind(kOutputScreen);
        ASSERT_TRUE(GlobalGState.BeginOutputToDC(device, 100.0f, kOutputPostScriptPrinter, false));
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
    }
    void TearDown() override
    {
        // Output ends while the device still exists; the graphics state is attached to it until
        // then.
        GlobalGState.EndOutput();
        DeleteDC(device);
        PostScriptGraphicsContext.SetEscapeFunction(nullptr);
        PrintJobStatus = PRINTJOBSTATUS();
    }

    PostScriptCapture capture{kOutputPostScriptPrinter};
    HDC device = nullptr;
};

}  // namespace

TEST_F(PostScriptPrinterOutput, TwoHundredBytesGoOutAsEscapesOfEightyEightyAndForty)
{
    const std::string text(200, 'x');
    EXPECT_TRUE(PostScriptGraphicsContext.WriteString(text.c_str()));
    EXPECT_EQ(EscapedCounts, (std::vector<int>{80, 80, 40}));
    EXPECT_EQ(EscapedBytes, text);
    EXPECT_EQ(PrintJobStatus.status, 0);
}

TEST_F(PostScriptPrinterOutput, AFailingEscapeFailsTheJobAndEveryLaterWrite)
{
    // The text has 14 characters, so an answer of 3 is positive but still a failure.
    EscapeAnswer = 3;  // fewer than sent
    EXPECT_FALSE(PostScriptGraphicsContext.WriteString("gsave grestore"));
    EXPECT_EQ(PrintJobStatus.status, -1);
    // The escape would succeed again from here on. The second write must therefore fail because of
    // the job status, and the count of one call shows that the escape was not reached.
    EscapeAnswer = 0;
    EXPECT_FALSE(PostScriptGraphicsContext.WriteString("gs"));
    EXPECT_EQ(EscapedCounts.size(), 1u);
}

TEST_F(PostScriptPrinterOutput, ACancelledJobWritesNothing)
{
    PrintJobStatus.userAbort = 1;
    EXPECT_FALSE(PostScriptGraphicsContext.WriteString("gs"));
    EXPECT_TRUE(EscapedCounts.empty());
}

TEST_F(PostScriptPrinterOutput, PrinterCoordinatesAreFlippedAboutTheYBase)
{
    // With one device unit per VVPU, page y 100 becomes 3300 - 100 = 3200, while x passes through
    // unchanged.
    GlobalGState.yBase = 3300;
    PostScriptGraphicsContext.SetPen(kPenScalesWithUniform, 1.0f, 0.0f, 0.0f, 0);
    PostScriptGraphicsContext.RealizeHardPen(PostScriptGraphicsContext.pen);
    // Whatever realising the pen wrote is dropped, so the comparison sees the line alone.
    EscapedBytes.clear();
    PostScriptGraphicsContext.DoLine(100, 100, 200, 100);
    EXPECT_EQ(EscapedBytes, "100 3200 elw m\r\n200 3200 elw L\r\nS\r\n");
}

TEST(PostScriptPrinter, APostScriptPrinterReceivesTheTextAsWritten)
{
    PostScriptCapture capture(kOutputScreen);
    PostScriptGraphicsContext.SetMemoryOutput(nullptr);
    PrintJobStatus = PRINTJOBSTATUS();
    char path[kVelmarPathSize];
    MakeTempFileName(path, int32_t(sizeof path));
    ASSERT_NE(path[0], 0);

    HDC printer = CreateDCA(nullptr, "Cambrel PostScript Printer", path, nullptr);
    ASSERT_NE(printer, nullptr);
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "score";
    info.lpszOutput = path;
    ASSERT_GT(StartDocA(printer, &info), 0);
    ASSERT_GT(StartPage(printer), 0);
    ASSERT_TRUE(GlobalGState.BeginOutputToDC(printer, 100.0f, kOutputPostScriptPrinter, false));
    EXPECT_TRUE(PostScriptGraphicsContext.HasDevice());
    EXPECT_TRUE(PostScriptGraphicsContext.WriteString("%StavioTestMark\r\n"));
    PostScriptGraphicsContext.PutGSave();
    PostScriptGraphicsContext.PutGRestore();
    // The graphics state lets go of the printer before the page and the document are closed and
    // the device is deleted.
    GlobalGState.EndOutput();
    EXPECT_GT(EndPage(printer), 0);
    EXPECT_GT(EndDoc(printer), 0);
    DeleteDC(printer);

    // Binary mode keeps the CR LF pairs as they were written, which the search below depends on.
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    // Windows refuses to remove a file that is still open, so the stream is closed first.
    in.close();
    std::remove(path);
    // A search rather than an exact match, because the printer may put text of its own around the
    // page. The save and restore must follow the mark directly.
    EXPECT_NE(all.str().find("%StavioTestMark\r\ngs\r\ngr\r\n"), std::string::npos);
    EXPECT_EQ(PrintJobStatus.status, 0);
}

}  // namespace postscript_printer_test
