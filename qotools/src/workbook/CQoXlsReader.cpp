/*
 * Reads Excel 97-2003 (BIFF8) and Excel 5.0/95 (BIFF5) workbooks from the workbook stream of a
 * compound file and returns each sheet row by row as cells whose text is Windows-1252. Open checks
 * the file's head, opens the container and has LoadGlobals collect the sheets, shared strings,
 * code page, date mode and which cell formats are dates. OpenSheet makes one pass with Decode to
 * find the sheet's range and, when rows appear out of order, builds a row-sorted index of cell
 * records. NextRow then peeks and consumes records through PeekCell and Consume and decodes those
 * of the current row; Continued reads data that CONTINUE records split.
 */
#include "CQoXlsReader.h"

#include "CQoException.h"
#include "CQoFile.h"
#include "QoCompoundFile.h"
#include "QoNumberFormat.h"
#include "QoWorkbookShared.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace {

// Excel 97-2003's limits of a sheet.
constexpr int maxColumn = 256;
// Excel never writes a record longer than this (BIFF8); longer is damage.
constexpr std::uint32_t maxRecord = 8224;
// As in the .xlsx reader: far more than Excel writes, few enough that a
// crafted count cannot make the tables outgrow the file.
constexpr std::size_t maxSharedStrings = 1u << 24;
// Cap on the number of XF records in the globals; one more makes the workbook count as damaged.
constexpr std::size_t maxStyles = 1u << 16;
// Embedded charts nest a substream in a sheet; nothing nests deeper.
constexpr int maxDepth = 16;
// Added to a date serial of a 1904-system workbook so that dates arrive in the 1900 system's
// numbering; see the number lambda in Decode.
constexpr double days1904 = 1462;

// The BIFF record identifiers the reader names; any record not handled by a switch below is passed
// over.
enum : std::uint16_t {
    recFormula = 0x0006,
    recEof = 0x000A,
    recDateMode = 0x0022,
    recFilePass = 0x002F,
    recContinue = 0x003C,
    recCodePage = 0x0042,
    recBoundSheet = 0x0085,
    recMulRk = 0x00BD,
    recMulBlank = 0x00BE,
    recRString = 0x00D6,
    recXf = 0x00E0,
    recSst = 0x00FC,
    recLabelSst = 0x00FD,
    recBlank = 0x0201,
    recNumber = 0x0203,
    recLabel = 0x0204,
    recBoolErr = 0x0205,
    recString = 0x0207,
    recArray = 0x0221,
    recTable = 0x0236,
    recRk = 0x027E,
    recFormat = 0x041E,
    recShrFmla = 0x04BC,
    recBof = 0x0809
};

char const passwordText[] = "Die Arbeitsmappe ist mit einem Kennwort gesch\xFCtzt und kann nicht gelesen werden. "
                            "Bitte den Kennwortschutz in Excel entfernen und die Datei erneut speichern";

using qowb::U16;
using qowb::U32;

// BLANK and MULBLANK are left out, so PeekCell passes over empty formatted cells: they neither
// widen the sheet's range nor reach a row.
bool IsCellRecord(std::uint16_t id)
{
    switch (id) {
    case recNumber:
    case recRk:
    case recMulRk:
    case recLabelSst:
    case recLabel:
    case recRString:
    case recBoolErr:
    case recFormula:
        return true;
    default:
        return false;
    }
}

// A UTF-16 code unit in Windows-1252; '?' for what it lacks.
char AnsiOf(unsigned u)
{
    // Below 0x80 and from 0xA0 to 0xFF the code unit is the byte itself; only the listed units get
    // a byte in 0x80–0x9F, and every other unit, 0x80–0x9F themselves included, becomes '?'.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    switch (u) {
    case 0x20AC:
        return '\x80';
    case 0x201A:
        return '\x82';
    case 0x0192:
        return '\x83';
    case 0x201E:
        return '\x84';
    case 0x2026:
        return '\x85';
    case 0x2020:
        return '\x86';
    case 0x2021:
        return '\x87';
    case 0x02C6:
        return '\x88';
    case 0x2030:
        return '\x89';
    case 0x0160:
        return '\x8A';
    case 0x2039:
        return '\x8B';
    case 0x0152:
        return '\x8C';
    case 0x017D:
        return '\x8E';
    case 0x2018:
        return '\x91';
    case 0x2019:
        return '\x92';
    case 0x201C:
        return '\x93';
    case 0x201D:
        return '\x94';
    case 0x2022:
        return '\x95';
    case 0x2013:
        return '\x96';
    case 0x2014:
        return '\x97';
    case 0x02DC:
        return '\x98';
    case 0x2122:
        return '\x99';
    case 0x0161:
        return '\x9A';
    case 0x203A:
        return '\x9B';
    case 0x0153:
        return '\x9C';
    case 0x017E:
        return '\x9E';
    case 0x0178:
        return '\x9F';
    default:
        return '?';
    }
}

// An RK value: a double cut to its high 30 bits or a 30-bit integer,
// either of them possibly times 100.
double RkValue(std::uint32_t rk)
{
    double value;
    // Bit 1 chooses the integer form and bit 0 the division by 100. Example: rk 0x193 is 403; bit
    // 1 is set, so 400 / 4 gives 100, and bit 0 is set, so the result is 1.0. The division follows
    // the signed cast, so negative values keep their sign, and it is exact because the low two
    // bits were cleared.
    if (rk & 2) {
        value = double(std::int32_t(rk & ~3u) / 4);
    } else {
        // The 30 bits become the top of the double's 64 bits; its low 34 bits are zero.
        std::uint64_t bits = std::uint64_t(rk & ~3u) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 1 ? value / 100 : value;
}

// Text of a BIFF error code; nullptr for an unknown code, which the callers in Decode raise as
// damage.
char const *ErrorText(unsigned code)
{
    switch (code) {
    case 0x00:
        return "#NULL!";
    case 0x07:
        return "#DIV/0!";
    case 0x0F:
        return "#VALUE!";
    case 0x17:
        return "#REF!";
    case 0x1D:
        return "#NAME?";
    case 0x24:
        return "#NUM!";
    case 0x2A:
        return "#N/A";
    default:
        return nullptr;
    }
}

using qowb::ColumnName;

// A worksheet named by a BOUNDSHEET record; offset is where its BOF record starts in the workbook
// stream.
struct XlsSheet {
    std::string name; // Windows-1252
    std::uint32_t offset = 0;
};
} // namespace

struct CQoXlsReader::Impl : qowb::ReaderState<XlsSheet> {
    using Sheet = XlsSheet;
    // A record header as RecordAt read it: data is the stream offset just past the four header
    // bytes, so Next is the offset of the following record.
    struct Rec {
        std::uint16_t id = 0;
        std::uint32_t length = 0;
        std::uint32_t data = 0; // offset of the data in the stream
        std::uint32_t Next() const { return data + length; }
    };
    class Continued;

    bool biff8 = true;
    unsigned codePage = 1252;
    QoCompoundFile container;             // open while the workbook is: the stream may lie in its mapping
    std::string streamCopy;               // the stream when its sectors are scattered
    std::string_view stream;              // the workbook stream, at most QoCompoundFile::maxStreamSize
    std::string sharedText;               // Windows-1252, one after the other
    std::vector<std::uint32_t> sharedEnd; // end of each shared string in sharedText
    // One entry per XF record in file order, nonzero when that XF's number format is a date; a
    // cell's XF index selects it, and an index beyond the end counts as not a date.
    std::vector<char> xfIsDate;

    // The open sheet (beside the state's).
    std::uint32_t sheetStart = 0;
    // Reading position: walking the records, or, for a sheet whose rows are
    // out of order, the cell records sorted by row.
    bool walk = true;
    // cursor, depth and ended drive the record walk: depth counts the embedded substreams (BOF to
    // EOF) entered, and ended is set at the sheet's own EOF.
    std::uint32_t cursor = 0;
    int depth = 0;
    bool ended = false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> index; // (row, record offset)
    // Next entry of index to hand out while walk is false.
    std::size_t indexAt = 0;
    std::string text; // scratch for a cell's text

    unsigned char const *At(std::uint32_t offset) const
    {
        return reinterpret_cast<unsigned char const *>(stream.data()) + offset;
    }
    // While a sheet is open, errors name the sheet through SheetWhere, otherwise the file's path;
    // inSheet false forces the path even with a sheet open.
    [[noreturn]] void Fail(std::string const &what, bool inSheet) const
    {
        qowb::ThrowDamaged(what, inSheet && sheet >= 0 ? SheetWhere() : path);
    }
    // The row is read back from the cell record's first word, which is 0-based, hence + 1; column
    // comes in already 1-based.
    [[noreturn]] void FailCell(Rec const &r, int column, std::string const &what) const
    {
        Fail("Zelle " + ColumnName(column) + std::to_string(U16(At(r.data)) + 1) + ": " + what, true);
    }

    Rec RecordAt(std::uint32_t pos, bool inSheet) const;
    void Need(Rec const &r, std::uint32_t bytes, bool inSheet) const
    {
        if (r.length < bytes)
            Fail("ein Satz ist zu kurz", inSheet);
    }
    void AppendCodePage(unsigned char const *p, std::size_t n, std::string &out) const;

    void LoadGlobals();
    void LoadSharedStrings(Rec const &r);
    // Reads a sheet from its start, with the given sink for each cell.
    bool PeekCell(Rec &r);
    void Consume(Rec const &r);
    void Restart();
    template <typename Sink> void Decode(Rec const &r, Sink &&put);
    void FormulaText(Rec const &formula, std::string &out);
};

// A record's data with the CONTINUE records after it, read as one sequence.
// Characters of a text split by a CONTINUE start again with their own flag
// byte (compressed or UTF-16); everything else runs on.
class CQoXlsReader::Impl::Continued
{
public:
    // Starts skip bytes into r's data, and a skip past r's end is damage. Reading then runs past
    // r's end into the CONTINUE records that follow it in the stream.
    Continued(Impl const &m, Rec const &r, std::uint32_t skip, bool inSheet)
        : m_(m), pos_(r.data + skip), end_(r.Next()), inSheet_(inSheet)
    {
        if (skip > r.length)
            m_.Fail("ein Satz ist zu kurz", inSheet_);
    }

    // A loop, because a CONTINUE record may be empty and the next one must be reached.
    unsigned Byte()
    {
        while (pos_ == end_)
            Advance();
        return *m_.At(pos_++);
    }
    // Little-endian; the low byte goes into its own variable first so that the two reads happen in
    // order, even across a CONTINUE boundary.
    unsigned Word()
    {
        unsigned low = Byte();
        return low | Byte() << 8;
    }
    std::uint32_t Long()
    {
        std::uint32_t low = Word();
        return low | std::uint32_t(Word()) << 16;
    }
    // Skips raw bytes across CONTINUE records without reading flag bytes, since formatting runs
    // and phonetic data carry none.
    void Skip(std::uint64_t count)
    {
        while (count > 0) {
            while (pos_ == end_)
                Advance();
            std::uint32_t step = std::uint32_t(std::min<std::uint64_t>(count, end_ - pos_));
            pos_ += step;
            count -= step;
        }
    }
    // `count` characters, one or two bytes each as `wide` says, appended in Windows-1252.
    void Chars(std::uint32_t count, bool wide, std::string &out)
    {
        while (count > 0) {
            if (pos_ == end_) {
                Advance();
                // An empty CONTINUE holds no flag: the next one does.
                if (pos_ != end_)
                    wide = (*m_.At(pos_++) & 1) != 0;
                continue;
            }
            // take is the number of whole characters this piece holds, capped by count. Example:
            // with 5 wide characters wanted and 7 bytes left, take is 3; the other 2 follow in the
            // next CONTINUE after its flag byte.
            std::uint32_t width = wide ? 2 : 1;
            std::uint32_t take = std::min(count, (end_ - pos_) / width);
            // With pos_ short of end_, a zero take arises only when a single byte is left in wide
            // mode.
            if (take == 0)
                m_.Fail("ein Text endet mitten in einem Zeichen", inSheet_);
            unsigned char const *p = m_.At(pos_);
            std::size_t at = out.size();
            out.resize(at + take);
            char *to = &out[at];
            if (!wide) {
                // Compressed characters are UTF-16 units with a zero high byte, so 0x80–0x9F are
                // control characters there, not the Windows-1252 characters of those bytes, and
                // they become '?'.
                for (std::uint32_t i = 0; i < take; ++i)
                    to[i] = p[i] >= 0x80 && p[i] < 0xA0 ? '?' : char(p[i]);
            } else {
                // n counts the characters written, fewer than take when low surrogates are
                // dropped; the high surrogate of a pair has already given the pair's single '?'.
                std::uint32_t n = 0;
                for (std::uint32_t i = 0; i < take; ++i) {
                    unsigned u = U16(p + 2 * i);
                    // A surrogate pair is one character that Windows-1252 lacks.
                    if (u >= 0xDC00 && u <= 0xDFFF && i > 0 && U16(p + 2 * i - 2) >= 0xD800 &&
                        U16(p + 2 * i - 2) <= 0xDBFF)
                        continue;
                    to[n++] = AnsiOf(u);
                }
                out.resize(at + n);
            }
            pos_ += take * width;
            count -= take;
        }
    }

private:
    // Moves on to the CONTINUE record at end_; the stream's end or any other record there means
    // the data overruns its record.
    void Advance()
    {
        if (end_ >= m_.stream.size())
            m_.Fail("ein Text reicht \xFC"
                    "ber das Ende der Arbeitsmappe",
                    inSheet_);
        Rec next = m_.RecordAt(end_, inSheet_);
        if (next.id != recContinue)
            m_.Fail("ein Text reicht \xFC"
                    "ber das Ende seines Satzes",
                    inSheet_);
        pos_ = next.data;
        end_ = next.Next();
    }

    Impl const &m_;
    std::uint32_t pos_, end_;
    bool inSheet_;
};

CQoXlsReader::Impl::Rec CQoXlsReader::Impl::RecordAt(std::uint32_t pos, bool inSheet) const
{
    // Sums are taken in 64 bits so that an offset near the 32-bit limit cannot wrap past the
    // check.
    if (std::uint64_t(pos) + 4 > stream.size())
        Fail("ein Satz ist abgeschnitten", inSheet);
    Rec r;
    r.id = U16(At(pos));
    r.length = U16(At(pos + 2));
    r.data = pos + 4;
    if (r.length > maxRecord)
        Fail("ein Satz ist l\xE4nger als 8224 Bytes", inSheet);
    if (std::uint64_t(r.data) + r.length > stream.size())
        Fail("ein Satz ist abgeschnitten", inSheet);
    return r;
}

// 8-bit text of Excel 5.0/95 in the workbook's code page.
void CQoXlsReader::Impl::AppendCodePage(unsigned char const *p, std::size_t n, std::string &out) const
{
    // The raw bytes are appended first and then rewritten in place from at onward.
    std::size_t at = out.size();
    out.append(reinterpret_cast<char const *>(p), n);
    if (codePage == 1252 || codePage == 0x8001) // 0x8001: Windows-1252 as Excel 2.x-4.0 marked it
        return;
    if (codePage == 850) {
        CQoFile::ConvertToAnsi(CQoFile::ascii, &out[at], n);
        return;
    }
    // Any other code page keeps only ASCII; 28591 also keeps 0xA0–0xFF, which Windows-1252 shares,
    // and every other high byte becomes '?'.
    bool latin1 = codePage == 28591;
    for (std::size_t i = at; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 0x80 && !(latin1 && c >= 0xA0))
            out[i] = '?';
    }
}

void CQoXlsReader::Impl::LoadSharedStrings(Rec const &r)
{
    Need(r, 8, false);
    // The count read is the 32-bit value at offset 4 of the SST record; the strings begin at
    // offset 8.
    std::uint32_t count = U32(At(r.data + 4));
    if (count > maxSharedStrings)
        Fail("mehr als 16777216 gemeinsame Texte", false);
    // Each string takes at least three bytes: the count is believed only that far.
    sharedEnd.reserve(std::min<std::size_t>(count, stream.size() / 3));
    Continued c(*this, r, 8, false);
    // Each string: a 16-bit character count, a flag byte, then the run count and phonetic size
    // when flag bits 3 and 2 say so, the characters, and finally the runs (4 bytes each) and
    // phonetic bytes. sharedEnd receives the end offset, so string i spans sharedEnd[i-1] to
    // sharedEnd[i].
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t chars = c.Word();
        unsigned flags = c.Byte();
        std::uint32_t runs = flags & 0x08 ? c.Word() : 0;
        std::uint32_t phonetic = flags & 0x04 ? c.Long() : 0;
        c.Chars(chars, flags & 1, sharedText);
        // Formatting runs and East Asian phonetic guides are not part of the value.
        c.Skip(std::uint64_t(runs) * 4 + phonetic);
        sharedEnd.push_back(std::uint32_t(sharedText.size()));
    }
}

void CQoXlsReader::Impl::LoadGlobals()
{
    if (stream.empty())
        Fail("der Datenstrom der Arbeitsmappe ist leer", false);
    Rec bof = RecordAt(0, false);
    // A first record that is not the BIFF5/8 BOF but has the low byte 0x09 of an older BOF gets
    // the message about the Excel 2.x–4.0 format rather than the generic damage message.
    if (bof.id != recBof) {
        if ((bof.id & 0xFF) == 0x09 && bof.id <= 0x0409)
            CQoException::Throw("Die Arbeitsmappe ist im Format von Excel 2.x bis 4.0 gespeichert; dieses Format wird "
                                "nicht unterst\xFCtzt. Bitte in Excel als Arbeitsmappe (.xls oder .xlsx) speichern",
                                path.c_str());
        Fail("die Arbeitsmappe beginnt nicht mit einem BOF-Satz", false);
    }
    Need(bof, 4, false);
    unsigned version = U16(At(bof.data)), kind = U16(At(bof.data + 2));
    // 0x0600 marks BIFF8 and 0x0500 BIFF5; biff8 decides how every later text is read. kind 0x0005
    // is the globals substream, the same value PeekCell rejects inside a sheet.
    if (version != 0x0600 && version != 0x0500)
        Fail("unbekannte Excel-Version", false);
    if (kind != 0x0005)
        Fail("der Arbeitsmappe fehlen ihre allgemeinen Angaben", false);
    biff8 = version == 0x0600;

    std::unordered_map<unsigned, bool> customDate;
    std::vector<std::uint16_t> xfFormats;
    std::string name;
    // The loop stops at the globals' EOF; the sheets' substreams after it are reached only through
    // the BOUNDSHEET offsets.
    for (std::uint32_t pos = bof.Next(); pos < stream.size();) {
        Rec r = RecordAt(pos, false);
        pos = r.Next();
        if (r.id == recEof)
            break;
        switch (r.id) {
        case recFilePass:
            // The records after it are encrypted.
            CQoException::Throw(passwordText, path.c_str());
        case recCodePage:
            Need(r, 2, false);
            // The code page matters only for BIFF5 text, which AppendCodePage converts; BIFF8 text
            // never passes through it.
            codePage = U16(At(r.data));
            break;
        case recDateMode:
            Need(r, 2, false);
            date1904 = U16(At(r.data)) != 0;
            break;
        case recBoundSheet: {
            // Layout: the 32-bit stream offset of the sheet's BOF, the sheet type at byte 5 (0 for
            // a worksheet), then the name from byte 6: BIFF8 gives a character count and a flag
            // byte, BIFF5 a length byte with code-page bytes from byte 7.
            Need(r, biff8 ? 8 : 7, false);
            std::uint32_t offset = U32(At(r.data));
            // Chart sheets, macro sheets and modules hold no table.
            if (At(r.data)[5] != 0)
                break;
            name.clear();
            if (biff8) {
                Continued c(*this, r, 6, false);
                unsigned chars = c.Byte();
                unsigned flags = c.Byte();
                c.Chars(chars, flags & 1, name);
            } else {
                unsigned length = At(r.data)[6];
                Need(r, 7 + length, false);
                AppendCodePage(At(r.data + 7), length, name);
            }
            if (offset >= stream.size())
                Fail("das Tabellenblatt \"" + name +
                         "\" liegt au\xDF"
                         "erhalb der Arbeitsmappe",
                     false);
            sheets.push_back(Sheet{name, offset});
            break;
        }
        case recSst:
            // An SST record is loaded only while no shared string has been read; BIFF5 cells carry
            // their text in LABEL records instead.
            if (biff8 && sharedEnd.empty())
                LoadSharedStrings(r);
            break;
        // A FORMAT record maps a format id to its format code; IsDateFormat judges the code, and a
        // later record with the same id replaces that judgment.
        case recFormat: {
            Need(r, biff8 ? 5 : 3, false);
            unsigned id = U16(At(r.data));
            name.clear();
            if (biff8) {
                Continued c(*this, r, 2, false);
                std::uint32_t chars = c.Word();
                unsigned flags = c.Byte();
                c.Chars(chars, flags & 1, name);
            } else {
                unsigned length = At(r.data)[2];
                Need(r, 3 + length, false);
                AppendCodePage(At(r.data + 3), length, name);
            }
            customDate[id] = qonumberformat::IsDateFormat(name);
            break;
        }
        case recXf:
            // XF records are stored in order, so a record's position in xfFormats is the XF index
            // that cells refer to; its format id sits at offset 2.
            Need(r, 4, false);
            if (xfFormats.size() >= maxStyles)
                Fail("mehr als 65536 Zellformate", false);
            xfFormats.push_back(U16(At(r.data + 2)));
            break;
        default:
            break;
        }
    }
    // Resolved only after all records are read, so the order of the FORMAT and XF records does not
    // matter; an id without a FORMAT record falls back to the built-in judgment.
    xfIsDate.reserve(xfFormats.size());
    for (unsigned id : xfFormats) {
        auto found = customDate.find(id);
        xfIsDate.push_back(found != customDate.end() ? found->second : qonumberformat::IsBuiltinDateFormat(long(id)));
    }
}

// The text of a formula's string result, in the STRING record after it.
void CQoXlsReader::Impl::FormulaText(Rec const &formula, std::string &out)
{
    // This walk starts right after the FORMULA record and leaves the sheet's cursor alone;
    // PeekCell later passes the STRING record, since it is not a cell record.
    std::uint32_t pos = formula.Next();
    for (;;) {
        if (pos >= stream.size())
            FailCell(formula, U16(At(formula.data + 2)) + 1, "der Text des Formelergebnisses fehlt");
        Rec r = RecordAt(pos, true);
        if (r.id == recString) {
            out.clear();
            // BIFF8 gives a 16-bit character count and a flag byte; BIFF5 gives a 16-bit length
            // followed by code-page bytes.
            if (biff8) {
                Continued c(*this, r, 0, true);
                std::uint32_t chars = c.Word();
                unsigned flags = c.Byte();
                c.Chars(chars, flags & 1, out);
            } else {
                Need(r, 2, true);
                std::uint32_t length = U16(At(r.data));
                Need(r, 2 + length, true);
                AppendCodePage(At(r.data + 2), length, out);
            }
            return;
        }
        // A shared or array formula's definition may stand between them.
        if (r.id != recShrFmla && r.id != recArray && r.id != recTable)
            FailCell(formula, U16(At(formula.data + 2)) + 1, "der Text des Formelergebnisses fehlt");
        pos = r.Next();
    }
}

// Calls put(row, column, type, number, text, length) for each value of a
// cell record; row and column 1-based.
template <typename Sink> void CQoXlsReader::Impl::Decode(Rec const &r, Sink &&put)
{
    // Every cell record begins with 0-based row and column words; the XF index, where there is
    // one, sits at offset 4.
    Need(r, 6, true);
    unsigned char const *d = At(r.data);
    long row = long(U16(d)) + 1;
    int column = int(U16(d + 2)) + 1;
    auto checkColumn = [&](int c) {
        if (c > maxColumn)
            Fail("Zelle hinter Spalte IV in Zeile " + std::to_string(row), true);
    };
    // Non-finite values are damage. Date cells of a 1904-system workbook move into the 1900
    // system: a 1904 serial of 0 becomes 1462.
    auto number = [&](int c, unsigned xf, double value) {
        if (!std::isfinite(value))
            FailCell(r, c, "keine g\xFCltige Zahl");
        bool isDate = xf < xfIsDate.size() && xfIsDate[xf];
        if (isDate && date1904) {
            value += days1904;
            // The 1900 system counts a 29 February 1900 that the 1904 system does not.
            if (value < 61)
                value -= 1;
        }
        put(row, c, isDate ? Cell::typeDate : Cell::typeNumber, value, nullptr, 0);
    };
    checkColumn(column);
    switch (r.id) {
    case recNumber: {
        Need(r, 14, true);
        double value;
        std::memcpy(&value, d + 6, sizeof value);
        number(column, U16(d + 4), value);
        break;
    }
    case recRk:
        Need(r, 10, true);
        number(column, U16(d + 4), RkValue(U32(d + 6)));
        break;
    case recMulRk: {
        // MULRK: row and first column, 6 bytes per cell (XF and RK), and the last column in the
        // final two bytes. Example: length 18 gives (18 − 6) / 6 = 2 cells, so the last column
        // word must be the first column + 1, both 0-based.
        if (r.length < 12 || (r.length - 6) % 6 != 0)
            FailCell(r, column, "ung\xFCltige L\xE4nge einer Zahlenreihe");
        int count = int((r.length - 6) / 6);
        if (int(U16(d + r.length - 2)) + 1 != column + count - 1)
            FailCell(r, column, "die Zahlenreihe endet nicht in ihrer letzten Spalte");
        checkColumn(column + count - 1);
        for (int i = 0; i < count; ++i)
            number(column + i, U16(d + 4 + 6 * i), RkValue(U32(d + 6 + 6 * i)));
        break;
    }
    case recLabelSst: {
        Need(r, 10, true);
        // sharedEnd holds running end offsets. Example: the strings "ab" and "c" give {2, 3}, and
        // index 1 yields begin 2 and length 1.
        std::uint32_t at = U32(d + 6);
        if (at >= sharedEnd.size())
            FailCell(r, column, "Verweis auf einen nicht vorhandenen gemeinsamen Text");
        std::uint32_t begin = at == 0 ? 0 : sharedEnd[at - 1];
        put(row, column, Cell::typeText, 0, sharedText.data() + begin, sharedEnd[at] - begin);
        break;
    }
    case recLabel:
    case recRString:
        text.clear();
        // put receives a pointer into the scratch member text, which the next text cell
        // overwrites.
        if (biff8) {
            Continued c(*this, r, 6, true);
            std::uint32_t chars = c.Word();
            unsigned flags = c.Byte();
            c.Chars(chars, flags & 1, text);
        } else {
            Need(r, 8, true);
            std::uint32_t length = U16(d + 6);
            Need(r, 8 + length, true);
            AppendCodePage(d + 8, length, text);
        }
        put(row, column, Cell::typeText, 0, text.data(), text.size());
        break;
    case recBoolErr: {
        Need(r, 8, true);
        // BOOLERR: the value byte is at offset 6, and byte 7 tells a boolean (0) from an error
        // code.
        unsigned value = d[6];
        if (d[7] == 0) {
            put(row, column, Cell::typeBoolean, value != 0 ? 1 : 0, nullptr, 0);
        } else {
            char const *error = ErrorText(value);
            if (!error)
                FailCell(r, column, "unbekannter Fehlerwert " + std::to_string(value));
            put(row, column, Cell::typeError, 0, error, std::strlen(error));
        }
        break;
    }
    case recFormula: {
        Need(r, 20, true);
        unsigned char const *result = d + 6;
        // The 8-byte result at offset 6 is a double unless its top two bytes are 0xFFFF; then byte
        // 0 gives the kind: 0 a string in the STRING record that follows, 1 a boolean, 2 an error,
        // 3 an empty string.
        if (U16(result + 6) != 0xFFFF) {
            double value;
            std::memcpy(&value, result, sizeof value);
            number(column, U16(d + 4), value);
            break;
        }
        switch (result[0]) {
        case 0:
            FormulaText(r, text);
            put(row, column, Cell::typeText, 0, text.data(), text.size());
            break;
        case 1:
            put(row, column, Cell::typeBoolean, result[2] != 0 ? 1 : 0, nullptr, 0);
            break;
        case 2: {
            char const *error = ErrorText(result[2]);
            if (!error)
                FailCell(r, column, "unbekannter Fehlerwert " + std::to_string(result[2]));
            put(row, column, Cell::typeError, 0, error, std::strlen(error));
            break;
        }
        case 3:
            put(row, column, Cell::typeText, 0, "", 0);
            break;
        default:
            FailCell(r, column, "unbekannte Art eines Formelergebnisses");
        }
        break;
    }
    default:
        break;
    }
}

// The next cell record of the sheet at or after the reading position
// (records of an embedded chart do not count); false at the sheet's end.
bool CQoXlsReader::Impl::PeekCell(Rec &r)
{
    // Index mode hands out the sorted records; cursor, depth and ended are not used there.
    if (!walk) {
        if (indexAt >= index.size())
            return false;
        r = RecordAt(index[indexAt].second, true);
        return true;
    }
    while (!ended) {
        if (cursor >= stream.size())
            Fail("das Tabellenblatt endet ohne EOF-Satz", true);
        r = RecordAt(cursor, true);
        // A cell record is returned without moving cursor; only Consume moves it, so peeking twice
        // gives the same record.
        if (depth == 0 && IsCellRecord(r.id))
            return true;
        cursor = r.Next();
        if (r.id == recBof) {
            Need(r, 4, true);
            unsigned kind = U16(At(r.data + 2));
            // Only charts and other objects nest; a sheet or the workbook here means a missing EOF.
            if (kind == 0x0005 || kind == 0x0010 || ++depth > maxDepth)
                Fail("das Tabellenblatt endet ohne EOF-Satz", true);
        } else if (r.id == recEof) {
            // An EOF at depth 0 is the sheet's own; inside a substream it closes that substream.
            if (depth == 0)
                ended = true;
            else
                --depth;
        }
    }
    return false;
}

void CQoXlsReader::Impl::Consume(Rec const &r)
{
    if (walk)
        cursor = r.Next();
    else
        ++indexAt;
}

void CQoXlsReader::Impl::Restart()
{
    // Returns to the first record after the sheet's BOF and to the first index entry, and nextRow
    // to firstRow, so the rows start over.
    cursor = sheetStart;
    depth = 0;
    ended = false;
    indexAt = 0;
    nextRow = firstRow;
}

CQoXlsReader::CQoXlsReader() : m_impl(new Impl) {}
CQoXlsReader::~CQoXlsReader() = default;

// The head is checked before the container is opened, so a ZIP file, a bare old BIFF file or any
// other file without the compound-file signature gets its own message; errno is read right after
// fopen fails.
void CQoXlsReader::Open(char const *path)
{
    Close();
    Impl &m = *m_impl;
    m.path = path ? path : "";
    try {
        unsigned char head[8] = {};
        std::size_t got = 0;
        std::FILE *fp = std::fopen(m.path.c_str(), "rb");
        if (!fp)
            CQoException::Throw(errno == ENOENT ? CQoException::fileNotFound : CQoException::cannotOpen,
                                m.path.c_str());
        got = std::fread(head, 1, sizeof head, fp);
        std::fclose(fp);
        static unsigned char const ole[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        if (got < 8 || std::memcmp(head, ole, 8) != 0) {
            if (got >= 4 && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4)
                CQoException::Throw("Die Datei ist ein ZIP-Archiv (etwa eine Arbeitsmappe im Format .xlsx), keine "
                                    "Excel-Arbeitsmappe im Format .xls",
                                    m.path.c_str());
            if (got >= 2 && head[0] == 0x09 && (head[1] == 0x00 || head[1] == 0x02 || head[1] == 0x04))
                CQoException::Throw("Die Arbeitsmappe ist im Format von Excel 2.x bis 4.0 gespeichert; dieses Format "
                                    "wird nicht unterst\xFCtzt. Bitte in Excel als Arbeitsmappe (.xls oder .xlsx) "
                                    "speichern",
                                    m.path.c_str());
            CQoException::Throw("Die Datei ist keine Excel-Arbeitsmappe (.xls)", m.path.c_str());
        }
        QoCompoundFile &container = m.container;
        container.Open(m.path.c_str());
        // An .xlsx protected by a password is a compound file holding it encrypted.
        if (container.Has("EncryptedPackage"))
            CQoException::Throw(passwordText, m.path.c_str());
        // "Workbook" is preferred over "Book" when both streams exist.
        char const *name = container.Has("Workbook") ? "Workbook" : container.Has("Book") ? "Book" : nullptr;
        if (!name) {
            if (container.Has("WordDocument"))
                CQoException::Throw("Die Datei ist ein Word-Dokument, keine Excel-Arbeitsmappe", m.path.c_str());
            if (container.Has("PowerPoint Document"))
                CQoException::Throw("Die Datei ist eine PowerPoint-Pr\xE4sentation, keine Excel-Arbeitsmappe",
                                    m.path.c_str());
            CQoException::Throw("Die Datei ist eine OLE-Verbunddatei, aber keine Excel-Arbeitsmappe", m.path.c_str());
        }
        // stream may point into the container's mapping or into streamCopy; both live in Impl, so
        // the view stays valid until Close replaces the Impl.
        m.stream = container.Read(name, m.streamCopy);
        m.LoadGlobals();
    } catch (...) {
        // Any failure leaves the reader closed, and open is set only after LoadGlobals succeeds.
        Close();
        throw;
    }
    m_impl->open = true;
}

void CQoXlsReader::Close()
{
    // Closing builds a fresh Impl, releasing the container and every table at once; only the path
    // is kept.
    std::string path = m_impl->path;
    m_impl.reset(new Impl);
    m_impl->path = path;
}

bool CQoXlsReader::IsOpen() const { return m_impl->open; }
int CQoXlsReader::SheetCount() const { return m_impl->SheetCount(); }
bool CQoXlsReader::Date1904() const { return m_impl->date1904; }

CQoString CQoXlsReader::SheetName(int index) const { return m_impl->SheetName(index); }

void CQoXlsReader::OpenSheet(int index)
{
    Impl &m = *m_impl;
    m.CheckSheetIndex(index);
    m.sheet = index;
    m.hasRange = false;
    m.walk = true;
    m.index.clear();
    try {
        // The BOUNDSHEET offset points at the sheet's BOF, and its records are read from just
        // after it.
        Impl::Rec bof = m.RecordAt(m.sheets[std::size_t(index)].offset, true);
        if (bof.id != recBof)
            m.Fail("das Tabellenblatt beginnt nicht mit einem BOF-Satz", true);
        m.sheetStart = bof.Next();
        // firstRow is zeroed so that the first Restart sets a defined nextRow before the range is
        // known.
        m.firstRow = 0;
        m.Restart();
        // The range is where values are: one pass over the sheet finds it.
        bool ordered = true;
        long previous = 0;
        Impl::Rec r;
        // The range pass decodes every cell, so a damaged cell fails here in OpenSheet rather than
        // while rows are read.
        auto range = [&](long row, int col, int, double, char const *, std::size_t) { m.Widen(row, col); };
        while (m.PeekCell(r)) {
            m.Decode(r, range);
            long row = long(U16(m.At(r.data))) + 1;
            // Rows are 1-based, so a previous of 0 accepts the first record; a single step back
            // clears ordered.
            ordered = ordered && row >= previous;
            previous = row;
            m.Consume(r);
        }
        if (!ordered) {
            // Rows out of order: the cell records sorted by row (in file order within a row).
            m.Restart();
            while (m.PeekCell(r)) {
                // The index stores the record's header offset (data − 4), which PeekCell passes to
                // RecordAt; the row stays 0-based, since only its order matters.
                m.index.emplace_back(U16(m.At(r.data)), r.data - 4);
                m.Consume(r);
            }
            // stable_sort keeps file order within a row, so a cell written twice ends with the
            // later value, as it does in a walk.
            std::stable_sort(m.index.begin(), m.index.end(),
                             [](auto const &a, auto const &b) { return a.first < b.first; });
            m.walk = false;
        }
        m.Restart();
    } catch (...) {
        // A failure leaves no sheet selected and no range or index from the partial pass.
        m.sheet = -1;
        m.hasRange = false;
        m.index.clear();
        throw;
    }
}

void CQoXlsReader::RewindSheet()
{
    m_impl->RequireSheet();
    m_impl->Restart();
}

bool CQoXlsReader::NextRow(std::vector<Cell> &row)
{
    Impl &m = *m_impl;
    if (!m.BeginRow(row))
        return false;
    // put writes each cell at its column relative to the range's first column; the range pass
    // widened the range to every column Decode can report here.
    auto put = [&](long, int col, int type, double number, char const *text, std::size_t length) {
        Cell &to = row[std::size_t(col - m.firstCol)];
        to.type = type;
        to.number = number;
        if (text)
            to.text.Assign(text, length);
        else
            to.text.Empty();
    };
    Impl::Rec r;
    // Records of earlier rows are consumed without decoding, those of the current row are decoded,
    // and the first record of a later row is left for the next call; a row with no records comes
    // back as BeginRow left it.
    while (m.PeekCell(r)) {
        long at = long(U16(m.At(r.data))) + 1;
        if (at > m.nextRow)
            break;
        if (at == m.nextRow)
            m.Decode(r, put);
        m.Consume(r);
    }
    ++m.nextRow;
    return true;
}

int CQoXlsReader::ColumnCount() const { return m_impl->Columns(); }
long CQoXlsReader::RowCount() { return m_impl->Rows(); }
long CQoXlsReader::FirstRowNumber() const { return m_impl->FirstRowNumber(); }
int CQoXlsReader::FirstColumnNumber() const { return m_impl->FirstColumnNumber(); }
