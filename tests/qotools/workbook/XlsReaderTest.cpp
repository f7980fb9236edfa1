// The Excel 97-2003 reader on real files: workbooks written by python3-xlwt
// (both date systems, a string table long enough for CONTINUE records) and by
// Gnumeric's ssconvert (BIFF8 and the Excel 5.0/95 format, formulas with
// text, boolean, error and empty results, a workbook small enough for the
// container's mini stream), every cell checked against what xlrd reads from
// the same file; a stream made record by record for what those writers never
// write; and damaged, hostile or foreign files, which must raise a clear error.
#include "CQoException.h"
#include "CQoWorkbookReader.h"
#include "CQoXlsReader.h"
#include "CQoXlsxReader.h"

#include "PythonPeer.h"
#include "TempFolder.h"
#include "WorkbookReaderCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace workbookcheck;

char const writeWorkbooks[] = R"(
import datetime, subprocess, xlwt, xlsxwriter
for epoch in (1900, 1904):
    wb = xlwt.Workbook(encoding='utf-8')
    wb.dates_1904 = epoch == 1904
    ws = wb.add_sheet('Tabelle1')
    date = xlwt.easyxf(num_format_str='DD.MM.YYYY')
    stamp = xlwt.easyxf(num_format_str='DD.MM.YYYY hh:mm:ss')
    days = xlwt.easyxf(num_format_str='0.00 "Tage"')
    blank = xlwt.easyxf('font: bold on')
    rows = [
        ['Name', 'Betrag', 'Datum', 'Aktiv', 'Bemerkung', 'Formel'],
        ['M\u00fcller & S\u00f6hne', 1234.5, datetime.date(2024, 2, 29), True, '\u20ac \u201ezitiert\u201c'],
        ['Griechisch \u03a9, chinesisch \u4e2d', 12.34, datetime.datetime(1999, 12, 31, 23, 59, 59), False, ''],
        [None, -7, datetime.date(1904, 1, 2), None, 'Zeile 1\nZeile 2'],
        [],
        ['nach der L\u00fccke', 2 ** 30, None, True, None],
        ['RK-Zahlen', 0.1, 123456789.5, -0.125, 1e20],
    ]
    for r, row in enumerate(rows):
        for c, v in enumerate(row):
            if isinstance(v, (datetime.date, datetime.datetime)):
                ws.write(r, c, v, stamp if isinstance(v, datetime.datetime) else date)
            elif v is not None:
                ws.write(r, c, v)
    ws.write(1, 5, xlwt.Formula('B2*2'))
    ws.write(2, 5, 3.5, days)
    ws.row(3).set_cell_error(3, '#DIV/0!')
    ws.row(3).set_cell_error(5, '#NAME?')
    for c in range(6, 12):
        ws.write(9, c, None, blank)
    ws2 = wb.add_sheet('Gr\u00f6\u00dfe')
    ws2.write(4, 3, 'x')
    ws2.write(7, 5, 1)
    wb.add_sheet('Leer')
    ws3 = wb.add_sheet('Texte')
    for r in range(3000):
        ws3.write(r, 0, 'Text Nummer %d mit \u00e4\u00f6\u00fc' % r)
        ws3.write(r, 1, 'W\u00f6rter \u0160 %d ' % r * (1 + r % 7))
        ws3.write(r, 2, r * 3)
    wb.save(os.path.join(folder, 'xlwt%d.xls' % epoch))

src = os.path.join(folder, 'gnumeric.xlsx')
wb = xlsxwriter.Workbook(src)
ws = wb.add_worksheet('Daten')
ws.write_row(0, 0, ['Text', 'Zahl', 'Datum', 'Formeln'])
ws.write_row(1, 0, ['\u00c4rger \u00df \u20ac', 12.5, None, None])
ws.write_datetime(1, 2, datetime.datetime(2024, 2, 29, 12, 0), wb.add_format({'num_format': 'dd.mm.yyyy hh:mm'}))
ws.write_formula(1, 3, '=A2&" und mehr"')
ws.write_formula(2, 3, '=B2>1')
ws.write_formula(3, 3, '=1/0')
ws.write_formula(4, 3, '=""')
ws.write_formula(5, 3, '=B2*3')
ws.write(7, 1, 'unten')
ws.write_boolean(7, 2, False)
wb.add_worksheet('Zweite').write(3, 3, 'd')
wb.close()
tiny = os.path.join(folder, 'tiny.xlsx')
wb = xlsxwriter.Workbook(tiny)
wb.add_worksheet('Klein').write_row(1, 1, ['kurz', 2.5, '\u00e4'])
wb.close()
for kind, source, name in (('excel_biff8', src, 'gnumeric8.xls'), ('excel_biff7', src, 'gnumeric5.xls'),
                           ('excel_biff8', tiny, 'gnumericmini.xls')):
    subprocess.run(['ssconvert', '--recalc', '-T', 'Gnumeric_Excel:' + kind, source, os.path.join(folder, name)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
)";

// What xlrd reads: per worksheet its name, then every cell holding a value
// as row, column, kind and value (text as Windows-1252 bytes in hex, dates
// as 1900-system serials through openpyxl's own conversion).
char const readWorkbooks[] = R"(
import xlrd
from openpyxl.utils.datetime import to_excel
for name in ('xlwt1900', 'xlwt1904', 'gnumeric8', 'gnumeric5', 'gnumericmini'):
    book = xlrd.open_workbook(os.path.join(folder, name + '.xls'))
    out = ['biff\t%d' % book.biff_version]
    for ws in book.sheets():
        out.append('sheet\t' + ws.name.encode('cp1252', 'replace').hex())
        for r in range(ws.nrows):
            for c, cell in enumerate(ws.row(r)):
                t, v = cell.ctype, cell.value
                if t in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                if t == xlrd.XL_CELL_BOOLEAN:
                    kind, text = 'b', str(int(v))
                elif t == xlrd.XL_CELL_NUMBER:
                    kind, text = 'n', repr(float(v))
                elif t == xlrd.XL_CELL_DATE:
                    kind, text = 'd', repr(float(to_excel(xlrd.xldate_as_datetime(v, book.datemode))))
                elif t == xlrd.XL_CELL_ERROR:
                    kind, text = 'e', xlrd.error_text_from_code[v].encode('cp1252').hex()
                else:
                    kind, text = 's', v.encode('cp1252', 'replace').hex()
                out.append('%d\t%d\t%s\t%s' % (r + 1, c + 1, kind, text))
    open(os.path.join(folder, name + '.peer'), 'w').write('\n'.join(out))
)";

// The peer reports BIFF 50 only for the Excel 5.0/95 file, ForFile must pick the .xls reader, and
// only xlwt1904 uses the 1904 date system. ExpectSheetsAsPeer takes the expected range from the
// peer's cells alone, and the peer skips blank cells. The formatted blanks in columns 7 to 12 of
// row 10 must therefore not widen the reader's range beyond columns 1 to 6.
TEST(XlsPeer, EveryCellReadsAsXlrdReadsIt)
{
    PeerFolder folder;
    if (!folder.Usable() || !RunPython(folder, "write", writeWorkbooks) || !RunPython(folder, "read", readWorkbooks))
        PEER_UNAVAILABLE();
    for (char const *name : {"xlwt1900", "xlwt1904", "gnumeric8", "gnumeric5", "gnumericmini"}) {
        SCOPED_TRACE(name);
        int biff = 0;
        // The peer converts every date to a 1900-system serial, so the reader must do the same.
        // The date 1904-01-02 has to read as 1463 from both xlwt files, although the 1904 file
        // stores it as 1.
        std::vector<PeerSheet> peer = ReadPeer(folder.Path((std::string(name) + ".peer").c_str()), &biff);
        EXPECT_EQ(std::string(name) == "gnumeric5" ? 50 : 80, biff);
        std::string path = folder.Path((std::string(name) + ".xls").c_str());
        std::unique_ptr<CQoWorkbookReader> reader = CQoWorkbookReader::ForFile(path.c_str());
        ASSERT_NE(nullptr, dynamic_cast<CQoXlsReader *>(reader.get()));
        reader->Open(path.c_str());
        EXPECT_EQ(std::string(name) == "xlwt1904", reader->Date1904());
        ExpectSheetsAsPeer(*reader, peer);
    }
}

// A workbook stream written record by record and put into a compound file
// by xlwt's own container writer: what the writers above never produce.
// The shared strings split inside a text with the character width changing
// in the CONTINUE record, and with formatting runs split across another;
// rich text and a phonetic guide; the four kinds of RK numbers and a row of
// them; custom date and non-date formats; every kind of formula result, one
// behind a shared formula's definition; rows out of order; blank cells far
// right; an embedded chart whose numbers belong to no cell; a chart sheet;
// the last cell of a sheet (IV65536).
char const writeHandMade[] = R"(
import struct
from xlwt.CompoundDoc import XlsDoc

def rec(i, d=b''):
    return struct.pack('<HH', i, len(d)) + d
def bof(kind):
    return rec(0x0809, struct.pack('<HHHHII', 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))
def ustr(s, count='<H'):
    return struct.pack(count, len(s)) + b'\x01' + s.encode('utf-16-le')
def cell(i, r, c, xf, d):
    return rec(i, struct.pack('<HHH', r, c, xf) + d)

def build(sheets, sst=b'', pre=b''):
    # sheets: (name, type, body); BOUNDSHEET offsets point behind the globals.
    head = bof(5) + pre + rec(0x0042, struct.pack('<H', 1200))
    head += rec(0x041E, struct.pack('<H', 164) + ustr('[h]:mm'))
    head += rec(0x041E, struct.pack('<H', 165) + ustr('"Tag "0'))
    for fmt in (0, 14, 164, 165):
        head += rec(0x00E0, struct.pack('<HH', 0, fmt) + bytes(16))
    bounds = lambda offsets: b''.join(rec(0x0085, struct.pack('<IBB', o, 0, t) + ustr(n, '<B'))
                                     for (n, t, b), o in zip(sheets, offsets))
    size = len(head) + len(bounds([0] * len(sheets))) + len(sst) + len(rec(0x000A))
    offsets = []
    for n, t, b in sheets:
        offsets.append(size)
        size += len(b)
    return head + bounds(offsets) + sst + rec(0x000A) + b''.join(b for n, t, b in sheets)

def save(name, stream):
    XlsDoc().save(os.path.join(folder, name), stream)

def sst_records(total, strings_part1, part2, part3):
    return rec(0x00FC, struct.pack('<II', total, total) + strings_part1) + rec(0x003C, part2) + rec(0x003C, part3)

plain = lambda s: struct.pack('<HB', len(s), 0) + s.encode('latin-1')
rich = struct.pack('<HBH', 15, 0x08, 2) + b'fett und normal' + struct.pack('<HHHH', 0, 1, 5, 0)
phon = struct.pack('<HBI', 2, 0x05, 10) + '\u3075\u308a'.encode('utf-16-le') + bytes(10)
split = struct.pack('<HB', 24, 0) + b'A' * 20
part2 = b'\x01' + '\u00c4\u20ac\u03a9z'.encode('utf-16-le') + struct.pack('<HBH', 5, 0x08, 2) + b'Reich' + struct.pack('<HH', 0, 1)
part3 = struct.pack('<HH', 3, 0) + plain('Ende')
sst = sst_records(6, plain('Kurz') + rich + phon + split, part2, part3)

rk = lambda v: struct.pack('<I', v)
sheet = bof(0x10) + rec(0x0200, struct.pack('<IIHHH', 0, 1, 0, 1, 0))
sheet += b''.join(cell(0x00FD, 0, c, 0, struct.pack('<I', c)) for c in range(6))
mulrk = struct.pack('<HH', 4, 0) + b''.join(struct.pack('<H', 0) + rk((v << 2) | 2) for v in (1, 2, 3)) + struct.pack('<H', 2)
sheet += rec(0x00BD, mulrk)
sheet += cell(0x027E, 1, 0, 0, rk((12345 << 2) | 2)) + cell(0x027E, 1, 1, 0, rk((12345 << 2) | 3))
sheet += cell(0x027E, 1, 2, 0, rk(0x3FF80000)) + cell(0x027E, 1, 3, 0, rk(0x3FF80001))
sheet += cell(0x0203, 1, 4, 1, struct.pack('<d', 45000.25)) + cell(0x0203, 1, 5, 2, struct.pack('<d', 1.5))
sheet += cell(0x0203, 1, 6, 3, struct.pack('<d', 3))
sheet += bof(0x20) + cell(0x0203, 8, 8, 0, struct.pack('<d', 99)) + rec(0x000A)
sheet += cell(0x0205, 2, 0, 0, b'\x01\x00') + cell(0x0205, 2, 1, 0, b'\x07\x01')
special = lambda kind, value: struct.pack('<BBBBHH', kind, 0, value, 0, 0, 0xFFFF) + struct.pack('<HI', 0, 0)
sheet += cell(0x0006, 2, 2, 0, special(0, 0)) + rec(0x04BC, bytes(10)) + rec(0x0207, ustr('Ergebnis \u00fc'))
sheet += cell(0x0006, 2, 3, 0, special(1, 1)) + cell(0x0006, 2, 4, 0, special(2, 0x2A))
sheet += cell(0x0006, 2, 5, 0, special(3, 0)) + cell(0x0006, 2, 6, 1, struct.pack('<dHI', 45000.5, 0, 0))
sheet += cell(0x0201, 3, 0, 0, b'') + rec(0x00BE, struct.pack('<HH', 3, 10) + struct.pack('<HHH', 0, 0, 0) + struct.pack('<H', 12))
sheet += cell(0x0204, 5, 1, 0, ustr('Label \u00df'))
sheet += rec(0x000A)
chart = bof(0x20) + rec(0x000A)
last = bof(0x10) + cell(0x0203, 65535, 255, 0, struct.pack('<d', 7)) + rec(0x000A)
sheets = [('Hand', 0, sheet), ('Diagramm', 2, chart), ('Ecke', 0, last)]
save('handmade.xls', build(sheets, sst))

# The same stream in a container of our own: 110 allocation sectors (the
# last one listed in a DIFAT sector), the stream in the mini stream, both
# chains running backwards through their sectors.
def container(stream):
    nmini = (len(stream) + 63) // 64
    order = list(range(nmini))[::-1]
    mini, minifat = bytearray(64 * nmini), [0xFFFFFFFF] * 128
    for i, m in enumerate(order):
        mini[64 * m:64 * m + 64] = stream[64 * i:64 * i + 64].ljust(64, b'\0')
        minifat[m] = order[i + 1] if i + 1 < nmini else 0xFFFFFFFE
    runs = [113 + k for k in range((len(mini) + 511) // 512)][::-1]
    fat = [0xFFFFFFFD] * 110 + [0xFFFFFFFC, 0xFFFFFFFE, 0xFFFFFFFE] + [0xFFFFFFFF] * (110 * 128 - 113)
    for i, sct in enumerate(runs):
        fat[sct] = runs[i + 1] if i + 1 < len(runs) else 0xFFFFFFFE
    def entry(name, kind, child, start, size):
        n = name.encode('utf-16-le') + b'\0\0'
        return n.ljust(64, b'\0') + struct.pack('<HBBIII', len(n), kind, 1, 0xFFFFFFFF, 0xFFFFFFFF, child) \
            + bytes(36) + struct.pack('<III', start, size, 0)
    sectors = [struct.pack('<128I', *fat[128 * k:128 * k + 128]) for k in range(110)]
    sectors.append(struct.pack('<128I', *([109] + [0xFFFFFFFF] * 126 + [0xFFFFFFFE])))
    sectors.append(entry('Root Entry', 5, 1, runs[0], len(mini)) + entry('Workbook', 2, 0xFFFFFFFF, order[0], len(stream))
                   + bytes(256))
    sectors.append(struct.pack('<128I', *minifat))
    body = {sct: bytes(mini[512 * i:512 * i + 512]).ljust(512, b'\0') for i, sct in enumerate(runs)}
    sectors += [body[113 + k] for k in range(len(runs))]
    header = b'\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1' + bytes(16) + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + bytes(6) \
        + struct.pack('<9I', 0, 110, 111, 0, 4096, 112, 1, 110, 1) + struct.pack('<109I', *range(109))
    return header + b''.join(sectors)
stream = build(sheets, sst)
assert len(stream) < 4096
open(os.path.join(folder, 'handmini.xls'), 'wb').write(container(stream))
# Faults in the records.
save('filepass.xls', build(sheets, sst, rec(0x002F, bytes(54))))
save('longrecord.xls', build([('Hand', 0, bof(0x10) + rec(0x0203, bytes(9000)) + rec(0x000A))]))
save('sstcount.xls', build(sheets, rec(0x00FC, struct.pack('<II', 0xFFFFFFFF, 0xFFFFFFFF)) ))
save('sstshort.xls', build(sheets, rec(0x00FC, struct.pack('<II', 10000000, 10000000) + plain('nur einer'))))
far = build([('Hand', 0, b'')])
at = far.find(struct.pack('<HH', 0x0085, 16))
save('sheetoffset.xls', far[:at + 4] + struct.pack('<I', 0x7FFFFFF0) + far[at + 8:])
save('noeof.xls', build([('A', 0, bof(0x10) + cell(0x0203, 0, 0, 0, struct.pack('<d', 1))), ('B', 0, bof(0x10) + rec(0x000A))]))
save('column.xls', build([('Hand', 0, bof(0x10) + cell(0x0203, 0, 256, 0, struct.pack('<d', 1)) + rec(0x000A))]))
save('sstindex.xls', build([('Hand', 0, bof(0x10) + cell(0x00FD, 0, 0, 0, struct.pack('<I', 99)) + rec(0x000A))], sst))
)";

// Reads the hand-made stream from xlwt's container and from the one built by hand. The second
// holds the stream in the mini stream behind a DIFAT sector, with both chains running backwards.
// Both must give the same rows.
TEST(XlsHandMade, RecordsNoWriterHereProducesRead)
{
    PeerFolder folder;
    if (!folder.Usable() || !RunPython(folder, "handmade", writeHandMade))
        PEER_UNAVAILABLE();
    CQoXlsReader reader;
    reader.Open(folder.Path("handmade.xls").c_str());
    // The stream lists three sheets, but the chart sheet "Diagramm" is not counted. That makes
    // "Ecke" index 1, and FindSheet finds it from "ECKE$" with a trailing '$' and other case.
    ASSERT_EQ(2, reader.SheetCount());
    EXPECT_EQ("Hand", reader.SheetName(0).Str());
    EXPECT_EQ(1, reader.FindSheet("ECKE$"));

    std::vector<Expected> const cells = {
        {1, 1, Cell::typeText, 0, "Kurz"},
        {1, 2, Cell::typeText, 0, "fett und normal"},
        {1, 3, Cell::typeText, 0, "??"},
        {1, 4, Cell::typeText, 0, "AAAAAAAAAAAAAAAAAAAA\xC4\x80?z"},
        {1, 5, Cell::typeText, 0, "Reich"},
        {1, 6, Cell::typeText, 0, "Ende"},
        {2, 1, Cell::typeNumber, 12345, ""},
        {2, 2, Cell::typeNumber, 123.45, ""},
        {2, 3, Cell::typeNumber, 1.5, ""},
        {2, 4, Cell::typeNumber, 0.015, ""},
        {2, 5, Cell::typeDate, 45000.25, ""}, // built-in date format 14
        {2, 6, Cell::typeDate, 1.5, ""},      // [h]:mm, elapsed time
        {2, 7, Cell::typeNumber, 3, ""},      // "Tag "0: the letters are quoted
        {3, 1, Cell::typeBoolean, 1, ""},
        {3, 2, Cell::typeError, 0, "#DIV/0!"},
        {3, 3, Cell::typeText, 0, "Ergebnis \xFC"},
        {3, 4, Cell::typeBoolean, 1, ""},
        {3, 5, Cell::typeError, 0, "#N/A"},
        {3, 6, Cell::typeText, 0, ""},
        {3, 7, Cell::typeDate, 45000.5, ""},
        {5, 1, Cell::typeNumber, 1, ""},
        {5, 2, Cell::typeNumber, 2, ""},
        {5, 3, Cell::typeNumber, 3, ""},
        {6, 2, Cell::typeText, 0, "Label \xDF"},
    };
    // The expected size of 7 by 6 also shows that the 99 in the embedded chart, at row 9 column 9,
    // and the blank cells in columns 11 to 13 of row 4 take no place in the sheet. It also shows
    // that the row written after row 2 is put back in its place.
    std::vector<std::vector<Cell>> const rows = ExpectCells(reader, 0, 7, 6, cells);
    // ExpectCells returns the rows even after a failed size check, so this stops the test before
    // rows is indexed.
    ASSERT_EQ(6u, rows.size());
    std::vector<Cell> row;

    // The same stream from the mini stream of a container with a DIFAT sector.
    CQoXlsReader mini;
    mini.Open(folder.Path("handmini.xls").c_str());
    mini.OpenSheet(0);
    // Each cell of the mini-stream copy must match the xlwt container's cell in kind, number and
    // text.
    for (auto const &expected : rows) {
        ASSERT_TRUE(mini.NextRow(row));
        for (std::size_t c = 0; c < row.size(); ++c)
            EXPECT_TRUE(row[c].type == expected[c].type && row[c].number == expected[c].number &&
                        row[c].text == expected[c].text)
                << c;
    }

    // "Ecke" holds a single cell, at 0-based row 65535 and column 255. The first row and column
    // numbers are 1-based, so they read 65536 and 256 (IV65536), and the sheet has exactly one
    // row.
    reader.OpenSheet(1);
    EXPECT_EQ(65536, reader.FirstRowNumber());
    EXPECT_EQ(256, reader.FirstColumnNumber());
    ASSERT_TRUE(reader.NextRow(row));
    EXPECT_EQ(7, row.at(0).number);
    EXPECT_FALSE(reader.NextRow(row));
}

// Damaged containers made from a good xlwt file by changing a few bytes.
char const writeFaults[] = R"(
import struct, xlwt, openpyxl
wb = xlwt.Workbook()
ws = wb.add_sheet('Tabelle1')
for r in range(400):
    ws.write(r, 0, 'Zeile %d' % r)
    ws.write(r, 1, r * 1.5)
good = os.path.join(folder, 'good.xls')
wb.save(good)
data = open(good, 'rb').read()
def save(name, raw):
    open(os.path.join(folder, name), 'wb').write(bytes(raw))
save('truncated.xls', data[:len(data) // 2])
save('short.xls', data[:300])

u32 = lambda raw, at: struct.unpack('<I', raw[at:at + 4])[0]
def put(raw, at, value):
    raw[at:at + 4] = struct.pack('<I', value)
def sector(n):
    return 512 * (n + 1)
fat = sector(u32(data, 76))
directory = sector(u32(data, 48))
workbook = directory + 128   # xlwt writes the root entry, then the workbook's

raw = bytearray(data); put(raw, fat + 4 * u32(data, workbook + 116), u32(data, workbook + 116)); save('loop.xls', raw)
raw = bytearray(data); put(raw, fat + 4 * u32(data, workbook + 116), 0x7FFFFFF0); save('outside.xls', raw)
raw = bytearray(data); put(raw, 44, 0x7FFFFFFF); save('fatcount.xls', raw)
raw = bytearray(data); put(raw, 76, 0x7FFFFFF0); save('fatsector.xls', raw)
raw = bytearray(data); put(raw, workbook + 120, 0xFFFFFFF0); save('streamsize.xls', raw)
raw = bytearray(data); put(raw, directory + 76, 0); save('dirloop.xls', raw)
raw = bytearray(data); put(raw, 48, 0xFFFFFFFE); save('nodirectory.xls', raw)
def rename(name, target):
    raw = bytearray(data)
    raw[workbook:workbook + 64] = (target.encode('utf-16-le') + b'\0\0').ljust(64, b'\0')
    raw[workbook + 64:workbook + 66] = struct.pack('<H', 2 * len(target) + 2)
    save(name, raw)
rename('word.doc', 'WordDocument')
rename('protected.xlsx', 'EncryptedPackage')
rename('other.xls', 'Contents')
save('biff4.xls', struct.pack('<HHHH', 0x0409, 6, 0x0004, 0x0010) + bytes(2) + struct.pack('<HH', 0x000A, 0))
wb2 = openpyxl.Workbook()
wb2.active['A1'] = 'neu'
wb2.save(os.path.join(folder, 'new.xlsx'))
import shutil
shutil.copy(os.path.join(folder, 'new.xlsx'), os.path.join(folder, 'new.xls'))
)";

TEST(XlsFaults, DamagedHostileAndForeignFilesRaiseAClearError)
{
    PeerFolder folder;
    if (!folder.Usable() || !RunPython(folder, "faults", writeFaults) || !RunPython(folder, "handmade", writeHandMade))
        PEER_UNAVAILABLE();
    // A semicolon-separated text file with an .xls name.
    WriteBytes(folder.Path("text.xls"), "Name;Betrag\nM\xFCller;12\n");

    // The cases marked true must fail in Open. The four marked false pass Open and only fail while
    // the first sheet is read: a record of 9000 bytes, a sheet with no EOF, a cell in column 257
    // and a shared-string index of 99 into six strings. In loop.xls the workbook's first sector
    // points to itself. In dirloop.xls the root entry names itself as its child. sstcount.xls
    // declares 0xFFFFFFFF strings, and sstshort.xls declares 10000000 strings but holds one.
    ExpectFaults<CQoXlsReader>(folder, {
                                           {"missing.xls", true, "nicht gefunden"},
                                           {"text.xls", true, "keine Excel-Arbeitsmappe (.xls)"},
                                           {"new.xls", true, "ZIP-Archiv"},
                                           {"biff4.xls", true, "Excel 2.x bis 4.0"},
                                           {"word.doc", true, "Word-Dokument"},
                                           {"other.xls", true, "OLE-Verbunddatei, aber keine Excel-Arbeitsmappe"},
                                           {"protected.xlsx", true, "Kennwortschutz in Excel entfernen"},
                                           {"filepass.xls", true, "Kennwortschutz in Excel entfernen"},
                                           {"truncated.xls", true,
                                            "au\xDF"
                                            "erhalb der Datei"},
                                           {"short.xls", true, "abgeschnitten"},
                                           {"loop.xls", true, "im Kreis"},
                                           {"outside.xls", true,
                                            "au\xDF"
                                            "erhalb der Datei"},
                                           {"fatcount.xls", true,
                                            "gr\xF6\xDF"
                                            "er als die Datei"},
                                           {"fatsector.xls", true,
                                            "au\xDF"
                                            "erhalb der Datei"},
                                           {"streamsize.xls", true,
                                            "gr\xF6\xDF"
                                            "er als 1 GB"},
                                           {"dirloop.xls", true, "doppelten Eintrag"},
                                           {"nodirectory.xls", true, "Verzeichnis fehlt"},
                                           {"sstcount.xls", true, "mehr als 16777216"},
                                           {"sstshort.xls", true,
                                            "\xFC"
                                            "ber das Ende"},
                                           {"sheetoffset.xls", true,
                                            "au\xDF"
                                            "erhalb der Arbeitsmappe"},
                                           {"longrecord.xls", false, "l\xE4nger als 8224"},
                                           {"noeof.xls", false, "ohne EOF"},
                                           {"column.xls", false, "hinter Spalte IV in Zeile 1"},
                                           {"sstindex.xls", false, "Zelle A1: Verweis auf einen nicht vorhandenen"},
                                       });

    // The right reader for each kind of file, whatever its name says.
    struct {
        char const *file;
        bool xls;
    } const kinds[] = {{"good.xls", true},  {"new.xls", false},  {"protected.xlsx", true},
                       {"biff4.xls", true}, {"text.xls", false}, {"missing.xls", false}};
    // ForFile must choose by content, not by name. The OLE files protected.xlsx and biff4.xls get
    // the .xls reader, while the ZIP new.xls, the text file and the missing file get the .xlsx
    // reader. Checking both casts makes sure exactly one of the two readers is chosen.
    for (auto const &k : kinds) {
        SCOPED_TRACE(k.file);
        std::unique_ptr<CQoWorkbookReader> reader = CQoWorkbookReader::ForFile(folder.Path(k.file).c_str());
        EXPECT_EQ(k.xls, dynamic_cast<CQoXlsReader *>(reader.get()) != nullptr);
        EXPECT_EQ(!k.xls, dynamic_cast<CQoXlsxReader *>(reader.get()) != nullptr);
    }
    // The ZIP named .xls opens through the chosen reader and yields its A1 cell.
    std::unique_ptr<CQoWorkbookReader> book = CQoWorkbookReader::ForFile(folder.Path("new.xls").c_str());
    book->Open(folder.Path("new.xls").c_str());
    book->OpenSheet(0);
    std::vector<Cell> row;
    ASSERT_TRUE(book->NextRow(row));
    EXPECT_EQ("neu", row.at(0).text.Str());
    // The file from which the damaged copies are made reads all 400 rows. The errors above
    // therefore come from the changed bytes alone.
    CQoXlsReader good;
    good.Open(folder.Path("good.xls").c_str());
    good.OpenSheet(0);
    EXPECT_EQ(400, good.RowCount());
}

} // namespace
