/*
 * Writes a workbook in the old binary Excel format (BIFF8 records inside a compound file) as a
 * stream. Each sheet's cell records collect in a buffer that is flushed to a temporary file beside
 * the target, while texts gather in a shared-string table. Commit measures the globals, works out
 * each sheet's offset, then writes the compound-file header, globals, each sheet's head, copied
 * cells and EOF, padding and the container's tail to a second temporary file and moves that over
 * the target. The calls go in this order: Open, then BeginSheet, Add calls, EndRow and EndSheet,
 * then Commit or Abandon. Errors throw CQoException with a German message and the target path.
 */
#include "CQoXlsWriter.h"

#include "CQoException.h"
#include "CQoFile.h"
#include "QoXmlScanner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// SharedStrings cuts the SST into CONTINUE records at this many data bytes.
constexpr std::size_t maxRecordData = 8224;       // BIFF8: data bytes of one record
// AddText refuses a new distinct text past this count, but repeated known texts still go through.
constexpr std::size_t maxSharedStrings = 4000000; // far beyond 65,536 rows of 256 cells of text worth sharing
// BeginSheet fails once this many sheets exist.
constexpr std::size_t maxSheets = 1000;
// EndRow flushes the cell buffer to the temporary file once it holds at least this many bytes, so
// memory stays near this size plus one row.
constexpr std::size_t flushAt = 256 * 1024;
// Commit fails once the computed stream position passes this, so the 32-bit size fields in the
// directory entry and the sheet offsets always hold it.
constexpr std::uint64_t maxStream = 0x7FFFFFFFu; // the compound file's stream size (version 3)

// Cell formats (XF records): 15 is the default cell format, 16 a date, 17 a
// date with its time; 0 to 14 are style formats, as Excel requires them.
constexpr unsigned xfCell = 15, xfDate = 16, xfDateTime = 17;

// Little-endian, low byte first, keeping only the low 16 bits: 0x1234 appends 0x34 then 0x12.
void Put16(std::string &out, unsigned v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// Low half first, so the four bytes come out little-endian.
void Put32(std::string &out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Copies the double's bit pattern through memcpy and writes it as eight little-endian bytes, low
// word first.
void PutDouble(std::string &out, double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    Put32(out, static_cast<std::uint32_t>(bits));
    Put32(out, static_cast<std::uint32_t>(bits >> 32));
}

// Appends a full record: type, data length, then the data. The length is written in 16 bits, so
// data must stay below 65,536 bytes.
void Record(std::string &out, unsigned type, std::string const &data)
{
    Put16(out, type);
    Put16(out, static_cast<unsigned>(data.size()));
    out += data;
}

// Text in BIFF8's form: one byte a character when every character is
// Latin-1, else UTF-16 little-endian. `high` says which.
std::string Characters(std::string_view ansi, bool &high)
{
    // A first pass checks whether any byte maps above 0xFF. If none does, the bytes are returned
    // as they are. Otherwise every byte is widened, so three bytes become six.
    high = false;
    for (char c : ansi)
        if (QoUnicodeOfAnsi(static_cast<unsigned char>(c)) > 0xFF)
            high = true;
    if (!high)
        return std::string(ansi);
    std::string out;
    out.reserve(ansi.size() * 2);
    for (char c : ansi)
        Put16(out, QoUnicodeOfAnsi(static_cast<unsigned char>(c)));
    return out;
}

// A ShortXLUnicodeString (sheet and font names): count, flag, characters.
void PutShortString(std::string &out, std::string_view ansi)
{
    bool high = false;
    std::string chars = Characters(ansi, high);
    // The count is in characters, and ansi.size() gives that whether chars holds one or two bytes
    // for each character.
    out += static_cast<char>(ansi.size());
    out += static_cast<char>(high ? 1 : 0);
    out += chars;
}

// Returns the whole record, header included, so callers can append it directly.
std::string Bof(unsigned kind)
{
    std::string data;
    Put16(data, 0x0600); // BIFF8
    Put16(data, kind);   // 0x0005 the workbook's globals, 0x0010 a worksheet
    Put16(data, 0x0DBB);
    Put16(data, 0x07CC);
    Put32(data, 0);
    Put32(data, 0x00000006);
    std::string record;
    Record(record, 0x0809, data);
    return record;
}

// Globals writes 15 style XFs followed by three cell XFs, which puts the cell formats at indexes
// 15, 16 and 17, matching xfCell, xfDate and xfDateTime. `format` is the number format index: 0,
// 14 or 22.
std::string Xf(unsigned font, unsigned format, bool style)
{
    std::string data;
    Put16(data, font);
    Put16(data, format);
    Put16(data, style ? 0xFFF5 : 0x0001); // locked; a style's parent is none
    data += '\x20';                       // aligned at the bottom
    data += '\0';
    data += '\0';
    // Among the cell XFs, xfDate and xfDateTime (format nonzero) get 0x04 and xfCell gets 0x00.
    data += static_cast<char>(style ? 0xF4 : (format ? 0x04 : 0x00)); // the attributes the format sets
    Put32(data, 0);
    Put32(data, 0);
    Put16(data, 0x20C0); // automatic colours
    std::string record;
    Record(record, 0x00E0, data);
    return record;
}

// The compound file around one stream named "Workbook": header, the stream's
// sectors, one directory sector, the allocation table and, for a stream past
// 109 table sectors (about 7 MB), the sectors that list the table's sectors.
class CompoundFile
{
public:
    // Markers in the allocation table and directory. noStream fills absent sibling and child
    // links.
    static constexpr std::uint32_t endOfChain = 0xFFFFFFFEu, freeSector = 0xFFFFFFFFu, fatSector = 0xFFFFFFFDu,
                                   difatSector = 0xFFFFFFFCu, noStream = 0xFFFFFFFFu;

    // Repeats until the counts stop changing, because the table must also cover its own sectors
    // and the DIFAT sectors. A FAT sector holds 128 entries, the header lists 109 of them and each
    // DIFAT sector lists 127. For a 4096-byte stream: 8 sectors, total 9 gives fat 1, total 10
    // still gives fat 1, so the loop stops.
    explicit CompoundFile(std::uint64_t streamSize) : m_size(streamSize)
    {
        m_streamSectors = static_cast<std::uint32_t>((streamSize + 511) / 512);
        for (;;) {
            std::uint64_t total = std::uint64_t(m_streamSectors) + 1 + m_fatSectors + m_difatSectors;
            std::uint32_t fat = static_cast<std::uint32_t>((total + 127) / 128);
            std::uint32_t difat = fat > 109 ? (fat - 109 + 126) / 127 : 0;
            if (fat == m_fatSectors && difat == m_difatSectors)
                break;
            m_fatSectors = fat;
            m_difatSectors = difat;
        }
    }

    std::string Header() const
    {
        std::string h("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        h.append(16, '\0');
        Put16(h, 0x003E);
        Put16(h, 0x0003);
        Put16(h, 0xFFFE);
        Put16(h, 9); // 512-byte sectors
        Put16(h, 6); // 64-byte mini sectors
        h.append(6, '\0');
        Put32(h, 0); // directory sectors: not counted in version 3
        Put32(h, m_fatSectors);
        // The directory sits right after the stream's sectors.
        Put32(h, DirectorySector());
        Put32(h, 0);
        Put32(h, 4096); // streams below this would live in the mini stream
        Put32(h, endOfChain);
        Put32(h, 0);
        // Points to the first DIFAT sector, or endOfChain when the header's 109 slots are enough.
        Put32(h, m_difatSectors ? FirstDifat() : endOfChain);
        Put32(h, m_difatSectors);
        // Slot i names FAT sector i. FAT sectors are contiguous from FirstFat, and unused slots
        // are free.
        for (std::uint32_t i = 0; i < 109; ++i)
            Put32(h, i < m_fatSectors ? FirstFat() + i : freeSector);
        return h;
    }

    // Everything after the stream's sectors.
    std::string Tail() const
    {
        // Four 128-byte entries fill the one directory sector. Root's child is entry 1, the
        // Workbook stream, which starts at sector 0.
        std::string t;
        t += Entry("Root Entry", 5, 1, endOfChain, 0);
        t += Entry("Workbook", 2, noStream, 0, m_size);
        t += Entry("", 0, noStream, 0, 0);
        t += Entry("", 0, noStream, 0, 0);
        // One entry for each slot across all FAT sectors. With 8 stream sectors: entries 0 to 6
        // chain to the next sector, 7 and the directory at 8 end their chains, 9 is marked
        // fatSector, and 10 to 127 stay free.
        std::uint32_t entries = m_fatSectors * 128;
        for (std::uint32_t s = 0; s < entries; ++s) {
            std::uint32_t next = freeSector;
            if (s + 1 < m_streamSectors)
                next = s + 1;
            else if (s + 1 == m_streamSectors || s == DirectorySector())
                next = endOfChain;
            else if (s >= FirstFat() && s < FirstFat() + m_fatSectors)
                next = fatSector;
            else if (m_difatSectors && s >= FirstDifat() && s < FirstDifat() + m_difatSectors)
                next = difatSector;
            Put32(t, next);
        }
        // Each DIFAT sector lists the next 127 FAT sector numbers after the header's 109, then
        // links to the next DIFAT sector or ends the chain.
        for (std::uint32_t d = 0; d < m_difatSectors; ++d) {
            for (std::uint32_t i = 0; i < 127; ++i) {
                std::uint32_t fat = 109 + d * 127 + i;
                Put32(t, fat < m_fatSectors ? FirstFat() + fat : freeSector);
            }
            Put32(t, d + 1 < m_difatSectors ? FirstDifat() + d + 1 : endOfChain);
        }
        return t;
    }

private:
    // The sector layout is stream sectors 0 to n-1, the directory at n, the FAT from n+1, then
    // DIFAT. Commit writes the file in exactly this order.
    std::uint32_t DirectorySector() const { return m_streamSectors; }
    std::uint32_t FirstFat() const { return m_streamSectors + 1; }
    std::uint32_t FirstDifat() const { return FirstFat() + m_fatSectors; }

    // The name is widened byte by byte into a 32-character UTF-16 field. The length counts bytes
    // including the terminator, so "Workbook" gives 18. Empty entries get length 0.
    static std::string Entry(char const *name, unsigned type, std::uint32_t child, std::uint32_t start,
                             std::uint64_t size)
    {
        std::string e;
        std::size_t length = std::strlen(name);
        for (std::size_t i = 0; i < 32; ++i)
            Put16(e, i < length ? static_cast<unsigned char>(name[i]) : 0);
        Put16(e, length ? static_cast<unsigned>((length + 1) * 2) : 0);
        e += static_cast<char>(type);
        e += static_cast<char>(type ? 1 : 0); // black
        Put32(e, noStream);
        Put32(e, noStream);
        Put32(e, child);
        e.append(16 + 4 + 16, '\0'); // class, state, times
        Put32(e, start);
        Put32(e, static_cast<std::uint32_t>(size));
        Put32(e, 0);
        return e;
    }

    // The stream size recorded in the Workbook entry. The sector counts below are fixed by the
    // constructor.
    std::uint64_t m_size;
    std::uint32_t m_streamSectors = 0;
    std::uint32_t m_fatSectors = 0;
    std::uint32_t m_difatSectors = 0;
};

} // namespace

// Open replaces the whole state, so nothing survives from one workbook to the next.
struct CQoXlsWriter::Impl {
    std::string target;
    // The temporary file holding every sheet's cell records back to back. Discard closes and
    // removes it.
    std::string cellsPath; // the sheets' cell records until Commit
    std::FILE *cells = nullptr;
    // Bytes flushed so far. Each sheet's `first` and `size` are positions in the temporary file
    // measured by this.
    std::uint64_t cellsSize = 0;

    // Row and column bounds stay -1 until the sheet's first real cell. AddEmpty never touches
    // them.
    struct Sheet {
        std::string name;        // Windows-1252
        std::uint64_t first = 0; // its cell records in the temporary file
        std::uint64_t size = 0;
        long firstRow = -1, lastRow = -1;
        int firstColumn = -1, lastColumn = -1;
    };
    std::vector<Sheet> sheets;
    bool inSheet = false;
    // Current cell position. The column advances on every Add, empty cells included.
    long row = 0;
    int column = 0;
    // Encoded cell records not yet written to the temporary file.
    std::string buffer;

    // Indexes follow first appearance. `shared` points at the map's own keys, which stay valid
    // across rehashing because unordered_map keeps its elements in nodes.
    std::unordered_map<std::string, std::uint32_t> sharedIndex; // Windows-1252 text -> index
    std::vector<std::string const *> shared;
    // Counts every text cell, repeats included, for the SST's total.
    std::uint64_t sharedUses = 0;

    [[noreturn]] void Fail(std::string const &text) const { CQoException::Throw(text.c_str(), target.c_str()); }

    // Throws notOpen when no temporary file exists, and a usage error when no sheet has been
    // begun.
    void RequireSheet() const
    {
        if (!cells)
            CQoException::Throw(CQoException::notOpen, target.c_str());
        if (!inSheet)
            Fail("Die Excel-Arbeitsmappe wird falsch geschrieben: keine Tabelle ist begonnen.");
    }

    // Starts a cell record for the next cell: row, column, format.
    void Cell(unsigned type, unsigned length, unsigned xf)
    {
        // Checks the limits before changing anything. It then writes the record header (type,
        // length) and the first 6 data bytes (row, column, XF), and the caller appends the rest.
        // Number gives 14 = 6 + 8 for the double, booleans and errors give 8 = 6 + 2, and text
        // gives 10 = 6 + 4 for the string index.
        RequireSheet();
        // maxColumns and maxRows come from the class declaration. The message gives the row
        // counted from one.
        if (column >= maxColumns) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "Eine Tabelle im alten Excel-Format hat h\xF6"
                          "chstens %d Spalten; Zeile %ld der Tabelle '%s' "
                          "hat mehr.",
                          maxColumns, row + 1, sheets.back().name.c_str());
            Fail(text);
        }
        if (row >= maxRows) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "Eine Tabelle im alten Excel-Format hat h\xF6"
                          "chstens %ld Zeilen; die Tabelle '%s' hat mehr.",
                          maxRows, sheets.back().name.c_str());
            Fail(text);
        }
        // Rows only grow, so firstRow is set once and lastRow on every cell. Columns restart each
        // row, so both column bounds take the minimum and the maximum.
        Sheet &sheet = sheets.back();
        if (sheet.firstRow < 0)
            sheet.firstRow = row;
        sheet.lastRow = row;
        if (sheet.firstColumn < 0 || column < sheet.firstColumn)
            sheet.firstColumn = column;
        if (column > sheet.lastColumn)
            sheet.lastColumn = column;
        Put16(buffer, type);
        Put16(buffer, length);
        Put16(buffer, static_cast<unsigned>(row));
        Put16(buffer, static_cast<unsigned>(column));
        Put16(buffer, xf);
        ++column;
    }

    void Number(double value, unsigned xf)
    {
        // NaN and infinities become an error cell with the default format, so a date's format is
        // dropped for them.
        if (!std::isfinite(value)) {
            Cell(0x0205, 8, xfCell);
            buffer += '\x24'; // #NUM!
            buffer += '\x01';
            return;
        }
        Cell(0x0203, 14, xf);
        PutDouble(buffer, value);
    }

    void Flush()
    {
        if (buffer.empty())
            return;
        // The file is only ever appended to, so cellsSize always equals the write position that
        // BeginSheet records as a sheet's start.
        if (std::fwrite(buffer.data(), 1, buffer.size(), cells) != buffer.size())
            Fail("Die Excel-Arbeitsmappe kann nicht geschrieben werden (Datentr\xE4ger voll?).");
        cellsSize += buffer.size();
        buffer.clear();
    }

    // Does nothing harmful when nothing is open. Sheets and strings stay in place until Open
    // resets Impl.
    void Discard()
    {
        if (cells)
            std::fclose(cells);
        cells = nullptr;
        if (!cellsPath.empty())
            CQoFile::Remove(cellsPath.c_str());
        cellsPath.clear();
        inSheet = false;
    }

    // The workbook's globals: formats, fonts, the sheets' places (taken from
    // `offsets`, the sheets' streams' positions after the globals) and the
    // shared strings.
    std::string Globals(std::vector<std::uint32_t> const &offsets) const
    {
        std::string g = Bof(0x0005);
        std::string data;
        // Code page record.
        Put16(data, 1200); // text is UTF-16 (or its Latin-1 part)
        Record(g, 0x0042, data);
        data.clear();
        Put16(data, 0);
        Put16(data, 0);
        Put16(data, 0x3000);
        Put16(data, 0x1E00);
        Put16(data, 0x0038);
        Put16(data, 0);
        Put16(data, 0);
        Put16(data, 1);
        Put16(data, 0x0258);
        Record(g, 0x003D, data); // WINDOW1
        data.clear();
        Put16(data, 0);
        Record(g, 0x0022, data); // DATEMODE: 1900
        // Fonts 0 to 3 (Excel numbers fonts without 4).
        for (int f = 0; f < 4; ++f) {
            data.clear();
            Put16(data, 200);
            Put16(data, 0);
            Put16(data, 0x7FFF);
            Put16(data, 400);
            Put16(data, 0);
            data.append(4, '\0');
            PutShortString(data, "Arial");
            Record(g, 0x0031, data);
        }
        // Fifteen style XFs put the three cell XFs at indexes 15 to 17.
        for (unsigned x = 0; x < 15; ++x)
            g += Xf(0, 0, true);
        g += Xf(0, 0, false);
        g += Xf(0, 14, false); // a date
        g += Xf(0, 22, false); // a date and time
        data.clear();
        Put16(data, 0x8000); // the built-in style Normal on format 0
        data += '\0';
        data += '\xFF';
        Record(g, 0x0293, data);
        // One record per sheet with its stream offset. Its size does not depend on the offset's
        // value, which lets Commit call Globals twice.
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            data.clear();
            Put32(data, offsets[i]);
            data += '\0'; // visible
            data += '\0'; // a worksheet
            PutShortString(data, sheets[i].name);
            Record(g, 0x0085, data);
        }
        // After the shared strings comes the globals' EOF record, type 0x000A with no data, the
        // same bytes as Commit's `eof`.
        SharedStrings(g);
        Record(g, 0x000A, std::string());
        return g;
    }

    // SST with its CONTINUE records, and EXTSST: where every dsst-th string
    // starts, so that Excel finds a string without reading those before it.
    void SharedStrings(std::string &g) const
    {
        // At least every 8th string gets an entry, and larger tables spread to at most about 128
        // entries: 2000 strings give (2000+127)/128 = 16, so every 16th string.
        std::size_t const dsst = std::max<std::size_t>(8, (shared.size() + 127) / 128);
        std::string extsst;
        Put16(extsst, static_cast<unsigned>(dsst));
        // Where the current record's header starts in `g`. A string then starts at recordStart + 4
        // + data.size().
        std::size_t recordStart = g.size();
        std::string data;
        // The total number of uses, capped at the largest 32-bit value.
        Put32(data, static_cast<std::uint32_t>(sharedUses > 0xFFFFFFFFu ? 0xFFFFFFFFu : sharedUses));
        Put32(data, static_cast<std::uint32_t>(shared.size()));
        unsigned recordType = 0x00FC;
        auto endRecord = [&]() {
            Record(g, recordType, data);
            data.clear();
            recordType = 0x003C; // CONTINUE
            recordStart = g.size();
        };
        for (std::size_t i = 0; i < shared.size(); ++i) {
            bool high = false;
            std::string chars = Characters(*shared[i], high);
            std::size_t unit = high ? 2 : 1;
            // A string's header and first character stay in one record.
            if (data.size() + 3 + unit > maxRecordData)
                endRecord();
            if (i % dsst == 0) {
                // Globals start the stream, so an offset in `g` is already a stream position. The
                // second value is the offset within the record, counting its 4-byte header.
                Put32(extsst, static_cast<std::uint32_t>(recordStart + 4 + data.size()));
                Put16(extsst, static_cast<unsigned>(4 + data.size()));
                Put16(extsst, 0);
            }
            Put16(data, static_cast<unsigned>(shared[i]->size()));
            data += static_cast<char>(high ? 1 : 0);
            std::size_t done = 0;
            while (done < chars.size()) {
                // Room is rounded down to whole characters so a UTF-16 character never splits:
                // with 8221 bytes used and unit 2, (8224 - 8221) / 2 * 2 = 2.
                std::size_t room = (maxRecordData - data.size()) / unit * unit;
                if (room == 0) {
                    endRecord();
                    data += static_cast<char>(high ? 1 : 0); // a continued string repeats its flag
                    continue;
                }
                std::size_t piece = std::min(room, chars.size() - done);
                data.append(chars, done, piece);
                done += piece;
            }
        }
        // Writes the last SST or CONTINUE record, then EXTSST.
        endRecord();
        Record(g, 0x00FF, extsst);
    }
};

// Nothing is open until Open is called.
CQoXlsWriter::CQoXlsWriter() : m_impl(new Impl) {}

// A workbook never committed leaves the target untouched; only its temporary file is removed.
CQoXlsWriter::~CQoXlsWriter() { m_impl->Discard(); }

bool CQoXlsWriter::IsOpen() const { return m_impl->cells != nullptr; }

void CQoXlsWriter::Open(char const *path)
{
    // Drops any earlier temporary file, then resets every field, sheets and strings included.
    m_impl->Discard();
    *m_impl = Impl();
    Impl &m = *m_impl;
    m.target = path ? path : "";
    m.cellsPath = CQoFile::NewTempFileBeside(m.target.c_str());
    if (!m.cellsPath.empty())
        m.cells = std::fopen(m.cellsPath.c_str(), "w+b");
    // Removes the path it may have created before throwing.
    if (!m.cells) {
        m.Discard();
        m.Fail("Neben der Excel-Arbeitsmappe kann keine tempor\xE4re Datei angelegt werden.");
    }
}

void CQoXlsWriter::BeginSheet(char const *name)
{
    Impl &m = *m_impl;
    if (!m.cells)
        CQoException::Throw(CQoException::notOpen, m.target.c_str());
    // Starting a new sheet ends the current one, which also flushes its cells.
    if (m.inSheet)
        EndSheet();
    std::string ansi = name ? name : "";
    CheckSheetName(m.target.c_str(), ansi);
    // Names are compared case-insensitively, byte by byte through std::tolower, so "Daten" and
    // "DATEN" collide.
    for (Impl::Sheet const &other : m.sheets) {
        bool same = other.name.size() == ansi.size();
        for (std::size_t i = 0; same && i < ansi.size(); ++i)
            same = std::tolower(static_cast<unsigned char>(other.name[i])) ==
                   std::tolower(static_cast<unsigned char>(ansi[i]));
        if (same)
            m.Fail("Die Excel-Arbeitsmappe hat schon eine Tabelle '" + ansi + "'.");
    }
    if (m.sheets.size() >= maxSheets)
        m.Fail("Zu viele Tabellen f\xFCr eine Excel-Arbeitsmappe.");
    Impl::Sheet sheet;
    sheet.name = ansi;
    // EndSheet has flushed the buffer, so the sheet's bytes start exactly at cellsSize.
    sheet.first = m.cellsSize;
    m.sheets.push_back(sheet);
    m.inSheet = true;
    m.row = 0;
    m.column = 0;
}

void CQoXlsWriter::AddNumber(double value) { m_impl->Number(value, xfCell); }

void CQoXlsWriter::AddDate(double serial)
{
    // A whole serial such as 45000.0 gets the date format, while 45000.5 gets date and time.
    m_impl->Number(serial, serial == std::floor(serial) ? xfDate : xfDateTime);
}

void CQoXlsWriter::AddBoolean(bool value)
{
    Impl &m = *m_impl;
    // A boolean is an error-or-boolean record whose second byte is 0. Number writes 1 there for
    // its #NUM! error.
    m.Cell(0x0205, 8, xfCell);
    m.buffer += static_cast<char>(value ? 1 : 0);
    m.buffer += '\0';
}

// Writes no record and leaves the sheet's bounds alone; it only moves to the next column.
void CQoXlsWriter::AddEmpty()
{
    Impl &m = *m_impl;
    m.RequireSheet();
    ++m.column;
}

void CQoXlsWriter::AddText(std::string_view text)
{
    Impl &m = *m_impl;
    m.RequireSheet();
    // The limit is checked on bytes, and each byte is one character in this encoding.
    if (text.size() > static_cast<std::size_t>(maxCellText)) {
        char message[200];
        std::snprintf(message, sizeof message,
                      "Eine Excel-Zelle fasst h\xF6"
                      "chstens %d Zeichen; Zeile %ld, Spalte %d der Tabelle '%s' hat %zu.",
                      maxCellText, m.row + 1, m.column + 1, m.sheets.back().name.c_str(), text.size());
        m.Fail(message);
    }
    std::string key(text);
    auto found = m.sharedIndex.find(key);
    std::uint32_t index;
    if (found != m.sharedIndex.end()) {
        index = found->second;
    } else {
        if (m.shared.size() >= maxSharedStrings)
            m.Fail("Die Excel-Arbeitsmappe h\xE4tte zu viele verschiedene Texte.");
        index = static_cast<std::uint32_t>(m.shared.size());
        // The key is moved into the map, and `shared` stores a pointer to the map's copy.
        auto inserted = m.sharedIndex.emplace(std::move(key), index);
        m.shared.push_back(&inserted.first->first);
    }
    ++m.sharedUses;
    m.Cell(0x00FD, 10, xfCell);
    Put32(m.buffer, index);
}

void CQoXlsWriter::EndRow()
{
    Impl &m = *m_impl;
    m.RequireSheet();
    ++m.row;
    m.column = 0;
    // Flushing only at row ends keeps each flushed piece a sequence of whole rows.
    if (m.buffer.size() >= flushAt)
        m.Flush();
}

void CQoXlsWriter::EndSheet()
{
    Impl &m = *m_impl;
    m.RequireSheet();
    m.Flush();
    // Everything flushed since BeginSheet belongs to this sheet.
    m.sheets.back().size = m.cellsSize - m.sheets.back().first;
    m.inSheet = false;
}

void CQoXlsWriter::Commit()
{
    Impl &m = *m_impl;
    if (!m.cells)
        CQoException::Throw(CQoException::notOpen, m.target.c_str());
    if (m.inSheet)
        EndSheet();
    if (m.sheets.empty())
        m.Fail("Eine Excel-Arbeitsmappe braucht mindestens eine Tabelle.");

    // Each sheet: BOF, DIMENSIONS, WINDOW2, its cells, EOF.
    auto sheetHead = [&](std::size_t i) {
        Impl::Sheet const &sheet = m.sheets[i];
        std::string head = Bof(0x0010);
        std::string data;
        bool any = sheet.firstRow >= 0;
        Put32(data, any ? static_cast<std::uint32_t>(sheet.firstRow) : 0);
        Put32(data, any ? static_cast<std::uint32_t>(sheet.lastRow + 1) : 0);
        Put16(data, any ? static_cast<unsigned>(sheet.firstColumn) : 0);
        Put16(data, any ? static_cast<unsigned>(sheet.lastColumn + 1) : 0);
        Put16(data, 0);
        Record(head, 0x0200, data);
        data.clear();
        Put16(data, i == 0 ? 0x06B6 : 0x00B6); // the first sheet is the one shown
        Put16(data, 0);
        Put16(data, 0);
        Put16(data, 0x40);
        Put16(data, 0);
        Put16(data, 0);
        Put16(data, 0);
        Put32(data, 0);
        Record(head, 0x023E, data);
        return head;
    };
    std::string const eof("\x0A\0\0\0", 4);
    // The globals' size does not depend on the offsets they hold.
    std::vector<std::uint32_t> offsets(m.sheets.size(), 0);
    std::uint64_t position = m.Globals(offsets).size();
    for (std::size_t i = 0; i < m.sheets.size(); ++i) {
        offsets[i] = static_cast<std::uint32_t>(position);
        position += sheetHead(i).size() + m.sheets[i].size + eof.size();
        if (position > maxStream)
            m.Fail("Die Excel-Arbeitsmappe w\xFCrde zu gro\xDF f\xFCr das alte Excel-Format.");
    }
    std::string globals = m.Globals(offsets);
    // Streams below 4096 bytes would belong in the mini stream: the workbook
    // stream is padded after its last record, where readers look no further.
    std::uint64_t streamSize = position < 4096 ? 4096 : position;
    CompoundFile container(streamSize);

    // The complete file goes to a second temporary file, so the target changes only at MoveOver.
    std::string temp = CQoFile::NewTempFileBeside(m.target.c_str());
    std::FILE *out = temp.empty() ? nullptr : std::fopen(temp.c_str(), "wb");
    if (!out) {
        if (!temp.empty())
            CQoFile::Remove(temp.c_str());
        m.Fail("Neben der Excel-Arbeitsmappe kann keine tempor\xE4re Datei angelegt werden.");
    }
    bool ok = true;
    // Keeps the first failure and skips every write after it.
    auto write = [&](void const *data, std::size_t size) {
        ok = ok && (size == 0 || std::fwrite(data, 1, size, out) == size);
    };
    std::string header = container.Header();
    write(header.data(), header.size());
    write(globals.data(), globals.size());
    std::vector<char> block(1 << 16);
    for (std::size_t i = 0; i < m.sheets.size() && ok; ++i) {
        std::string head = sheetHead(i);
        write(head.data(), head.size());
#ifdef _WIN32
        // Seeks to this sheet's bytes in the cell file and copies them in 64 KiB pieces.
        ok = ok && _fseeki64(m.cells, static_cast<__int64>(m.sheets[i].first), SEEK_SET) == 0;
#else
        ok = ok && fseeko(m.cells, static_cast<off_t>(m.sheets[i].first), SEEK_SET) == 0;
#endif
        for (std::uint64_t left = m.sheets[i].size; left > 0 && ok;) {
            std::size_t piece = left < block.size() ? static_cast<std::size_t>(left) : block.size();
            ok = std::fread(block.data(), 1, piece, m.cells) == piece;
            write(block.data(), piece);
            left -= piece;
        }
        write(eof.data(), eof.size());
    }
    // Pads to streamSize and then to a whole sector. Position 5000 gives 0 + 120, which makes 5120
    // bytes, the 10 sectors CompoundFile counted.
    std::uint64_t padding = (streamSize - position) + (512 - streamSize % 512) % 512;
    std::string zeros(static_cast<std::size_t>(padding), '\0');
    write(zeros.data(), zeros.size());
    std::string tail = container.Tail();
    write(tail.data(), tail.size());
    // A failing fclose also counts as failure, since buffered bytes may be lost there.
    ok = std::fclose(out) == 0 && ok;
    // Both temporary files are removed before the error is thrown.
    if (!ok) {
        CQoFile::Remove(temp.c_str());
        m.Discard();
        m.Fail("Die Excel-Arbeitsmappe konnte nicht vollst\xE4ndig geschrieben werden (Datentr\xE4ger voll?).");
    }
    // The cell file is closed and removed before the move. After Commit the writer is no longer
    // open.
    m.Discard();
    if (!CQoFile::MoveOver(temp.c_str(), m.target.c_str())) {
        CQoFile::Remove(temp.c_str());
        m.Fail("Die Excel-Arbeitsmappe kann nicht ersetzt werden (schreibgesch\xFCtzt oder ge\xF6"
               "ffnet?).");
    }
}

// Drops the temporary cell file without touching the target.
void CQoXlsWriter::Abandon() { m_impl->Discard(); }
