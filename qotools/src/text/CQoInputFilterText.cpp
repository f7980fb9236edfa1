// Record reading, the row index and record repair of the text filters.
#include "CQoInputFilterText.h"

#include "CQoConfigFile.h"
#include "CQoException.h"
#include "CQoInterActive.h"
#include "QoLimits.h"
#include "QoTextReader.h"

#include <algorithm>
#include <cstring>

namespace {
// A record larger than this is taken as defective (a runaway encloser), so
// that a damaged file cannot make the filter hold the rest of it in memory.
constexpr std::size_t kMaxRecord = qolimits::maxRecordLength;
// How much of the data after a defective record the repair hook gets.
constexpr std::size_t kRepairData = 64u << 10;
// Rows whose field counts set the column count of a file without names.
constexpr int kSampleRows = 100;
// Attempts of the one-line correction before reading stops.
constexpr int kMaxCorrections = 100;

// Raised when the user stops reading in a repair dialog or gives up correcting a record, so the
// read ends with an exception that names the file.
[[noreturn]] void ThrowStopped(CQoString const &file) { CQoException::Throw("Einlesen abgebrochen", file); }

} // namespace

CQoInputFilterText::CQoInputFilterText() : m_reader(new QoTextReader) {}

// A copy takes the settings; it opens its own file with Init.
CQoInputFilterText::CQoInputFilterText(CQoInputFilterText const &other)
    : CQoInputFilter(other), m_reader(new QoTextReader), m_nSkip(other.m_nSkip)
{
    // ResetRows leaves the copy with no rows read, no index and no repair decisions; the column
    // count is copied after it because ResetRows does not set it.
    ResetRows();
    m_nNumCols = other.m_nNumCols;
}

CQoInputFilterText &CQoInputFilterText::operator=(CQoInputFilterText const &other)
{
    if (this != &other) {
        CQoInputFilter::operator=(other);
        // Only settings are taken: the open file is closed and the row state reset, so Init must
        // run before rows are read again.
        m_reader->Close();
        m_nSkip = other.m_nSkip;
        ResetRows();
    }
    return *this;
}

CQoInputFilterText::~CQoInputFilterText() = default;

// Returns the row state to that of an unread file: no current row (-1), next record at offset 0,
// empty index, no repair decisions or line marks, and an unknown row count. Init calls it before
// opening.
void CQoInputFilterText::ResetRows()
{
    m_nFields = 0;
    m_scratch.clear();
    m_recordBase = nullptr;
    m_recordInReader = false;
    m_index.clear();
    m_indexComplete = false;
    m_repairs.clear();
    m_lineMarks.clear();
    m_lCurrentRow = -1;
    m_curOffset = -1;
    m_nextOffset = 0;
    m_dataStart = 0;
    m_bNumRowsKnown = false;
    m_lNumRows = 0;
}

void CQoInputFilterText::Skip(int lines)
{
    // A negative count is taken as zero, and m_bModified is set only when the count really
    // changes.
    if (lines < 0)
        lines = 0;
    if (lines != m_nSkip) {
        m_nSkip = lines;
        m_bModified = true;
    }
}

// --- fields --------------------------------------------------------------------

void CQoInputFilterText::GrowFields() { m_fields.resize(m_fields.empty() ? 32 : m_fields.size() * 2); }

// Closes the field being built in m_scratch, from m_scratchStart to the buffer's end, and marks it
// as scratch so Value copies it instead of reading it ahead from the reader's window. The field
// array doubles, starting at 32, when it is full.
void CQoInputFilterText::EndScratchField()
{
    if (m_nFields == m_fields.size())
        GrowFields();
    m_fields[m_nFields++] = {static_cast<std::uint32_t>(m_scratchStart),
                             static_cast<std::uint32_t>(m_scratch.size() - m_scratchStart), true};
}

// --- parsing at the reader's position ----------------------------------------------

int CQoInputFilterText::ParseHere(std::size_t &used)
{
    // The request starts at 4096 bytes and doubles with each parseMore, e.g. 4096, then 8192 when
    // 4096 were available, until the record ends or the limit is reached.
    std::size_t want = 4096;
    for (;;) {
        std::size_t avail = m_reader->Ensure(want);
        // The parser sees no more than the longest record and its line end,
        // so the limit holds exactly, however much the reader has read.
        bool const capped = avail > kMaxRecord + 2;
        if (capped)
            avail = kMaxRecord + 2;
        char const *begin = m_reader->Data();
        m_recordBase = begin;
        m_recordInReader = true;
        ClearFields();
        // End of file counts only when the window was not cut at the limit; otherwise the parser
        // would take the cut for the end of the record.
        int result = ParseRecord(begin, begin + avail, m_reader->AtEof() && !capped, used);
        if (result != parseMore)
            return result;
        // A full window that still needs more means a record longer than kMaxRecord, reported as
        // unterminated.
        if (avail >= kMaxRecord)
            return parseUnterminated;
        want = avail * 2;
    }
}

// Parses a record held in text, as for a taken-over repair. The text is copied to m_correction
// first, so the field pointers refer to the member's buffer and not the caller's string; text that
// still wants more at its end is reported as unterminated.
int CQoInputFilterText::ParseText(CQoString const &text, std::size_t &used)
{
    m_correction = text;
    char const *begin = m_correction.GetString();
    m_recordBase = begin;
    m_recordInReader = false;
    ClearFields();
    int result = ParseRecord(begin, begin + m_correction.GetLength(), true, used);
    return result == parseMore ? parseUnterminated : result;
}

// Moves past the given number of line ends from offset and returns the offset after them, or the
// end offset when the file ends first. A line end is \r\n, a lone \r or a lone \n.
long long CQoInputFilterText::SkipLines(long long offset, int lines)
{
    m_reader->SeekTo(offset);
    for (int i = 0; i < lines; ++i) {
        for (;;) {
            std::size_t avail = m_reader->Ensure(1);
            if (avail == 0)
                return m_reader->Tell();
            char const *data = m_reader->Data();
            char const *nl = static_cast<char const *>(std::memchr(data, '\n', avail));
            // Only a \r before the first \n matters. It ends the line, and a \n right after it
            // belongs to the same line end, even when it comes only after a refill.
            char const *cr = static_cast<char const *>(std::memchr(data, '\r', nl ? nl - data : avail));
            if (cr) {
                m_reader->Advance(cr - data + 1);
                if (m_reader->Ensure(1) && *m_reader->Data() == '\n')
                    m_reader->Advance(1);
                break;
            }
            if (nl) {
                m_reader->Advance(nl - data + 1);
                break;
            }
            // No line end in the window, so all of it is skipped and the window refilled.
            m_reader->Advance(avail);
        }
    }
    return m_reader->Tell();
}

// Accepts every record. A derived filter returns a non-empty reason to mark a parsed record as
// defective, as CQoInputFilterTextVF does for text after its last column.
CQoString CQoInputFilterText::CheckRecord() { return CQoString(); }

// Parses the record at offset into the fields, sets m_curOffset and m_nextOffset, and returns
// false at end of file. Stored decisions come first: a skipped record sends the read on to its
// stored next offset, and a taken-over one is parsed from its corrected text. A defect goes to
// HandleDefect, which stores a decision or throws, and the loop then reads again under that
// decision.
bool CQoInputFilterText::ReadRecordAt(long long offset, bool checkLayout)
{
    if (!m_reader->IsOpen())
        CQoException::Throw(CQoException::notOpen, m_strFileName);
    for (;;) {
        auto repair = m_repairs.empty() ? m_repairs.end() : m_repairs.find(offset);
        if (repair != m_repairs.end()) {
            if (!repair->second.takeOver) {
                offset = repair->second.next;
                continue;
            }
            std::size_t used = 0;
            ParseText(repair->second.record, used);
            m_curOffset = offset;
            m_nextOffset = repair->second.next;
            // Skipped records before this offset are added to the row, so the number given is the
            // record's place in the file; the name row keeps -1.
            NoteUnmapped(m_reader->UnmappedCount(), m_reader->FirstUnmapped(), m_curOffset, m_nextOffset,
                         m_lReadingRow < 0 ? m_lReadingRow : m_lReadingRow + SkippedBefore(m_curOffset));
            return true;
        }
        m_reader->SeekTo(offset);
        std::size_t used = 0;
        int result = ParseHere(used);
        if (result == parseEnd)
            return false;
        if (result == parseRecord) {
            CQoString why = checkLayout ? CheckRecord() : CQoString();
            if (why.IsEmpty()) {
                m_reader->Advance(used);
                m_curOffset = offset;
                // used includes the line end, e.g. a 10-character record with \r\n at offset 100
                // gives a next offset of 112.
                m_nextOffset = offset + static_cast<long long>(used);
                NoteUnmapped(m_reader->UnmappedCount(), m_reader->FirstUnmapped(), m_curOffset, m_nextOffset,
                             m_lReadingRow < 0 ? m_lReadingRow : m_lReadingRow + SkippedBefore(m_curOffset));
                return true;
            }
            HandleDefect(offset, why, result);
        } else {
            HandleDefect(offset, DefectOfUnterminated(), result);
        }
        // The decision is stored now; read again with it.
    }
}

// m_repairs is ordered by offset, so the loop stops at the first entry at or after offset. Only
// skipped records are counted, because a taken-over record is still a row.
long CQoInputFilterText::SkippedBefore(long long offset) const
{
    long skipped = 0;
    for (auto const &[at, repair] : m_repairs) {
        if (at >= offset)
            break;
        skipped += repair.takeOver ? 0 : 1;
    }
    return skipped;
}

// Counts line ends before offset, counting \r\n once, from the nearest stored mark at or before
// offset, and stores the result as a new mark. E.g. the bytes a\r\nb\n before offset give 2.
long long CQoInputFilterText::LineEndsBefore(long long offset)
{
    // From the nearest offset counted before; marks are few (one per named
    // record), so a pass over a file counts each byte about once.
    auto mark = m_lineMarks.upper_bound(offset);
    long long at = 0, ends = 0;
    if (mark != m_lineMarks.begin()) {
        --mark;
        at = mark->first;
        ends = mark->second;
    }
    m_reader->SeekTo(at);
    bool crBefore = false;
    while (at < offset) {
        std::size_t avail = m_reader->Ensure(1);
        if (avail == 0)
            break;
        avail = static_cast<std::size_t>(std::min<long long>(static_cast<long long>(avail), offset - at));
        char const *data = m_reader->Data();
        for (std::size_t i = 0; i < avail; ++i) {
            char c = data[i];
            if (c == '\n')
                ends += crBefore ? 0 : 1;
            else if (c == '\r')
                ++ends;
            crBefore = c == '\r';
        }
        m_reader->Advance(avail);
        at += static_cast<long long>(avail);
    }
    m_lineMarks[offset] = ends;
    return ends;
}

CQoString CQoInputFilterText::RecordName(long long offset)
{
    if (m_lReadingRow < 0)
        return "Kopfzeile";
    CQoString name;
    name.Format("Satz %ld (Zeile %lld)", m_lReadingRow + SkippedBefore(offset) + 1, LineEndsBefore(offset) + 1);
    return name;
}

CQoString CQoInputFilterText::DefectOfUnterminated()
{
    // The parser ran out of file or of the size limit inside a record. When
    // the record has no line break in it, no encloser kept a line end
    // from ending it: it is simply too long.
    std::size_t avail = std::min(m_reader->Avail(), kMaxRecord);
    char const *data = m_reader->Data();
    // Only the first kMaxRecord bytes are searched, the part the parser could see.
    bool lineBreak = std::memchr(data, '\n', avail) || std::memchr(data, '\r', avail);
    if (avail >= kMaxRecord && !lineBreak) {
        CQoString why;
        why.Format("Satz l\xE4nger als %u Zeichen", static_cast<unsigned>(kMaxRecord));
        return why;
    }
    return "Begrenzer nicht geschlossen";
}

// Shows the defective record to the user and stores the answer under its offset in m_repairs:
// skip, take over a corrected text, or stop. The next record is assumed to start after the first
// line end in the data, and the user can move that start through pos.
bool CQoInputFilterText::HandleDefect(long long offset, CQoString const &why, int)
{
    // The defective record and what follows it, and the next line as the
    // presumed start of the next record.
    m_reader->SeekTo(offset);
    std::size_t avail = m_reader->Ensure(kRepairData);
    if (avail > kRepairData)
        avail = kRepairData;
    CQoString data(m_reader->Data(), static_cast<int>(avail));
    int pos = static_cast<int>(avail);
    for (std::size_t i = 0; i < avail; ++i) {
        char c = data.GetString()[i];
        if (c == '\n' || c == '\r') {
            std::size_t next = i + 1;
            if (c == '\r' && next < avail && data.GetString()[next] == '\n')
                ++next;
            pos = static_cast<int>(next);
            break;
        }
    }
    int const presumed = pos;
    CQoString const name = RecordName(offset); // moves the reader; `data` holds the record
    // Named for the repair dialog and for the correction after it.
    NamedForRepair named(name);
    // ReportWrongInput may set pos to the start the user picked for the next record; any value
    // outside 1 to avail falls back to the presumed start.
    int const answer = ReportWrongInput(data, pos);
    m_strLastWrongInput = name + ": " + why + " (" + m_strFileName + ")";
    if (pos <= 0 || pos > static_cast<int>(avail))
        pos = presumed;
    // Skipping is the default, with reading going on at offset + pos. E.g. a defect at offset 5000
    // whose first line ends with \r\n at bytes 40 and 41 gives pos 42 and a next offset of 5042.
    Repair decision{false, CQoString(), offset + pos};
    switch (answer) {
    case CQoInterActive::repairSkip:
        break;
    case CQoInterActive::repairTakeOver: {
        CQoString record = data;
        // The text must parse as exactly one record that passes CheckRecord, with nothing but a
        // line end after it. Until it does, the user corrects it again, and reading stops when the
        // user cancels or after kMaxCorrections failed attempts.
        for (int attempt = 0;; ++attempt) {
            std::size_t used = 0;
            int result = ParseText(record, used);
            bool fits = result == parseRecord && CheckRecord().IsEmpty();
            if (fits) {
                // The rest after the record may only be its line end.
                CQoString rest = record.Mid(static_cast<int>(used));
                rest.TrimNewline();
                fits = rest.IsEmpty();
            }
            if (fits)
                break;
            if (attempt >= kMaxCorrections || CQoInterActive::CorrectRepair(record) != 1)
                ThrowStopped(m_strFileName);
        }
        // The record is stored without its line end, and ParseText reads it with eof set, so the
        // record ends where the text ends.
        record.TrimNewline();
        decision.takeOver = true;
        decision.record = record;
        break;
    }
    case CQoInterActive::repairStop:
        ThrowStopped(m_strFileName);
    default:
        // Any other answer becomes a format error that carries the record name and the reason.
        CQoException::Throw(CQoException::formatError, m_strLastWrongInput);
    }
    m_repairs[offset] = decision;
    return true;
}

// --- opening -------------------------------------------------------------------------

void CQoInputFilterText::Init(CQoString const &name)
{
    // Opens the file, skips m_nSkip lines, reads the name row when names are set, and fixes the
    // column count; m_dataStart then marks the first data record.
    CQoInputFilter::Init(name);
    ResetRows();
    m_reader->Close();
    m_reader->Open(m_strFileName, m_nCharSet, true);
    // A byte-order mark tells the file's encoding better than the setting.
    if (m_reader->CharSet() != m_nCharSet) {
        m_nCharSet = m_reader->CharSet();
        m_bModified = true;
    }
    // -1 marks the name row for RecordName and for the unmapped-character report.
    m_lReadingRow = -1;
    long long offset = SkipLines(0, m_nSkip);
    if (m_bFirstRowHasNames) {
        // The name row is read without a layout check, since it need not fit the data layout.
        if (ReadRecordAt(offset, false)) {
            std::vector<CQoString> names(m_nFields);
            for (int i = 0; i < NumFields(); ++i) {
                char const *data;
                std::size_t length;
                FieldAt(i, data, length);
                names[i].Assign(data, length);
            }
            m_colNames = names;
            // When no name row could be read, the data starts right after the skipped lines.
            offset = m_nextOffset;
        }
    } else {
        m_colNames.clear();
    }
    m_dataStart = offset;
    m_nextOffset = offset;
    DetermineColumns();
    // Names are padded or cut to the column count, so there is one entry for each column.
    m_colNames.resize(m_nNumCols);
    // DetermineColumns has read sample rows, so no row is left current.
    m_lCurrentRow = -1;
}

// With names, the column count is the number of names; otherwise it is the largest field count
// among the first kSampleRows records, e.g. rows of 3, 5 and 4 fields give 5. Defects met in these
// records are asked about and stored now.
void CQoInputFilterText::DetermineColumns()
{
    if (m_bFirstRowHasNames) {
        m_nNumCols = static_cast<int>(m_colNames.size());
        return;
    }
    int most = 0;
    long long offset = m_dataStart;
    for (int row = 0; row < kSampleRows; ++row) {
        m_lReadingRow = row;
        if (!ReadRecordAt(offset, false))
            break;
        most = std::max(most, NumFields());
        offset = m_nextOffset;
    }
    m_nNumCols = most;
}

// Rereads the name row and then returns to the row that was current. Names past m_nNumCols are
// dropped, and missing ones stay empty.
void CQoInputFilterText::LoadColumnNames()
{
    if (!m_reader->IsOpen() || !m_bFirstRowHasNames)
        return;
    long current = m_lCurrentRow;
    m_lReadingRow = -1;
    long long offset = SkipLines(0, m_nSkip);
    if (ReadRecordAt(offset, false)) {
        m_colNames.assign(m_nNumCols, CQoString());
        for (int i = 0; i < NumFields() && i < m_nNumCols; ++i) {
            char const *data;
            std::size_t length;
            FieldAt(i, data, length);
            m_colNames[i].Assign(data, length);
        }
    }
    // Set to -1 first, or AbsoluteRow would return at once for the same row without reading it
    // again.
    m_lCurrentRow = -1;
    if (current >= 0)
        AbsoluteRow(current);
}

bool CQoInputFilterText::CloseFile()
{
    m_reader->Close();
    CQoInputFilter::CloseFile();
    m_nFields = 0;
    return true;
}

bool CQoInputFilterText::ReopenFile()
{
    // Init resets the rows, so the index and every stored repair decision are dropped and defects
    // are asked about again.
    Init(CQoString(m_strFileName));
    return true;
}

// --- rows ----------------------------------------------------------------------------

bool CQoInputFilterText::ReadRow(long row, long long offset)
{
    // Set before the read so that messages and the unmapped-character report name this row.
    m_lReadingRow = row;
    if (!ReadRecordAt(offset, true)) {
        // A row of the index must still be there: the file was cut short.
        if (static_cast<std::size_t>(row) < m_index.size())
            CQoException::Throw("Die Datei hat sich beim Lesen ge\xE4ndert", m_strFileName);
        // Reaching the end right after the last indexed row proves the index complete and gives
        // the row count, e.g. 250 indexed rows and no record at row 250 give 250 rows. Without the
        // cache the count is taken too, but the index is never marked complete.
        if (static_cast<std::size_t>(row) == m_index.size() || m_bNoCache) {
            m_indexComplete = !m_bNoCache;
            if (!m_bNumRowsKnown) {
                m_lNumRows = row;
                m_bNumRowsKnown = true;
            }
        }
        m_lCurrentRow = -1;
        m_nFields = 0;
        return false;
    }
    // The index grows only in order: a row is added only when it directly follows the last indexed
    // row.
    if (!m_bNoCache && static_cast<std::size_t>(row) == m_index.size())
        m_index.push_back(m_curOffset);
    m_lCurrentRow = row;
    return true;
}

bool CQoInputFilterText::FirstRow()
{
    if (!m_reader->IsOpen())
        return false;
    return ReadRow(0, m_dataStart);
}

bool CQoInputFilterText::NextRow()
{
    if (m_lCurrentRow < 0 || !m_reader->IsOpen())
        return false;
    long next = m_lCurrentRow + 1;
    // An indexed row is read from its stored offset, otherwise the record after the current one at
    // m_nextOffset.
    long long offset = static_cast<std::size_t>(next) < m_index.size() ? m_index[next] : m_nextOffset;
    return ReadRow(next, offset);
}

// Reads an indexed row directly; a row past the index is reached by reading on from the last
// indexed row. Without the cache, a target before the current row restarts from the first row.
bool CQoInputFilterText::AbsoluteRow(long row)
{
    if (row < 0 || !m_reader->IsOpen())
        return false;
    if (row == m_lCurrentRow)
        return true;
    if (static_cast<std::size_t>(row) < m_index.size())
        return ReadRow(row, m_index[row]);
    if (m_indexComplete)
        return false;
    // Walk forward from the furthest row known (without index: from the
    // current row, or from the start).
    if (m_bNoCache) {
        if ((m_lCurrentRow < 0 || m_lCurrentRow > row) && !FirstRow())
            return false;
    } else if (m_lCurrentRow < 0 || static_cast<std::size_t>(m_lCurrentRow) + 1 < m_index.size()) {
        bool ok = m_index.empty() ? FirstRow() : ReadRow(static_cast<long>(m_index.size()) - 1, m_index.back());
        if (!ok)
            return false;
    }
    while (m_lCurrentRow < row)
        if (!NextRow())
            return false;
    return true;
}

void CQoInputFilterText::Value(int col, CQoString &value)
{
    // A column the current row lacks, or a field past the column count, gives an empty value.
    if (m_lCurrentRow < 0 || col < 0 || col >= NumFields() || col >= m_nNumCols) {
        value.Empty();
        return;
    }
    char const *data;
    std::size_t length;
    FieldAt(col, data, length);
    // A field of the reader's window may be read ahead; a repaired text or
    // an unescaped value is copied exactly.
    if (m_recordInReader && !m_fields[static_cast<std::size_t>(col)].scratch)
        value.AssignReadAhead(data, length);
    else
        value.Assign(data, length);
}

// A row counts as empty when every field has length zero, and so does the state with no current
// row.
bool CQoInputFilterText::EmptyRow()
{
    if (m_lCurrentRow < 0)
        return true;
    for (std::size_t i = 0; i < m_nFields; ++i)
        if (m_fields[i].length)
            return false;
    return true;
}

void CQoInputFilterText::ColName(int col, CQoString &name) { CQoInputFilter::ColName(col, name); }

// The count comes from reading every record through CreateIndexFile, so repair dialogs may appear
// for defects not met yet.
long CQoInputFilterText::CalculateRecordCount()
{
    if (m_bNumRowsKnown)
        return m_lNumRows;
    if (!m_reader->IsOpen())
        return 0;
    CreateIndexFile();
    return m_lNumRows;
}

// Reads to the end from the last indexed row, or from the start without the cache, and then
// returns to the row that was current. Returns false without the cache, since then no index is
// kept.
bool CQoInputFilterText::CreateIndexFile()
{
    if (!m_reader->IsOpen())
        return false;
    if (!m_indexComplete || !m_bNumRowsKnown) {
        long current = m_lCurrentRow;
        // Start at the furthest row known, then read to the end.
        bool ok =
            m_index.empty() || m_bNoCache ? FirstRow() : ReadRow(static_cast<long>(m_index.size()) - 1, m_index.back());
        while (ok)
            ok = NextRow();
        if (current >= 0)
            AbsoluteRow(current);
    }
    return !m_bNoCache;
}

void CQoInputFilterText::NoCache(bool noCache)
{
    CQoInputFilter::NoCache(noCache);
    // Turning the cache off frees the index, and AbsoluteRow then reads forward instead of using
    // stored offsets.
    if (noCache) {
        m_index.clear();
        m_index.shrink_to_fit();
        m_indexComplete = false;
    }
}

// The offset of the current record, or -1 when there is none.
long long CQoInputFilterText::getActPosInFile() { return m_lCurrentRow >= 0 ? m_curOffset : -1; }

// --- settings ------------------------------------------------------------------------

void CQoInputFilterText::CopyFrom(CQoInputFilter const &other)
{
    CQoInputFilter::CopyFrom(other);
    // Only a text filter has a skip count; any other filter passes on the base settings only.
    if (auto const *text = dynamic_cast<CQoInputFilterText const *>(&other))
        m_nSkip = text->m_nSkip;
}

void CQoInputFilterText::WriteConfig(CQoConfigFile &cfg, CQoString const &section)
{
    CQoInputFilter::WriteConfig(cfg, section);
    cfg.SetValue(section, "skip", m_nSkip);
}

void CQoInputFilterText::ReadConfig(CQoConfigFile &cfg, CQoString const &section)
{
    CQoInputFilter::ReadConfig(cfg, section);
    int skip = m_nSkip;
    // A missing key keeps the count, and a read value goes through Skip, which turns a negative
    // count into zero.
    if (cfg.GetValue(section, "skip", skip))
        Skip(skip);
}
