// The workbook writer: every kind of cell as openpyxl (an independent reader)
// and the library's own reader see it, and Excel's limits refused with the
// target left as it was.
#include "CQoException.h"
#include "CQoXlsxReader.h"
#include "CQoXlsxWriter.h"

#include "PythonPeer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Per sheet its name, then every cell with a value: row, column, kind, value
// (text as Windows-1252 bytes in hex).
char const readBack[] = R"(
import datetime, openpyxl
from openpyxl.utils.datetime import to_excel
wb = openpyxl.load_workbook(os.path.join(folder, 'out.xlsx'))
out = []
for ws in wb.worksheets:
    out.append('sheet\t' + ws.title.encode('cp1252').hex())
    for row in ws.iter_rows():
        for cell in row:
            v = cell.value
            if v is None:
                continue
            if isinstance(v, bool):
                kind, text = 'b', str(int(v))
            elif isinstance(v, (int, float)):
                kind, text = 'n', repr(float(v))
            elif isinstance(v, (datetime.datetime, datetime.date)):
                kind, text = 'd', repr(float(to_excel(v)))
            elif cell.data_type == 'e':
                kind, text = 'e', v
            else:
                kind, text = 's', v.encode('cp1252').hex()
            out.append('%d\t%d\t%s\t%s' % (cell.row, cell.column, kind, text))
open(os.path.join(folder, 'out.peer'), 'w').write('\n'.join(out))
)";

// Hex-encodes bytes in lower case, two digits each, the form that Python's bytes.hex() gives in
// the dump. Taking unsigned char keeps a byte such as 0xFC as "fc" instead of a sign-extended
// value.
std::string Hex(std::string const &bytes)
{
    std::string hex;
    char pair[3];
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        hex += pair;
    }
    return hex;
}

// Prints with %.17g, enough digits to rebuild the same double. The text can still differ from
// Python's repr: 0.1 prints as 0.10000000000000001 where repr gives 0.1. That is why SameLine
// compares numbers by value.
std::string Repr(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A line of the peer's output, numbers compared as numbers.
bool SameLine(std::string const &expected, std::string const &got)
{
    // kind is the position of the last tab, which comes right after the kind letter: in
    // "1\t2\tn\t-0.125" it is 5, and the letter n sits at 4.
    std::size_t kind = expected.rfind('\t', expected.size() - 1);
    // Only n and d lines hold numbers; kind >= 2 ensures there is a character before the tab to
    // test.
    bool number = kind != std::string::npos && kind >= 2 && (expected[kind - 1] == 'n' || expected[kind - 1] == 'd');
    if (!number)
        return expected == got;
    // Row, column and kind up to the tab must match as text, and the value after it by strtod, so
    // different spellings of the same double agree.
    return got.compare(0, kind + 1, expected, 0, kind + 1) == 0 &&
           std::strtod(got.c_str() + kind + 1, nullptr) == std::strtod(expected.c_str() + kind + 1, nullptr);
}

} // namespace

// Writes one workbook, then reads it back first with the library's reader and then with openpyxl.
TEST(XlsxWriter, EveryKindOfCellReadsBackAsWritten)
{
    PeerFolder folder;
    // This is an ASSERT, not PEER_UNAVAILABLE, because the library's own round trip needs the
    // folder but not Python.
    ASSERT_TRUE(folder.Usable());
    std::string path = folder.Path("out.xlsx");
    // The texts cover markup characters, outer spaces, a newline, an escape-like literal, a
    // control byte, and a text exactly maxCellText long, one byte under the length that the other
    // test refuses.
    std::vector<std::string> const texts = {"M\374ller & S\366hne <GmbH> \"\x80\"", "  Leerzeichen  ",
                                            "Zeile 1\nZeile 2", "_x0041_ w\366rtlich", "a\x01" "b",
                                            std::string(CQoXlsxWriter::maxCellText, 'x')};
    // One number per text: the loop indexes both lists with i, so they must stay the same size.
    std::vector<double> const numbers = {0, -0.125, 0.1, 1e20, 123456789.0, -7};
    {
        // The braces end the writer before the file is opened for reading.
        CQoXlsxWriter book;
        book.Open(path.c_str());
        book.BeginSheet("Kunden \344");
        for (std::size_t i = 0; i < texts.size(); ++i) {
            book.AddText(texts[i]);
            book.AddNumber(numbers[i]);
            book.AddEmpty();
            book.AddBoolean(i % 2 == 0);
            // Odd rows get 45000.5, half a day after 45000.
            book.AddDate(45000 + (i % 2 ? 0.5 : 0));
            book.AddText(texts[0]);   // shared with row 1's first cell
            book.EndRow();
        }
        // With six text rows written, this closes row 7 with no cells.
        book.EndRow();   // an empty row
        // The NaN goes into row 8; the library reads it as an error cell and openpyxl as #NUM!.
        book.AddNumber(NAN);
        book.EndSheet();
        book.BeginSheet("Zweite");
        // No EndRow or EndSheet follows, so Commit has to finish the open row and sheet, since
        // openpyxl must see z at A1 of Zweite.
        book.AddText("z");
        book.Commit();
    }

    // The library's own reader.
    CQoXlsxReader reader;
    reader.Open(path.c_str());
    ASSERT_EQ(2, reader.SheetCount());
    EXPECT_EQ(CQoString("Kunden \344"), reader.SheetName(0));
    reader.OpenSheet(0);
    std::vector<CQoXlsxReader::Cell> row;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(reader.NextRow(row));
        // The string is built with GetLength, so every byte and the full length count, not only
        // the text up to a zero byte.
        EXPECT_EQ(texts[i], std::string(row[0].text.GetString(), row[0].text.GetLength())) << i;
        // Exact equality: each number must read back unchanged.
        EXPECT_EQ(numbers[i], row[1].number);
        EXPECT_EQ(CQoXlsxReader::Cell::typeEmpty, row[2].type);
        EXPECT_EQ(CQoXlsxReader::Cell::typeBoolean, row[3].type);
        EXPECT_EQ(CQoXlsxReader::Cell::typeDate, row[4].type);
    }
    ASSERT_TRUE(reader.NextRow(row));
    EXPECT_EQ(CQoXlsxReader::Cell::typeEmpty, row[0].type);
    ASSERT_TRUE(reader.NextRow(row));
    // After the empty row comes the NaN cell.
    EXPECT_EQ(CQoXlsxReader::Cell::typeError, row[0].type);
    // Closed before openpyxl reads the same file.
    reader.Close();

    // openpyxl.
    if (!RunPython(folder, "read", readBack))
        PEER_UNAVAILABLE();
    // Expected dump lines in openpyxl's row order. Column C holds no value, so it has no line.
    std::vector<std::string> expected = {"sheet\t" + Hex("Kunden \344")};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string r = std::to_string(i + 1);
        expected.push_back(r + "\t1\ts\t" + Hex(texts[i]));
        expected.push_back(r + "\t2\tn\t" + Repr(numbers[i]));
        expected.push_back(r + "\t4\tb\t" + std::string(i % 2 == 0 ? "1" : "0"));
        expected.push_back(r + "\t5\td\t" + Repr(45000 + (i % 2 ? 0.5 : 0)));
        expected.push_back(r + "\t6\ts\t" + Hex(texts[0]));
    }
    // texts.size() + 2 = 8: six text rows, then the empty row 7.
    expected.push_back(std::to_string(texts.size() + 2) + "\t1\te\t#NUM!");
    expected.push_back("sheet\t" + Hex("Zweite"));
    expected.push_back("1\t1\ts\t" + Hex("z"));
    std::vector<std::string> got = ReadPeerLines(folder.Path("out.peer"));
    // openpyxl reads Excel's _xHHHH_ escapes as written: those cells are
    // compared through the library's reader above.
    ASSERT_EQ(expected.size(), got.size());
    // The size check above keeps got[i] in range.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Lines holding texts[3] or texts[4] are skipped; the column-6 lines with texts[0] in
        // those rows are still compared.
        bool escaped = expected[i].find(Hex("_x0041_")) != std::string::npos ||
                       expected[i].find(Hex("a\x01" "b")) != std::string::npos;
        if (!escaped)
            EXPECT_TRUE(SameLine(expected[i], got[i])) << expected[i] << " / " << got[i];
    }
}

// Each case must throw CQoException, and once the writer is gone, the old target content and a
// single file must remain.
TEST(XlsxWriter, ExcelsLimitsAreRefusedAndTheTargetStays)
{
    TempFolder folder;
    std::string path = folder.Path("ziel.xlsx");
    // The target already exists with known content, so any partial write would show.
    WriteBytes(path, "alt");
    // Captureless lambdas convert to plain function pointers, so all cases fit one array.
    struct {
        char const *what;
        void (*write)(CQoXlsxWriter &);
    } const cases[] = {
        {"empty sheet name", [](CQoXlsxWriter &b) { b.BeginSheet(""); }},
        {"sheet name with [", [](CQoXlsxWriter &b) { b.BeginSheet("a[1]"); }},
        {"sheet name of 32", [](CQoXlsxWriter &b) { b.BeginSheet(std::string(32, 'n').c_str()); }},
        {"same sheet twice",
         [](CQoXlsxWriter &b) {
             b.BeginSheet("Daten");
             // Differs from Daten only in letter case, yet must count as the same name.
             b.BeginSheet("DATEN");
         }},
        {"too many columns",
         [](CQoXlsxWriter &b) {
             b.BeginSheet("Breit");
             // c runs from 0 to maxColumns inclusive, one cell more than maxColumns.
             for (int c = 0; c <= CQoXlsxWriter::maxColumns; ++c)
                 b.AddNumber(c);
         }},
        {"text too long",
         [](CQoXlsxWriter &b) {
             b.BeginSheet("Lang");
             b.AddText(std::string(CQoXlsxWriter::maxCellText + 1, 'x'));
         }},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.what);
        {
            CQoXlsxWriter book;
            book.Open(path.c_str());
            // No Commit is called, so leaving the block destroys a writer that never finished.
            EXPECT_THROW(c.write(book), CQoException);
        }
        EXPECT_EQ("alt", ReadBytes(path));
        std::size_t files = 0;
        // folder.Path("") names the folder itself; only regular files are counted.
        for (auto const &entry : std::filesystem::directory_iterator(folder.Path("")))
            files += entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(1u, files);   // no temporary file is left
    }
}
