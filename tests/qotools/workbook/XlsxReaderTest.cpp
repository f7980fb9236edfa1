// The workbook reader on real files: workbooks written by python3-xlsxwriter
// (shared strings, rich text) in both date systems, every cell checked against
// what openpyxl reads from the same file (a chart sheet between them is no
// table); and damaged or foreign files, which must raise a clear error.
#include "CQoException.h"
#include "CQoXlsxReader.h"

#include "PythonPeer.h"
#include "TempFolder.h"
#include "WorkbookReaderCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace workbookcheck;

// Writes xlsxwriter1900.xlsx and xlsxwriter1904.xlsx from one layout, differing only in date_1904,
// and then the two escape workbooks. In Tabelle1 the empty list leaves row 5 blank, the rich
// string lands on 0-based row len(rows) = 6, and the formatted blank at 0-based row 9, column 8
// holds no value. In Größe the data starts at C3, and the rows after the first shift down by one,
// to 0-based rows 4 and 5. The escape texts go once through the shared string table and once with
// constant_memory, which makes xlsxwriter write strings inline.
char const writeWorkbooks[] = R"(
import datetime, xlsxwriter
rows = [
    ['Name', 'Betrag', 'Datum', 'Aktiv', 'Bemerkung'],
    ['M\u00fcller & S\u00f6hne <GmbH>', 1234.5, datetime.datetime(2024, 2, 29, 12, 30), True, '  Leerzeichen  '],
    ['\u00c4rger \u20ac \u201ezitiert\u201c', -0.125, datetime.date(1900, 1, 1), False, 'Zeile 1\nZeile 2'],
    [None, 1e20, datetime.datetime(1999, 12, 31, 23, 59, 59), None, 'Griechisch \u03a9 und \u4e2d'],
    [],
    ['nach der L\u00fccke', 7, None, True, None],
]
other = [['x', 'y'], [1, None], [None, 'z\u00df']]
for epoch in (1900, 1904):
    wb = xlsxwriter.Workbook(os.path.join(folder, 'xlsxwriter%d.xlsx' % epoch), {'date_1904': epoch == 1904})
    ws = wb.add_worksheet('Tabelle1')
    datefmt = wb.add_format({'num_format': 'dd/mm/yy hh:mm'})
    bold = wb.add_format({'bold': True})
    for r, row in enumerate(rows):
        for c, v in enumerate(row):
            if isinstance(v, (datetime.date, datetime.datetime)):
                ws.write_datetime(r, c, v, datefmt)
            elif v is not None:
                ws.write(r, c, v)
    ws.write_rich_string(len(rows), 0, 'reich ', bold, 'formatiert', ' \u00e4')
    ws.write_blank(len(rows) + 3, 8, None, bold)
    chart = wb.add_chart({'type': 'line'})
    chart.add_series({'values': "='Tabelle1'!$B$2:$B$4"})
    wb.add_chartsheet('Diagramm').set_chart(chart)
    ws2 = wb.add_worksheet('Gr\u00fc\u00dfe')
    for r, row in enumerate(other, 2):
        for c, v in enumerate(row, 2):
            if v is not None:
                ws2.write(r + (1 if r > 2 else 0), c, v)
    wb.close()

escapes = ['_x0041_ w\u00f6rtlich', 'a\x01b', 'Zeile\r\nZwei', 'Tab\tEnde', '_x005F_', '\u20ac_x20AC_']
for name, options in (('escapes_shared', {}), ('escapes_inline', {'constant_memory': True})):
    wb = xlsxwriter.Workbook(os.path.join(folder, name + '.xlsx'), options)
    ws = wb.add_worksheet()
    for r, text in enumerate(escapes):
        ws.write_string(r, 0, text)
    wb.close()
)";

// What openpyxl reads: per sheet its name, then every cell holding a value
// as row, column, kind and value (text as Windows-1252 bytes in hex).
char const readWorkbooks[] = R"(
import datetime, openpyxl
from openpyxl.utils.datetime import to_excel
for name in ('xlsxwriter1900', 'xlsxwriter1904'):
    wb = openpyxl.load_workbook(os.path.join(folder, name + '.xlsx'))
    out = []
    for ws in wb.worksheets:
        out.append('sheet\t' + ws.title.encode('cp1252', 'replace').hex())
        for row in ws.iter_rows():
            for cell in row:
                v = cell.value
                if v is None:
                    continue
                if isinstance(v, bool):
                    kind, text = 'b', str(int(v))
                elif isinstance(v, (int, float)):
                    kind, text = 'n', repr(float(v))
                elif isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
                    kind, text = 'd', repr(float(to_excel(v)))
                elif cell.data_type == 'e':
                    kind, text = 'e', v.encode('cp1252', 'replace').hex()
                else:
                    kind, text = 's', str(v).encode('cp1252', 'replace').hex()
                out.append('%d\t%d\t%s\t%s' % (cell.row, cell.column, kind, text))
    open(os.path.join(folder, name + '.peer'), 'w').write('\n'.join(out))
)";

// Runs both scripts, then checks each xlsxwriter workbook against the openpyxl dump and the escape
// workbooks against fixed texts.
TEST(XlsxPeer, EveryCellAndEscapeReadsAsOpenpyxlReadsIt)
{
    PeerFolder folder;
    // The read script opens the workbooks that the write script produced, so the order matters. If
    // the folder or either script fails, PEER_UNAVAILABLE is invoked instead of checking.
    if (!folder.Usable() || !RunPython(folder, "write", writeWorkbooks) || !RunPython(folder, "read", readWorkbooks))
        PEER_UNAVAILABLE();
    for (char const *name : {"xlsxwriter1900", "xlsxwriter1904"}) {
        SCOPED_TRACE(name);
        // ReadPeer parses the dump that the read script wrote for this workbook.
        std::vector<PeerSheet> peer = ReadPeer(folder.Path((std::string(name) + ".peer").c_str()));
        CQoXlsxReader reader;
        reader.Open(folder.Path((std::string(name) + ".xlsx").c_str()).c_str());
        EXPECT_EQ(std::string(name).find("1904") != std::string::npos, reader.Date1904());
        // ExpectSheetsAsPeer compares the reader's sheets and cells with the dump. Cells that
        // openpyxl reads as None, such as the formatted blank, leave no line in it.
        ExpectSheetsAsPeer(reader, peer);
    }

    // Escaped characters read as written, from shared and inline strings.
    std::vector<std::string> const expected = {"_x0041_ w\xF6rtlich",
                                               "a\x01"
                                               "b",
                                               "Zeile\r\nZwei",
                                               "Tab\tEnde",
                                               "_x005F_",
                                               "\x80_x20AC_"};
    // '_x0041_', '_x005F_' and the trailing '_x20AC_' are text that only looks like escapes and
    // must stay literal, while the control character and CR LF come back as their bytes. "a\x01"
    // and "b" are split because C++ would read \x01b as one hex escape.
    for (char const *name : {"escapes_shared.xlsx", "escapes_inline.xlsx"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> got;
        // at(0) checks bounds, so a row read without a first cell fails with an exception instead
        // of reading past the vector.
        for (auto const &row : FirstSheetRows<CQoXlsxReader>(folder.Path(name)))
            got.emplace_back(row.at(0).text.Str());
        // Comparing whole vectors also checks that there are exactly six rows, in write order.
        EXPECT_EQ(expected, got);
    }
}

// A workbook written part by part (Python's zipfile as the container):
// namespace prefixes, rows and cells without numbers, every cell type,
// rich text with a phonetic guide, entities, custom number formats, an
// unknown style index, absolute and relative part targets, an empty sheet.
char const writeHandMade[] = R"(
import zipfile
ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
parts = {
 '[Content_Types].xml': '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
   '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>',
 'xl/workbook.xml': '<workbook ' + ns + 'xmlns:r="' + rel + '"><sheets>'
   '<sheet name="Daten &amp; mehr" sheetId="1" r:id="rId1"/><sheet name="Leer" sheetId="2" r:id="rId2"/></sheets></workbook>',
 'xl/_rels/workbook.xml.rels': '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
   '<Relationship Id="rId1" Type="' + rel + '/worksheet" Target="/xl/worksheets/a.xml"/>'
   '<Relationship Id="rId2" Type="' + rel + '/worksheet" Target="worksheets/../worksheets/b.xml"/>'
   '<Relationship Id="rId3" Type="' + rel + '/sharedStrings" Target="sharedStrings.xml"/>'
   '<Relationship Id="rId4" Type="' + rel + '/styles" Target="styles.xml"/></Relationships>',
 'xl/sharedStrings.xml': '<sst ' + ns + 'count="1"><si><r><t>Kurs</t></r><r><rPr><b/></rPr>'
   '<t xml:space="preserve"> &#x20AC;&#8364;&apos;</t></r><rPh sb="0" eb="1"><t>\u3075\u308a</t></rPh></si></sst>',
 'xl/styles.xml': '<styleSheet ' + ns + '><numFmts count="3">'
   '<numFmt numFmtId="164" formatCode="&quot;Jahr &quot;0"/><numFmt numFmtId="165" formatCode="[Red]0.00"/>'
   '<numFmt numFmtId="166" formatCode="[h]:mm"/></numFmts><cellXfs count="5"><xf numFmtId="0"/>'
   '<xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="166"/><xf numFmtId="165"/></cellXfs></styleSheet>',
 'xl/worksheets/a.xml': '<?xml version="1.0" encoding="UTF-8"?><!-- von Hand -->'
   '<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>'
   '<x:row><x:c><x:v>1</x:v></x:c><x:c t="str"><x:f>A1</x:f><x:v>Formel &amp; Text</x:v></x:c></x:row>'
   '<x:row><x:c r="B3" t="e"><x:v>#DIV/0!</x:v></x:c></x:row>'
   '<x:row><x:c t="b"><x:v>1</x:v></x:c><x:c s="1"/><x:c t="d"><x:v>2026-12-06T12:00:00</x:v></x:c></x:row>'
   '<x:row r="6"><x:c r="A6" t="s"><x:v>0</x:v></x:c><x:c r="C6" s="1"><x:v>45000.25</x:v></x:c>'
   '<x:c r="D6" s="2"><x:v>3</x:v></x:c><x:c r="E6" s="3"><x:v>1.5</x:v></x:c>'
   '<x:c r="F6" s="99"><x:v>7</x:v></x:c><x:c r="G6" s="4"><x:v>2</x:v></x:c></x:row>'
   '</x:sheetData></x:worksheet>',
 'xl/worksheets/b.xml': '<worksheet ' + ns + '><sheetData/></worksheet>',
}
with zipfile.ZipFile(os.path.join(folder, 'handmade.xlsx'), 'w', zipfile.ZIP_DEFLATED) as z:
    for name, text in parts.items():
        z.writestr(name, text.encode('utf-8'))
)";

// Reads the hand-built package, where positions follow from row and cell order wherever r
// attributes are missing.
TEST(XlsxHandMade, EveryCellKindAndLayoutReads)
{
    PeerFolder folder;
    if (!folder.Usable() || !RunPython(folder, "handmade", writeHandMade))
        PEER_UNAVAILABLE();
    CQoXlsxReader reader;
    reader.Open(folder.Path("handmade.xlsx").c_str());
    // Only the two sheet entries of workbook.xml count; the sharedStrings and styles relationships
    // are not sheets.
    ASSERT_EQ(2, reader.SheetCount());
    // The &amp; entity in the name attribute is decoded.
    EXPECT_EQ("Daten & mehr", reader.SheetName(0).Str());
    // FindSheet is expected to match 'Leer' despite the upper case and the trailing $, and to
    // return its 0-based index.
    EXPECT_EQ(1, reader.FindSheet("LEER$"));

    // Positions traced: the first row has no r, so it is row 1 with cells A and B. The next row
    // has none either, but its cell says B3, so it becomes row 3. The third unnumbered row follows
    // as row 4: A4 is boolean, B4 has a style but no value and so no entry, and C4's ISO time at
    // noon becomes serial 46362.5. B1's cached formula value is its text. A6 joins both rich-text
    // runs with the entities decoded and drops the phonetic guide.
    std::vector<Expected> const cells = {
        {1, 1, Cell::typeNumber, 1, ""},       {1, 2, Cell::typeText, 0, "Formel & Text"},
        {3, 2, Cell::typeError, 0, "#DIV/0!"}, {4, 1, Cell::typeBoolean, 1, ""},
        {4, 3, Cell::typeDate, 46362.5, ""},   {6, 1, Cell::typeText, 0, "Kurs \x80\x80'"},
        {6, 3, Cell::typeDate, 45000.25, ""}, // built-in date format 14
        {6, 4, Cell::typeNumber, 3, ""},      // "Jahr "0: the letters are quoted
        {6, 5, Cell::typeDate, 1.5, ""},      // [h]:mm, elapsed time
        {6, 6, Cell::typeNumber, 7, ""},      // unknown style: General
        {6, 7, Cell::typeNumber, 2, ""},      // [Red]0.00: a colour, no date
    };
    // 7 and 6 match the widest column, G, and the last row, 6.
    ExpectCells(reader, 0, 7, 6, cells);
    std::vector<Cell> row;

    // The second sheet's target, worksheets/../worksheets/b.xml, is relative to xl/ and must
    // resolve to xl/worksheets/b.xml.
    reader.OpenSheet(1);
    EXPECT_EQ(0, reader.ColumnCount());
    EXPECT_EQ(0, reader.RowCount());
    // An empty sheetData yields no rows at all, not one empty row.
    EXPECT_FALSE(reader.NextRow(row));
}

// Builds good.xlsx with 199 rows, then damaged copies of it. member() finds where a part's data
// starts: 30 bytes of ZIP local header plus the name and extra lengths stored at offsets 26 and
// 28. deflate flips bits in 40 compressed bytes a third of the way in. crc flips one bit of stored
// data, so only the checksum can catch it. zerolocal zeroes the local header's checksum and both
// sizes, at offsets 14 to 25. declare() rewrites sheet1.xml's uncompressed size in the central
// directory, to 0x7FFFFFFF or to 300 times the packed size plus 2 MiB.
char const writeFaults[] = R"(
import io, zipfile, xlwt, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
for r in range(1, 200):
    ws.append(['Zeile %d' % r, r * 1.5, 'Text %d' % (r * 7)])
good = os.path.join(folder, 'good.xlsx')
wb.save(good)
data = open(good, 'rb').read()
open(os.path.join(folder, 'truncated.xlsx'), 'wb').write(data[:len(data) // 2])

def rewrite(name, change, compression=zipfile.ZIP_DEFLATED):
    src = zipfile.ZipFile(good)
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, 'w', compression) as out:
        for info in src.infolist():
            body = change(info.filename, src.read(info.filename))
            if body is not None:
                out.writestr(info.filename, body)
    open(os.path.join(folder, name), 'wb').write(buf.getvalue())

rewrite('noworkbook.xlsx', lambda n, b: None if n in ('xl/workbook.xml', '[Content_Types].xml') else b)
rewrite('badxml.xlsx', lambda n, b: b[:len(b) // 2] if n == 'xl/worksheets/sheet1.xml' else b)
rewrite('stored.xlsx', lambda n, b: b, zipfile.ZIP_STORED)

def member(path, name):
    z = zipfile.ZipFile(path)
    info = z.getinfo(name)
    raw = open(path, 'rb').read()
    start = info.header_offset + 30 + int.from_bytes(raw[info.header_offset + 26:info.header_offset + 28], 'little') \
        + int.from_bytes(raw[info.header_offset + 28:info.header_offset + 30], 'little')
    return bytearray(raw), info.header_offset, start, info.compress_size

raw, header, start, size = member(good, 'xl/worksheets/sheet1.xml')
for i in range(start + size // 3, start + size // 3 + 40):
    raw[i] ^= 0x5A
open(os.path.join(folder, 'deflate.xlsx'), 'wb').write(bytes(raw))

raw, header, start, size = member(os.path.join(folder, 'stored.xlsx'), 'xl/worksheets/sheet1.xml')
raw[start + size // 2] ^= 0x01
open(os.path.join(folder, 'crc.xlsx'), 'wb').write(bytes(raw))

raw, header, start, size = member(good, 'xl/worksheets/sheet1.xml')
raw[header + 14:header + 26] = bytes(12)
open(os.path.join(folder, 'zerolocal.xlsx'), 'wb').write(bytes(raw))

def declare(name, size):
    raw = bytearray(data)
    pos = raw.find(b'PK\x01\x02')
    while pos >= 0:
        n = int.from_bytes(raw[pos + 28:pos + 30], 'little')
        if raw[pos + 46:pos + 46 + n] == b'xl/worksheets/sheet1.xml':
            raw[pos + 24:pos + 28] = size(int.from_bytes(raw[pos + 20:pos + 24], 'little')).to_bytes(4, 'little')
        pos = raw.find(b'PK\x01\x02', pos + 4)
    open(os.path.join(folder, name), 'wb').write(bytes(raw))

declare('huge.xlsx', lambda packed: 0x7FFFFFFF)
declare('bomb.xlsx', lambda packed: packed * 300 + (2 << 20))

book = xlwt.Workbook()
book.add_sheet('Tabelle1').write(0, 0, 'alt')
book.save(os.path.join(folder, 'old.xls'))
)";

// Checks the error raised for each damaged or foreign file, then that the stored and header-zeroed
// copies read like the original.
TEST(XlsxFaults, DamagedAndForeignFilesRaiseAClearErrorOddButSoundOnesRead)
{
    PeerFolder folder;
    if (!folder.Usable() || !RunPython(folder, "faults", writeFaults))
        PEER_UNAVAILABLE();
    // Password-protected: an OLE file naming the stream EncryptedPackage.
    std::string ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    ole.resize(1024, '\0');
    // The stream name goes in as two bytes per character, low byte first, the way OLE directory
    // entries store names, after 1024 bytes of header and zeros.
    for (char c : std::string("EncryptedPackage"))
        ole += std::string(1, c) + '\0';
    // Padded to 2048 bytes in all.
    ole.resize(2048, '\0');
    WriteBytes(folder.Path("protected.xlsx"), ole);
    // A semicolon-separated text file under an .xlsx name, with no zip container.
    WriteBytes(folder.Path("text.xlsx"), "Name;Betrag\nM\xFCller;12\n");

    // Each entry names a file, a flag and a fragment of the expected German message. The flag is
    // true for files whose container, workbook part or format is wrong, and false for the five
    // where only the sheet part is broken or declared too large. missing.xlsx is never written.
    // The split literals keep C++ from reading the letter after a hex escape as part of it.
    ExpectFaults<CQoXlsxReader>(folder, {
                                            {"missing.xlsx", true, "nicht gefunden"},
                                            {"text.xlsx", true, "keine Excel-Arbeitsmappe"},
                                            {"truncated.xlsx", true,
                                             "besch\xE4"
                                             "digt"},
                                            {"noworkbook.xlsx", true, "keine Excel-Arbeitsmappe"},
                                            {"old.xls", true, "im alten Excel-Format (.xls)"},
                                            {"protected.xlsx", true, "Kennwortschutz in Excel entfernen"},
                                            {"badxml.xlsx", false,
                                             "besch\xE4"
                                             "digt"},
                                            {"deflate.xlsx", false,
                                             "besch\xE4"
                                             "digt"},
                                            {"crc.xlsx", false,
                                             "Pr\xFC"
                                             "fsumme"},
                                            {"huge.xlsx", false,
                                             "gr\xF6\xDF"
                                             "er als 1 GB"},
                                            {"bomb.xlsx", false, "ungew\xF6hnlich stark komprimiert"},
                                        });

    // Sizes come from the central directory: stored and zeroed local headers read alike.
    auto firstColumn = [&](char const *file) {
        // Joins the first and third cells of each row; operator[] requires every row to have at
        // least three cells.
        std::vector<std::string> texts;
        for (auto const &row : FirstSheetRows<CQoXlsxReader>(folder.Path(file)))
            texts.push_back(std::string(row[0].text.Str()) + "|" + std::string(row[2].text.Str()));
        return texts;
    };
    std::vector<std::string> good = firstColumn("good.xlsx");
    // range(1, 200) in the script wrote rows 1 to 199.
    ASSERT_EQ(199u, good.size());
    // The third column of row 199 is 'Text ' followed by 199 * 7 = 1393.
    EXPECT_EQ("Zeile 199|Text 1393", good.back());
    // stored.xlsx holds the same parts without compression.
    EXPECT_EQ(good, firstColumn("stored.xlsx"));
    // zerolocal.xlsx also carries a zero checksum in its local header and still reads, while
    // crc.xlsx fails, so a zero local checksum is not held against the data.
    EXPECT_EQ(good, firstColumn("zerolocal.xlsx"));
}

} // namespace
