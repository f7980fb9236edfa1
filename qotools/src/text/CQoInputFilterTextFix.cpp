/*
 * Reads files of fixed-length records. Row n starts at m_dataStart plus n record lengths, one
 * record later when the first record holds column names, so each row is reached by a seek and no
 * index is kept. Column values are slices of m_record taken by the widths in m_widths, with
 * trailing spaces cut. A short last record goes to HandleShortRecord, which asks the user and then
 * keeps a padded correction for the row or marks it skipped; line ends, spaces and 0x1A bytes
 * after the last full record are not data. The row count is derived from the file length, which is
 * first taken when records are counted.
 */
#include "CQoInputFilterTextFix.h"

#include "CQoConfigFile.h"
#include "CQoException.h"
#include "CQoInterActive.h"
#include "QoLimits.h"
#include "QoTextReader.h"

#include <cstring>

CQoInputFilterTextFix::CQoInputFilterTextFix() : m_reader(new QoTextReader) { m_fileType = filterTextFix; }

// The copy takes the layout but no file and no current row, and its row count is unknown until it
// is counted.
CQoInputFilterTextFix::CQoInputFilterTextFix(CQoInputFilterTextFix const &other)
    : CQoInputFilter(other), m_reader(new QoTextReader), m_nRecordLen(other.m_nRecordLen), m_widths(other.m_widths)
{
    m_lCurrentRow = -1;
    m_bNumRowsKnown = false;
}

CQoInputFilterTextFix &CQoInputFilterTextFix::operator=(CQoInputFilterTextFix const &other)
{
    if (this != &other) {
        CQoInputFilter::operator=(other);
        m_reader->Close();
        m_nRecordLen = other.m_nRecordLen;
        m_widths = other.m_widths;
        m_lCurrentRow = -1;
        m_bNumRowsKnown = false;
    }
    return *this;
}

CQoInputFilterTextFix::~CQoInputFilterTextFix() = default;

void CQoInputFilterTextFix::RecordLen(int length)
{
    // Lengths below 1 become 1 before qolimits::Checked checks the range. A change makes the row
    // count unknown, because every row moves.
    if (length < 1)
        length = 1;
    qolimits::Checked("recordlen", length, 1, qolimits::maxRecordLength);
    if (length != m_nRecordLen) {
        m_nRecordLen = length;
        m_bModified = true;
        m_bNumRowsKnown = false;
    }
}

void CQoInputFilterTextFix::SetNumCols(int cols)
{
    // The base gets the count that m_widths holds after SetCount, which may differ from cols.
    if (m_widths.SetCount(cols))
        m_bModified = true;
    SetNumColsInternal(m_widths.Count());
}

int CQoInputFilterTextFix::ColLen(int col) const { return m_widths.Get(col); }

void CQoInputFilterTextFix::ColLen(int col, int length)
{
    if (m_widths.Set(col, length))
        m_bModified = true;
}

long long CQoInputFilterTextFix::RowOffset(long row) const
{
    // E.g. with 80-byte records, names in the first record and m_dataStart 0, row 0 is at offset
    // 80 and row 2 at 240.
    return m_dataStart + (static_cast<long long>(row) + (m_bFirstRowHasNames ? 1 : 0)) * m_nRecordLen;
}

// What may follow the last record without being data.
static bool IsTrailer(char const *data, std::size_t length)
{
    // Line ends, spaces and the byte 0x1A are not data; an empty range counts as trailer too.
    for (std::size_t i = 0; i < length; ++i)
        if (data[i] != '\r' && data[i] != '\n' && data[i] != ' ' && data[i] != 0x1A)
            return false;
    return true;
}

void CQoInputFilterTextFix::Init(CQoString const &name)
{
    CQoInputFilter::Init(name);
    m_reader->Close();
    // Corrections and the skip mark belong to rows of the previous file, so they are cleared
    // before the new one opens.
    m_corrections.clear();
    m_shortSkipped = false;
    m_shortRow = -1;
    m_bNumRowsKnown = false;
    m_lNumRows = 0;
    m_record.Empty();
    m_reader->Open(m_strFileName, m_nCharSet);
    // A byte-order mark tells the file's encoding better than the setting.
    if (m_reader->CharSet() != m_nCharSet) {
        m_nCharSet = m_reader->CharSet();
        m_bModified = true;
    }
    m_dataStart = 0;
    // Decoded text has its length only once it was read to the end: taken
    // when the records are counted.
    m_fileLength = -1;
    // Without names, every column keeps an empty name.
    m_colNames.assign(static_cast<std::size_t>(m_widths.Count()), CQoString());
    LoadColumnNames();
}

void CQoInputFilterTextFix::LoadColumnNames()
{
    if (!m_reader->IsOpen() || !m_bFirstRowHasNames)
        return;
    m_reader->SeekTo(m_dataStart);
    // The names are each column's slice of the first record without trailing spaces; columns that
    // start past the bytes read keep empty names.
    std::size_t have = m_reader->Ensure(static_cast<std::size_t>(m_nRecordLen));
    if (have > static_cast<std::size_t>(m_nRecordLen))
        have = static_cast<std::size_t>(m_nRecordLen);
    CQoString header(m_reader->Data(), static_cast<int>(have));
    NoteUnmapped(m_reader->UnmappedCount(), m_reader->FirstUnmapped(), m_dataStart,
                 m_dataStart + static_cast<long long>(have), -1);
    m_colNames.assign(static_cast<std::size_t>(m_widths.Count()), CQoString());
    for (int i = 0; i < m_widths.Count() && m_widths.Offset(i) < static_cast<int>(have); ++i) {
        CQoString name = header.Mid(m_widths.Offset(i), m_widths.Get(i));
        name.TrimRight(" ");
        m_colNames[static_cast<std::size_t>(i)] = name;
    }
    // The reader has moved, so no row is left current.
    m_lCurrentRow = -1;
}

long CQoInputFilterTextFix::CalculateRecordCount()
{
    if (m_bNumRowsKnown)
        return m_lNumRows;
    if (!m_reader->IsOpen())
        return 0;
    if (m_fileLength < 0)
        m_fileLength = m_reader->Length();
    // rows = (length - start of data) / record length, plus one for a short tail that holds data
    // and was not skipped. E.g. 1000 bytes of 80-byte records without names give 12 full rows and
    // a 40-byte tail, so 13 rows when the tail holds data.
    long long dataStart = RowOffset(0);
    long long rest = m_fileLength > dataStart ? m_fileLength - dataStart : 0;
    long rows = static_cast<long>(rest / m_nRecordLen);
    long long tail = rest % m_nRecordLen;
    if (tail > 0) {
        // A short last record counts when it is data (and not skipped).
        m_reader->SeekTo(dataStart + rest - tail);
        std::size_t have = m_reader->Ensure(static_cast<std::size_t>(tail));
        if (!IsTrailer(m_reader->Data(), have) && !m_shortSkipped)
            ++rows;
        // The tail check moved the reader, so the current record is read again.
        if (m_lCurrentRow >= 0)
            ReadRecord(m_lCurrentRow);
    }
    m_lNumRows = rows;
    m_bNumRowsKnown = true;
    return rows;
}

// Reuses a correction already made for the row, and a row skipped before stays skipped without
// another question. Otherwise the user decides: taking over pads the text with spaces or cuts it
// to the record length, skipping marks the row and lowers a known row count to it, and stopping
// throws.
bool CQoInputFilterTextFix::HandleShortRecord(long row, long long offset, std::size_t have)
{
    auto known = m_corrections.find(row);
    if (known != m_corrections.end()) {
        m_record = known->second;
        return true;
    }
    if (m_shortSkipped && row == m_shortRow)
        return false;
    CQoString data(m_reader->Data(), static_cast<int>(have));
    int pos = static_cast<int>(have);
    CQoString name;
    name.Format("Satz %ld", row + 1);
    int answer;
    {
        NamedForRepair named(name);
        answer = ReportWrongInput(data, pos);
    }
    m_strLastWrongInput.Format("%s: %d statt %d Zeichen (%s)", name.GetString(), static_cast<int>(have), m_nRecordLen,
                               m_strFileName.GetString());
    switch (answer) {
    case CQoInterActive::repairTakeOver: {
        CQoString record = data;
        record.TrimNewline();
        if (record.GetLength() > m_nRecordLen)
            record = record.Left(m_nRecordLen);
        while (record.GetLength() < m_nRecordLen)
            record += ' ';
        m_corrections[row] = record;
        m_record = record;
        return true;
    }
    case CQoInterActive::repairSkip:
        m_shortSkipped = true;
        m_shortRow = row;
        if (m_bNumRowsKnown && m_lNumRows > row)
            m_lNumRows = row;
        return false;
    case CQoInterActive::repairStop:
        CQoException::Throw("Einlesen abgebrochen", m_strFileName);
    default:
        CQoException::Throw(CQoException::formatError, m_strLastWrongInput);
    }
}

bool CQoInputFilterTextFix::ReadRecord(long row)
{
    if (row < 0 || !m_reader->IsOpen())
        return false;
    long long offset = RowOffset(row);
    m_reader->SeekTo(offset);
    std::size_t want = static_cast<std::size_t>(m_nRecordLen);
    std::size_t have = m_reader->Ensure(want);
    if (have >= want) {
        m_record.Assign(m_reader->Data(), want);
        NoteUnmapped(m_reader->UnmappedCount(), m_reader->FirstUnmapped(), offset,
                     offset + static_cast<long long>(want), row);
        return true;
    }
    // Nothing left, or only trailer bytes, means the data has ended; any other shorter rest is a
    // short record.
    if (have == 0 || IsTrailer(m_reader->Data(), have))
        return false;
    return HandleShortRecord(row, offset, have);
}

bool CQoInputFilterTextFix::FirstRow() { return AbsoluteRow(0); }

bool CQoInputFilterTextFix::NextRow()
{
    if (m_lCurrentRow < 0)
        return false;
    return AbsoluteRow(m_lCurrentRow + 1);
}

bool CQoInputFilterTextFix::AbsoluteRow(long row)
{
    // A row that is already current is not read again.
    if (row == m_lCurrentRow && row >= 0)
        return true;
    if (!ReadRecord(row)) {
        m_lCurrentRow = -1;
        return false;
    }
    m_lCurrentRow = row;
    return true;
}

void CQoInputFilterTextFix::Value(int col, CQoString &value)
{
    value.Empty();
    if (m_lCurrentRow < 0 || col < 0 || col >= m_widths.Count())
        return;
    int start = m_widths.Offset(col);
    // E.g. widths 4 and 6 over the record "AB  CDEF  ": column 1 covers bytes 4 to 10 and gives
    // "CDEF" once the spaces are cut.
    if (start >= m_record.GetLength())
        return;
    int end = start + m_widths.Get(col);
    if (end > m_record.GetLength())
        end = m_record.GetLength();
    char const *data = m_record.GetString();
    while (end > start && data[end - 1] == ' ')
        --end;
    value.Assign(data + start, static_cast<std::size_t>(end - start));
}

// Rows are found by seeking, so no index is built; the result says only whether a file is open.
bool CQoInputFilterTextFix::CreateIndexFile() { return m_reader->IsOpen(); }

long long CQoInputFilterTextFix::getActPosInFile() { return m_lCurrentRow >= 0 ? RowOffset(m_lCurrentRow) : -1; }

bool CQoInputFilterTextFix::CloseFile()
{
    m_reader->Close();
    return CQoInputFilter::CloseFile();
}

bool CQoInputFilterTextFix::StartDescription(CQoString &line)
{
    BeginDescription();
    CQoString text;
    // The description is the record length followed by one line for each column.
    text.Format("Satzl\xE4nge: %d", m_nRecordLen);
    AddDescription(text);
    for (int i = 0; i < m_widths.Count(); ++i)
        AddDescription(m_widths.Description(i));
    return NextDescription(line);
}

void CQoInputFilterTextFix::CopyFrom(CQoInputFilter const &other)
{
    CQoInputFilter::CopyFrom(other);
    if (auto const *fix = dynamic_cast<CQoInputFilterTextFix const *>(&other)) {
        m_nRecordLen = fix->m_nRecordLen;
        m_widths = fix->m_widths;
        SetNumColsInternal(m_widths.Count());
    }
}

void CQoInputFilterTextFix::WriteConfig(CQoConfigFile &cfg, CQoString const &section)
{
    CQoInputFilter::WriteConfig(cfg, section);
    cfg.SetValue(section, "recordlen", m_nRecordLen);
    m_widths.WriteConfig(cfg, section);
}

void CQoInputFilterTextFix::ReadConfig(CQoConfigFile &cfg, CQoString const &section)
{
    CQoInputFilter::ReadConfig(cfg, section);
    int length = m_nRecordLen;
    // GetValue checks the stored length against 1 and qolimits::maxRecordLength, and RecordLen
    // applies it.
    if (cfg.GetValue(section, "recordlen", length, 1, qolimits::maxRecordLength))
        RecordLen(length);
    if (m_widths.ReadConfig(cfg, section))
        m_bModified = true;
    SetNumColsInternal(m_widths.Count());
}
