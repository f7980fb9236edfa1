// The workbook writers (.xlsx and .xls): every kind of cell as an independent
// reader (openpyxl, xlrd) and the library's own reader see it, and Excel's
// limits refused with the target left as it was.
#include "CQoException.h"
#include "CQoXlsxReader.h"
#include "CQoWorkbookWriter.h"
#include "CQoXlsxWriter.h"

#include "PythonPeer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Per sheet its name, then every cell with a value: row, column, kind, value
// (text as Windows-1252 bytes in hex).
char const readBack[] = R"(
import datetime, openpyxl, xlrd
out = []
def cell(r, c, kind, text):
    out.append('%d\t%d\t%s\t%s' % (r, c, kind, text))
if name.endswith('.xlsx'):
    from openpyxl.utils.datetime import to_excel
    wb = openpyxl.load_workbook(os.path.join(folder, name))
    for ws in wb.worksheets:
        out.append('sheet\t' + ws.title.encode('cp1252').hex())
        for row in ws.iter_rows():
            for c in row:
                v = c.value
                if v is None:
                    continue
                if isinstance(v, bool):
                    cell(c.row, c.column, 'b', str(int(v)))
                elif isinstance(v, (int, float)):
                    cell(c.row, c.column, 'n', repr(float(v)))
                elif isinstance(v, (datetime.datetime, datetime.date)):
                    cell(c.row, c.column, 'd', repr(float(to_excel(v))))
                elif c.data_type == 'e':
                    cell(c.row, c.column, 'e', v)
                else:
                    cell(c.row, c.column, 's', v.encode('cp1252').hex())
else:
    wb = xlrd.open_workbook(os.path.join(folder, name), formatting_info=False)
    for ws in wb.sheets():
        out.append('sheet\t' + ws.name.encode('cp1252').hex())
        for r in range(ws.nrows):
            for c in range(ws.ncols):
                x = ws.cell(r, c)
                if x.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                if x.ctype == xlrd.XL_CELL_BOOLEAN:
                    cell(r + 1, c + 1, 'b', str(int(x.value)))
                elif x.ctype == xlrd.XL_CELL_NUMBER:
                    cell(r + 1, c + 1, 'n', repr(float(x.value)))
                elif x.ctype == xlrd.XL_CELL_DATE:
                    cell(r + 1, c + 1, 'd', repr(float(x.value)))
                elif x.ctype == xlrd.XL_CELL_ERROR:
                    cell(r + 1, c + 1, 'e', xlrd.error_text_from_code[x.value])
                else:
                    cell(r + 1, c + 1, 's', x.value.encode('cp1252').hex())
open(os.path.join(folder, 'out.peer'), 'w').write('\n'.join(out))
)";

// Writes each byte as two lowercase hex digits, as Python's bytes.hex() does for the peer's text
// and sheet names. Taking the byte as unsigned char keeps bytes above 0x7F at two digits, so
// "\xE4" gives "e4" and "Kunden \xE4" ends in "20e4".
std::string Hex(std::string const &bytes)
{
    std::string hex;
    // Two digits and the terminator that snprintf writes.
    char pair[3];
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        hex += pair;
    }
    return hex;
}

// %.17g gives enough digits for strtod to return the same double, but the text can differ from
// Python's repr: 0.1 prints here as "0.10000000000000001" and there as "0.1". For that reason
// SameLine compares numeric lines by value.
std::string Repr(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A line of the peer's output, numbers compared as numbers.
bool SameLine(std::string const &expected, std::string const &got)
{
    // The last tab ends the kind field, so the character before it is the kind letter. For
    // "3\t2\tn\t0.1" the tab is at 5 and the letter 'n' at 4. The prefix "3\t2\tn\t" must then
    // match exactly and only the rest is compared through strtod. The kind >= 2 test keeps kind -
    // 1 inside the string.
    std::size_t kind = expected.rfind('\t', expected.size() - 1);
    bool number = kind != std::string::npos && kind >= 2 && (expected[kind - 1] == 'n' || expected[kind - 1] == 'd');
    // Text, boolean, error and sheet lines must match byte for byte.
    if (!number)
        return expected == got;
    return got.compare(0, kind + 1, expected, 0, kind + 1) == 0 &&
           std::strtod(got.c_str() + kind + 1, nullptr) == std::strtod(expected.c_str() + kind + 1, nullptr);
}

} // namespace

// Each of the six rows gets text, number, an empty cell, a boolean, a date and the first text
// again, so the peers see five valued cells a row in columns 1, 2, 4, 5 and 6.
TEST(WorkbookWriters, EveryKindOfCellReadsBackAsWritten)
{
    // The texts cover Windows-1252 bytes, XML-special characters, leading and trailing spaces, a
    // line break, a literal "_x0041_", a control character and the longest text allowed. The "text
    // too long" case below refuses one more character. The literal is split after "\x01" so that
    // the hex escape does not take in the 'b'.
    std::vector<std::string> const texts = {"M\xFCller & S\xF6hne <GmbH> \"\x80\"",
                                            "  Leerzeichen  ",
                                            "Zeile 1\nZeile 2",
                                            "_x0041_ w\xF6rtlich",
                                            "a\x01"
                                            "b",
                                            std::string(CQoWorkbookWriter::maxCellText, 'x')};
    // numbers[i] is taken with the index of texts, so both lists must stay the same length.
    std::vector<double> const numbers = {0, -0.125, 0.1, 1e20, 123456789.0, -7};
    for (char const *name : {"out.xlsx", "out.xls"}) {
        SCOPED_TRACE(name);
        // A new folder for each format keeps each file and its out.peer apart.
        PeerFolder folder;
        ASSERT_TRUE(folder.Usable());
        std::string path = folder.Path(name);
        {
            std::unique_ptr<CQoWorkbookWriter> book = CQoWorkbookWriter::ForFile(path.c_str());
            book->Open(path.c_str());
            book->BeginSheet("Kunden \xE4");
            for (std::size_t i = 0; i < texts.size(); ++i) {
                book->AddText(texts[i]);
                book->AddNumber(numbers[i]);
                book->AddEmpty();
                book->AddBoolean(i % 2 == 0);
                // Odd rows get 45000.5 and even rows 45000, so both a date with a time of day and
                // a whole day are written.
                book->AddDate(45000 + (i % 2 ? 0.5 : 0));
                book->AddText(texts[0]); // shared with row 1's first cell
                book->EndRow();
            }
            // This row ends with no cells, so the NaN goes into row texts.size() + 2 = 8. That is
            // the row of the expected "#NUM!" line, which is how both peers report the NaN.
            book->EndRow(); // an empty row
            book->AddNumber(NAN);
            book->EndSheet();
            // The second sheet is left with an open row and no EndSheet before Commit. The
            // expected "1\t1\ts\t7a" line shows that the pending cell is still written.
            book->BeginSheet("Zweite");
            book->AddText("z");
            book->Commit();
        }
        bool xlsx = std::string(name) == "out.xlsx";
        if (xlsx) {
            // The library's own reader, which also reads Excel's _xHHHH_ escapes.
            CQoXlsxReader reader;
            reader.Open(path.c_str());
            ASSERT_EQ(2, reader.SheetCount());
            EXPECT_EQ(CQoString("Kunden \xE4"), reader.SheetName(0));
            reader.OpenSheet(0);
            std::vector<CQoXlsxReader::Cell> row;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                ASSERT_TRUE(reader.NextRow(row));
                // The text is built from pointer and length, so the whole stored text is compared,
                // the control character and the cell of maxCellText characters included.
                EXPECT_EQ(texts[i], std::string(row[0].text.GetString(), row[0].text.GetLength())) << i;
                EXPECT_EQ(numbers[i], row[1].number);
                EXPECT_EQ(CQoXlsxReader::Cell::typeEmpty, row[2].type);
                EXPECT_EQ(CQoXlsxReader::Cell::typeBoolean, row[3].type);
                EXPECT_EQ(CQoXlsxReader::Cell::typeDate, row[4].type);
            }
        }

        // openpyxl, xlrd.
        if (!RunPython(folder, "read", std::string("name = '") + name + "'\n" + readBack))
            PEER_UNAVAILABLE();
        // The lines are in the order the peer script prints them: the sheet, then each row's
        // valued cells by column (column 3 holds none), then the error row and the second sheet.
        std::vector<std::string> expected = {"sheet\t" + Hex("Kunden \xE4")};
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::string r = std::to_string(i + 1);
            expected.push_back(r + "\t1\ts\t" + Hex(texts[i]));
            expected.push_back(r + "\t2\tn\t" + Repr(numbers[i]));
            expected.push_back(r + "\t4\tb\t" + std::string(i % 2 == 0 ? "1" : "0"));
            expected.push_back(r + "\t5\td\t" + Repr(45000 + (i % 2 ? 0.5 : 0)));
            expected.push_back(r + "\t6\ts\t" + Hex(texts[0]));
        }
        expected.push_back(std::to_string(texts.size() + 2) + "\t1\te\t#NUM!");
        expected.push_back("sheet\t" + Hex("Zweite"));
        expected.push_back("1\t1\ts\t" + Hex("z"));
        std::vector<std::string> got = ReadPeerLines(folder.Path("out.peer"));
        ASSERT_EQ(expected.size(), got.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // openpyxl leaves Excel's _xHHHH_ escapes as written: those cells
            // are checked through the library's reader above.
            bool escaped = xlsx && (expected[i].find(Hex("_x0041_")) != std::string::npos ||
                                    expected[i].find(Hex("a\x01"
                                                         "b")) != std::string::npos);
            if (!escaped)
                EXPECT_TRUE(SameLine(expected[i], got[i])) << expected[i] << " / " << got[i];
        }
    }
}

// Each case opens a new writer on a file that already holds "alt". The throw must come from the
// write call itself, and after the writer is gone without Commit the file must still read "alt".
TEST(WorkbookWriters, ExcelsLimitsAreRefusedAndTheTargetStays)
{
    struct {
        char const *what;
        void (*write)(CQoWorkbookWriter &);
    } const cases[] = {
        {"empty sheet name", [](CQoWorkbookWriter &b) { b.BeginSheet(""); }},
        {"sheet name with [", [](CQoWorkbookWriter &b) { b.BeginSheet("a[1]"); }},
        {"sheet name of 32", [](CQoWorkbookWriter &b) { b.BeginSheet(std::string(32, 'n').c_str()); }},
        {"same sheet twice",
         [](CQoWorkbookWriter &b) {
             b.BeginSheet("Daten");
             // The two names differ only in case and must count as the same sheet.
             b.BeginSheet("DATEN");
         }},
        {"too many columns",
         [](CQoWorkbookWriter &b) {
             b.BeginSheet("Breit");
             // c runs from 0 to MaxColumns inclusive, which writes MaxColumns + 1 cells into one
             // row.
             for (int c = 0; c <= b.MaxColumns(); ++c)
                 b.AddNumber(c);
         }},
        {"too many rows",
         [](CQoWorkbookWriter &b) {
             b.BeginSheet("Lang");
             // Likewise MaxRows + 1 rows of one cell each.
             for (long r = 0; r <= b.MaxRows(); ++r) {
                 b.AddNumber(1);
                 b.EndRow();
             }
         }},
        {"text too long",
         [](CQoWorkbookWriter &b) {
             b.BeginSheet("Text");
             // One character more than the longest text that the first test writes and reads back.
             b.AddText(std::string(CQoWorkbookWriter::maxCellText + 1, 'x'));
         }},
    };
    for (char const *name : {"ziel.xlsx", "ziel.xls"}) {
        TempFolder folder;
        std::string path = folder.Path(name);
        // All cases of one format write to the same target. A case that changed it would also fail
        // every later check of that format.
        WriteBytes(path, "alt");
        for (auto const &c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.what);
            {
                std::unique_ptr<CQoWorkbookWriter> book = CQoWorkbookWriter::ForFile(path.c_str());
                book->Open(path.c_str());
                EXPECT_THROW(c.write(*book), CQoException);
            }
            EXPECT_EQ("alt", ReadBytes(path));
            std::size_t files = 0;
            // Only the target may remain as a regular file in the folder.
            for (auto const &entry : std::filesystem::directory_iterator(folder.Path("")))
                files += entry.is_regular_file() ? 1 : 0;
            EXPECT_EQ(1u, files); // no temporary file is left
        }
    }
}
