// The scan of caret-command text into plain runs and commands, and what a
// named font command carries.
#include "velmar/datacheck/caret_text_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmar/db/record_access_document.h"

namespace caret_text_scan_test {

namespace {

class CaretTextScan : public RecordAccessDocument {};

// The font command of a text that is one named font command.
CaretTextPiece FontCommand(const std::string& text)
{
    const std::vector<CaretTextPiece> pieces = ScanCaretText(text.c_str());
    EXPECT_EQ(pieces.size(), 1u) << text;
    if (pieces.empty())
        return CaretTextPiece{};
    EXPECT_TRUE(pieces[0].fontCommand) << text;
    EXPECT_EQ(pieces[0].length, int32_t(text.size())) << text;
    return pieces[0];
}

TEST_F(CaretTextScan, AFontCommandsEncodingIsANumberThatFitsSixteenBits)
{
    struct Case {
        const char* text;
        int32_t encoding;
    };
    const Case cases[] = {
        {"^font(Cambrel)", -1},
        {"^font(Cambrel,)", -1},
        {"^font(Cambrel,0)", 0},
        {"^font(Cambrel, 4096)", 4096},
        {"^font(Cambrel,65535)", 65535},
        {"^font(Cambrel,65536)", -1},
        {"^font(Cambrel,2147483647)", -1},
        {"^font(Cambrel,2147483648)", -1},
        {"^font(Cambrel,99999999999999999999999999999999)", -1},
        {"^fontTxt(Cambrel,00000000000000000000000000000000012)", 12},
    };
    for (const Case& c : cases) {
        const CaretTextPiece piece = FontCommand(c.text);
        EXPECT_EQ(piece.fontName, "Cambrel") << c.text;
        EXPECT_EQ(piece.encoding, c.encoding) << c.text;
    }
}

}  // namespace

}  // namespace caret_text_scan_test
