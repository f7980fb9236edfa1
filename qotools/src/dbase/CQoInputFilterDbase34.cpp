/*
 * Reads a dBase III or IV file as rows of text values. Init parses the header through qodbase,
 * caps the declared record count at what the file's size can hold, takes the record character set
 * from the language driver and converts the field names. FirstRow, NextRow and AbsoluteRow all
 * read through ReadRecord into m_record and keep m_physical (the record number) and m_lCurrentRow
 * (the row number) in step. When deleted records are skipped these two numbers differ, and the
 * sorted list m_deleted that ScanDeleted builds maps one to the other. m_nextRead holds the record
 * the file position stands at, so reading records in order needs no seek.
 */
#include "CQoInputFilterDbase34.h"

#include "CQoConfigFile.h"
#include "CQoException.h"
#include "DbaseFormat.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

// A small buffer: the filter jumps around in the file as often as it reads
// through it, and every record is read whole into m_record anyway.
int const kBufferBlocks = 1;

// Any set other than the two named ones is shown as the Windows code page.
char const *CharSetName(int charSet)
{
    if (charSet == CQoFile::ascii)
        return "DOS (850)";
    if (charSet == CQoFile::ansimix)
        return "Ansi/Ascii gemischt";
    return "Windows (1252)";
}

} // namespace

// Starts as dBase III with the DOS code page, then clears the modified flag so these defaults are
// not reported as a change.
CQoInputFilterDbase34::CQoInputFilterDbase34() : m_file(kBufferBlocks)
{
    m_fileType = filterDbase3;
    CharSet(CQoFile::ascii);
    m_nRecordCharSet = CQoFile::ascii;
    SetModified(false);
}

CQoInputFilterDbase34::~CQoInputFilterDbase34()
{
    try {
        m_file.Close();
    } catch (CQoException const &) {
        // nothing was written; a failing close of a file we read loses nothing
    }
}

// A change drops the current position. The row count is set at once only when it needs no scan:
// the header's count when reading every record, or the count less the known deleted records when
// skipping. Otherwise it stays unknown until CalculateRecordCount.
void CQoInputFilterDbase34::SkipDeleted(bool skip)
{
    if (skip == m_bSkipDeleted)
        return;
    m_bSkipDeleted = skip;
    SetModified(true);
    // Row numbers change their meaning: no current row, and a count only
    // when it is known for the new setting.
    m_physical = -1;
    m_lCurrentRow = -1;
    if (!skip && m_file.IsOpen()) {
        m_lNumRows = static_cast<long>(m_header.recordCount);
        m_bNumRowsKnown = true;
    } else if (skip && m_bDeletedKnown) {
        m_lNumRows = static_cast<long>(m_header.recordCount - m_deleted.size());
        m_bNumRowsKnown = true;
    } else {
        m_lNumRows = 0;
        m_bNumRowsKnown = false;
    }
}

// ---------------------------------------------------------------------------
// opening

namespace {
// Example: header 100 bytes, records 50 bytes, file 351 bytes. The body is 251 bytes, giving 5
// whole records with a 1-byte remainder that is not counted. The result is then at most 6: one
// record past those present may still be claimed, and reading it raises the early-end error. With
// no body at all, held is 0 and at most one row is claimed.
std::uint32_t RecordsHeld(std::int64_t fileLength, qodbase::Header const &header, char const *name)
{
    // The declared count is checked against the file's size: a damaged or
    // cut file must not claim billions of rows (nor a negative count where a
    // row number has 32 bits).
    std::int64_t body = fileLength - header.headerLength;
    // Whole records, and a cut one unless it is the lone end mark.
    std::int64_t held = 0;
    if (body > 0)
        held = body / header.recordLength + (body % header.recordLength > 1 ? 1 : 0);
    std::int64_t rows = std::min<std::int64_t>(header.recordCount, held + 1);
    if (rows > std::numeric_limits<long>::max()) {
        char text[200];
        std::snprintf(text, sizeof text, "Die dBase-Datei hat mehr S\xE4tze (%lld), als gelesen werden k\xF6nnen",
                      static_cast<long long>(rows));
        CQoException::Throw(text, name);
    }
    return static_cast<std::uint32_t>(rows);
}
} // namespace

// Every field is reset before the open, so if opening or parsing fails the filter is left with no
// file, no rows and no columns.
void CQoInputFilterDbase34::Init(CQoString const &name)
{
    CloseFile();
    m_strFileName = name;
    m_header = HeaderData();
    m_deleted.clear();
    m_bDeletedKnown = false;
    m_lNumRows = 0;
    m_bNumRowsKnown = false;
    m_lCurrentRow = -1;
    m_lWrongInputs = 0;
    m_strLastWrongInput.Empty();
    SetNumColsInternal(0);

    // The records' character set is only known once the header is parsed, so the file opens with
    // the ansi set and is switched afterwards.
    m_file.OpenOrThrow(name, CQoFile::read | CQoFile::binary | CQoFile::ansi);
    try {
        unsigned char first[qodbase::headerSize];
        std::size_t got = m_file.Read(first, sizeof first);
        qodbase::Header header;
        if (got < sizeof first) {
            qodbase::ParseHeader(first, got, name, header); // raises: too short
        }
        // The fixed part of the header gives the full header length, which includes the field
        // descriptors. It is never taken below the fixed size, so the copy of the first bytes
        // always fits.
        std::size_t length = std::size_t(std::max(qodbase::HeaderLength(first), int(qodbase::headerSize)));
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[length]);
        std::copy(first, first + qodbase::headerSize, bytes.get());
        // got counts every byte that is present, so ParseHeader can tell when the field
        // descriptors are cut short.
        got = qodbase::headerSize + m_file.Read(bytes.get() + qodbase::headerSize, length - qodbase::headerSize);
        qodbase::ParseHeader(bytes.get(), got, name, header);

        m_header.version = header.version;
        m_header.declaredCount = header.recordCount;
        m_header.recordCount = RecordsHeld(m_file.Length(), header, name);
        m_header.headerLength = header.headerLength;
        m_header.recordLength = header.recordLength;
        m_header.languageDriver = header.languageDriver;
        m_header.fields = header.fields;
        m_header.offsets = header.offsets;
    } catch (...) {
        m_file.Close();
        throw;
    }

    // Only the low three bits of the version byte decide between dBase IV and III.
    m_fileType = (m_header.version & 0x07) == 4 ? filterDbase4 : filterDbase3;
    // dBase records have fixed byte lengths: no Unicode set fits them.
    int fallback = CharSet() == CQoFile::utf8 || CharSet() == CQoFile::utf16 ? CQoFile::ascii : CharSet();
    // The fallback is used when the language driver names no known set.
    m_nRecordCharSet = qodbase::CharSetOfLanguageDriver(m_header.languageDriver, fallback);
    m_file.FileCharSet(m_nRecordCharSet);
    // m_record is sized once here; each ReadRecord fills it whole.
    m_record.assign(std::size_t(m_header.recordLength), ' ');

    int count = NumFields();
    SetNumColsInternal(count);
    for (int i = 0; i < count; ++i) {
        // Field names are text of the file's code page as much as the values.
        CDbaseField &field = m_header.fields[std::size_t(i)];
        // Each name is converted in place at its own length, and the converted name goes both into
        // the header copy and into the column names.
        std::string name(field.Name().Str());
        CQoFile::ConvertToAnsi(m_nRecordCharSet, &name[0], name.size());
        field.Name(name.c_str());
        m_colNames[std::size_t(i)] = field.Name();
    }
    m_physical = -1;
    m_nextRead = -1;
    // When skipping, the count stays unknown here because it needs a full scan for deletion flags.
    if (!m_bSkipDeleted) {
        // Every record is a row: the count is the header's.
        m_lNumRows = static_cast<long>(m_header.recordCount);
        m_bNumRowsKnown = true;
    }
}

// The header and columns are kept, so a description still works after closing. The result is
// always true.
bool CQoInputFilterDbase34::CloseFile()
{
    m_file.Close();
    m_lCurrentRow = -1;
    m_physical = -1;
    m_nextRead = -1;
    return true;
}

void CQoInputFilterDbase34::RequireOpen() const
{
    if (!m_file.IsOpen())
        CQoException::Throw(CQoException::notOpen, m_strFileName);
}

// The offset is computed in 64 bits because a record number times the record length can pass 32
// bits. Example: header 161 bytes, length 40, record 3 gives offset 281.
std::int64_t CQoInputFilterDbase34::RecordOffset(std::uint32_t record) const
{
    return std::int64_t(m_header.headerLength) + std::int64_t(record) * m_header.recordLength;
}

// ---------------------------------------------------------------------------
// records

bool CQoInputFilterDbase34::ReadRecord(std::uint32_t record)
{
    // A record past the capped count gives false instead of raising.
    if (record >= m_header.recordCount)
        return false;
    // The seek is skipped when the previous read stopped right before this record.
    if (m_nextRead != std::int64_t(record))
        m_file.Seek(RecordOffset(record));
    // The position is cleared before reading, so a read that raises forces a seek next time.
    m_nextRead = -1;
    std::size_t want = std::size_t(m_header.recordLength);
    std::size_t got = m_file.Read(&m_record[0], want);
    // A short read that starts with the end mark counts as no record at all, so the error reports
    // the record as missing.
    if (got > 0 && static_cast<unsigned char>(m_record[0]) == qodbase::endOfFile && got < want) {
        // The end mark where a record should be: the file ends early.
        got = 0;
    }
    // The message counts records from one and quotes the header's declared count, not the capped
    // one.
    if (got < want) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "Die dBase-Datei endet vorzeitig: Satz %lu von %lu fehlt oder ist unvollst\xE4ndig",
                      static_cast<unsigned long>(record) + 1, static_cast<unsigned long>(m_header.declaredCount));
        // The position is cleared before raising, so Value then gives empty text and NextRow gives
        // false.
        m_physical = -1;
        m_lCurrentRow = -1;
        CQoException::Throw(text, m_strFileName);
    }
    m_nextRead = std::int64_t(record) + 1;
    return true;
}

// Walks forward from record and takes the first record that qualifies as the row numbered row. The
// caller must pass the row number that this next live record would have. Reaching the end clears
// the position.
bool CQoInputFilterDbase34::ReadLiveFrom(std::uint32_t record, long row)
{
    // A filter without an open file has no rows (a preview stays empty).
    if (!m_file.IsOpen())
        return false;
    for (std::uint32_t r = record; r < m_header.recordCount; ++r) {
        if (!ReadRecord(r))
            break;
        // The deletion flag is the first byte of a record.
        if (m_bSkipDeleted && m_record[0] == qodbase::deletedFlag)
            continue;
        m_physical = r;
        m_lCurrentRow = row;
        return true;
    }
    m_physical = -1;
    m_lCurrentRow = -1;
    return false;
}

bool CQoInputFilterDbase34::FirstRow() { return ReadLiveFrom(0, 0); }

// Without a current record there is nothing to continue from; otherwise the walk resumes at the
// record after the current one with the next row number.
bool CQoInputFilterDbase34::NextRow()
{
    if (m_physical < 0)
        return false;
    return ReadLiveFrom(std::uint32_t(m_physical + 1), m_lCurrentRow + 1);
}

// Row n is found in one of three ways: it is record n when all records are read; it is found by
// walking from the start when m_bNoCache is set; otherwise it is found by a binary search in
// m_deleted. A request for the current row costs no read.
bool CQoInputFilterDbase34::AbsoluteRow(long row)
{
    if (row < 0 || !m_file.IsOpen())
        return false;
    if (row == m_lCurrentRow && m_physical >= 0)
        return true;
    if (!m_bSkipDeleted) {
        if (std::uint32_t(row) >= m_header.recordCount)
            return false;
        return ReadLiveFrom(std::uint32_t(row), row) && m_lCurrentRow == row;
    }
    if (m_bNoCache) {
        // No index: walk from the first row.
        bool ok = FirstRow();
        // This walk reads every record up to the target, deleted ones included.
        while (ok && m_lCurrentRow < row)
            ok = NextRow();
        return ok;
    }
    if (row >= NumRows())
        return false;
    // Live row n sits behind the deleted records that precede it: deleted
    // record i has (m_deleted[i] - i) live records before it.
    std::size_t lo = 0, hi = m_deleted.size();
    // The search counts the deleted records that come before the target. Example: m_deleted = {2,
    // 5} and row 3. At mid 1, 5 - 1 = 4 > 3, so hi becomes 1. At mid 0, 2 - 0 = 2 <= 3, so lo
    // becomes 1. The result is physical 4: records 0, 1, 3 and 4 are rows 0 to 3. The search
    // relies on m_deleted being sorted ascending.
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (std::int64_t(m_deleted[mid]) - std::int64_t(mid) <= row)
            lo = mid + 1;
        else
            hi = mid;
    }
    std::uint32_t physical = std::uint32_t(row + long(lo));
    if (!ReadRecord(physical))
        return false;
    m_physical = physical;
    m_lCurrentRow = row;
    return true;
}

bool CQoInputFilterDbase34::IsDeleted() const { return m_physical >= 0 && m_record[0] == qodbase::deletedFlag; }

// Gives empty text when there is no current record or the column is out of range. Trailing blanks
// and NULs are always cut. Example: a numeric "  12.50 " becomes "12.50", while a text "  ab  "
// becomes "  ab".
void CQoInputFilterDbase34::Value(int col, CQoString &value)
{
    value.Empty();
    if (m_physical < 0 || col < 0 || col >= NumFields())
        return;
    CDbaseField const &field = m_header.fields[std::size_t(col)];
    char const *start = m_record.data() + m_header.offsets[std::size_t(col)];
    char const *end = start + field.Length();
    // Text keeps its leading blanks; every other type is padded on either side.
    while (end > start && (end[-1] == ' ' || end[-1] == '\0'))
        --end;
    if (field.Type() != 'C')
        while (start < end && start[0] == ' ')
            ++start;
    value.Assign(start, std::size_t(end - start));
}

bool CQoInputFilterDbase34::GetFieldDesc(int col, CDbaseField &field) const
{
    if (col < 0 || col >= NumFields())
        return false;
    field = m_header.fields[std::size_t(col)];
    return true;
}

// ---------------------------------------------------------------------------
// counting and the index of deleted records

void CQoInputFilterDbase34::ScanDeleted()
{
    // The scan reads the records in about 1 MiB chunks, so m_deleted comes out in ascending order.
    // A record longer than 1 MiB is still read one per chunk. Example: 4000-byte records give 262
    // per chunk.
    RequireOpen();
    m_deleted.clear();
    std::size_t recordLength = std::size_t(m_header.recordLength);
    std::size_t perChunk = std::max<std::size_t>(1, (std::size_t(1) << 20) / recordLength);
    std::unique_ptr<char[]> chunk(new char[perChunk * recordLength]);
    m_file.Seek(RecordOffset(0));
    // The scan moves the file position, so the next ReadRecord must seek.
    m_nextRead = -1;
    for (std::uint32_t done = 0; done < m_header.recordCount;) {
        std::size_t want = std::min<std::size_t>(perChunk, m_header.recordCount - done);
        std::size_t got = m_file.Read(chunk.get(), want * recordLength);
        std::size_t whole = got / recordLength;
        for (std::size_t i = 0; i < whole; ++i) {
            char flag = chunk[i * recordLength];
            if (flag == qodbase::deletedFlag)
                m_deleted.push_back(done + std::uint32_t(i));
        }
        done += std::uint32_t(whole);
        if (whole < want) {
            // The file ends before its declared records. The missing ones
            // count as rows: reading one of them raises, the rows before
            // stay readable.
            break;
        }
    }
    m_deleted.shrink_to_fit();
    m_bDeletedKnown = true;
}

// The result is cached once known. When skipping, a scan is needed; it keeps the current record
// and row, and because m_nextRead stays cleared, the next read seeks back.
long CQoInputFilterDbase34::CalculateRecordCount()
{
    if (m_bNumRowsKnown)
        return m_lNumRows;
    if (!m_file.IsOpen())
        return 0;
    if (!m_bSkipDeleted) {
        m_lNumRows = static_cast<long>(m_header.recordCount);
    } else {
        std::int64_t keep = m_physical;
        long keepRow = m_lCurrentRow;
        ScanDeleted();
        m_lNumRows = static_cast<long>(m_header.recordCount - m_deleted.size());
        // The scan moved the file; the current record stays as it was read.
        m_physical = keep;
        m_lCurrentRow = keepRow;
    }
    m_bNumRowsKnown = true;
    return m_lNumRows;
}

// No file is written here: when skipping, the in-memory list of deleted records is built if it is
// not yet known. Clearing the known flag forces CalculateRecordCount to scan.
bool CQoInputFilterDbase34::CreateIndexFile()
{
    if (!m_file.IsOpen())
        return false;
    if (m_bSkipDeleted && !m_bDeletedKnown) {
        m_bNumRowsKnown = false;
        CalculateRecordCount();
    }
    return true;
}

// Gives the byte offset of the current record, or -1 when there is none.
long long CQoInputFilterDbase34::getActPosInFile()
{
    if (m_physical < 0 || !m_file.IsOpen())
        return -1;
    return RecordOffset(std::uint32_t(m_physical));
}

// ---------------------------------------------------------------------------
// settings

bool CQoInputFilterDbase34::StartDescription(CQoString &line)
{
    // All lines are built at once into m_describe; this call returns the first one and
    // NextDescription hands out the rest in order.
    m_describe.clear();
    m_nextDescribe = 0;
    CQoString text;
    // Only a filter that has neither a file nor any fields reports itself as not opened.
    if (!m_file.IsOpen() && m_header.fields.empty()) {
        text = "dBase-Datei (nicht ge\xF6"
               "ffnet)";
        m_describe.push_back(text);
    } else {
        text.Format("dBase %s-Datei %s", m_fileType == filterDbase4 ? "IV" : "III", m_strFileName.GetString());
        m_describe.push_back(text);
        // The header's declared count is shown, which can be larger than the number of rows that
        // can actually be read.
        text.Format("%d Felder, %lu S\xE4tze, Satzl\xE4nge %d", NumFields(),
                    static_cast<unsigned long>(m_header.declaredCount), m_header.recordLength);
        m_describe.push_back(text);
        text.Format("Zeichensatz: %s", CharSetName(m_nRecordCharSet));
        m_describe.push_back(text);
        m_describe.push_back(m_bSkipDeleted ? CQoString("Gel\xF6schte S\xE4tze werden \xFC"
                                                        "bersprungen")
                                            : CQoString("Gel\xF6schte S\xE4tze werden gelesen"));
        for (CDbaseField const &field : m_header.fields) {
            if (field.IsNumeric())
                text.Format("%s %c(%d,%d)", field.Name().GetString(), field.Type(), field.Length(), field.Decimals());
            else
                text.Format("%s %c(%d)", field.Name().GetString(), field.Type(), field.Length());
            m_describe.push_back(text);
        }
    }
    return NextDescription(line);
}

bool CQoInputFilterDbase34::NextDescription(CQoString &line)
{
    if (m_nextDescribe >= m_describe.size())
        return false;
    line = m_describe[m_nextDescribe++];
    return true;
}

// Beyond the base settings, only the skip setting is copied, and only from another dBase input
// filter.
void CQoInputFilterDbase34::CopyFrom(CQoInputFilter const &other)
{
    CQoInputFilter::CopyFrom(other);
    if (auto const *dbf = dynamic_cast<CQoInputFilterDbase34 const *>(&other))
        m_bSkipDeleted = dbf->m_bSkipDeleted;
}

void CQoInputFilterDbase34::WriteConfig(CQoConfigFile &cfg, CQoString const &section)
{
    CQoInputFilter::WriteConfig(cfg, section);
    cfg.SetValue(section, "skipdeleted", m_bSkipDeleted ? 1 : 0);
}

void CQoInputFilterDbase34::ReadConfig(CQoConfigFile &cfg, CQoString const &section)
{
    CQoInputFilter::ReadConfig(cfg, section);
    // skip starts with the current setting, so that setting stands unless GetValue changes it. The
    // flag is set directly here, so the row counts are not reset the way SkipDeleted resets them.
    int skip = m_bSkipDeleted ? 1 : 0;
    cfg.GetValue(section, "skipdeleted", skip);
    m_bSkipDeleted = skip != 0;
}
