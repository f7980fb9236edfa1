// The input filter's common state and the defaults of its operations.
#include "CQoInputFilter.h"

#include "CQoConfigFile.h"
#include "CQoException.h"
#include "CQoFile.h"
#include "CQoInterActive.h"

#include <cstdio>

// The character set stays Windows ANSI until CharSet or ReadConfig changes it.
CQoInputFilter::CQoInputFilter() : m_nCharSet(CQoFile::ansi) {}

CQoInputFilter::CQoInputFilter(CQoInputFilter const &other) = default;
CQoInputFilter &CQoInputFilter::operator=(CQoInputFilter const &other) = default;

CQoInputFilter::~CQoInputFilter() = default;

// The object must have been created with new and must not be touched after this call.
void CQoInputFilter::Delete() { delete this; }

char const *CQoInputFilter::FileName() const { return m_strFileName; }

// A stored non-empty name wins. Otherwise, and for columns beyond the stored names, a 1-based name
// is built, so column 0 gives "Feld 1".
CQoString CQoInputFilter::DefaultColName(int col) const
{
    if (col >= 0 && col < static_cast<int>(m_colNames.size()) && !m_colNames[col].IsEmpty())
        return m_colNames[col];
    CQoString name;
    name.Format("Feld %d", col + 1);
    return name;
}

void CQoInputFilter::ColName(int col, CQoString &name)
{
    // Columns outside NumCols yield an empty name instead of a generated one.
    if (col < 0 || col >= NumCols()) {
        name.Empty();
        return;
    }
    name = DefaultColName(col);
}

// Grows the name list on demand and marks the filter modified only when the name actually changes.
void CQoInputFilter::SetColName(int col, CQoString const &name)
{
    if (col < 0 || col >= NumCols())
        return;
    if (static_cast<int>(m_colNames.size()) <= col)
        m_colNames.resize(col + 1);
    if (m_colNames[col] != name) {
        m_colNames[col] = name;
        m_bModified = true;
    }
}

// Negative counts clamp to 0. The name list is resized to match, which drops names past the new
// count.
void CQoInputFilter::SetNumColsInternal(int cols)
{
    if (cols < 0)
        cols = 0;
    m_nNumCols = cols;
    m_colNames.resize(cols);
}

int CQoInputFilter::NumCols() { return m_nNumCols; }

long CQoInputFilter::NumRows() { return CalculateRecordCount(); }

// The count is cached after the first call. Otherwise every row is walked with FirstRow/NextRow,
// which moves the current row. With the base FirstRow, which reports no rows, the count is 0.
long CQoInputFilter::CalculateRecordCount()
{
    if (m_bNumRowsKnown)
        return m_lNumRows;
    long count = 0;
    for (bool ok = FirstRow(); ok; ok = NextRow())
        ++count;
    m_lNumRows = count;
    m_bNumRowsKnown = true;
    return m_lNumRows;
}

// Only a positive count is kept as known; zero or a negative value clears the cache, so the next
// NumRows counts again.
void CQoInputFilter::SetNumRows(long rows)
{
    m_lNumRows = rows > 0 ? rows : 0;
    m_bNumRowsKnown = rows > 0;
}

// The base filter has no rows; derived filters supply the real navigation.
bool CQoInputFilter::FirstRow()
{
    m_lCurrentRow = -1;
    return false;
}

bool CQoInputFilter::NextRow() { return false; }

// Restarts with FirstRow when no row is current or the target lies behind, then steps forward with
// NextRow. From row 2 to row 5 this takes three NextRow calls. If any step fails, false is
// returned and the position is left wherever the walk stopped.
bool CQoInputFilter::AbsoluteRow(long row)
{
    if (row < 0)
        return false;
    if (m_lCurrentRow < 0 || row < m_lCurrentRow) {
        if (!FirstRow())
            return false;
    }
    // Rows are counted here, so that derived filters without a row number
    // of their own can use this walk as well.
    long at = m_lCurrentRow < 0 ? 0 : m_lCurrentRow;
    // at starts at the current row, or at 0 when FirstRow left the row at -1.
    while (at < row) {
        if (!NextRow())
            return false;
        ++at;
    }
    // Setting the row here also covers filters whose NextRow does not update m_lCurrentRow.
    m_lCurrentRow = row;
    return true;
}

void CQoInputFilter::Value(int col, CQoString &value) { value.Empty(); }

// Stops at the first non-empty value. A filter with no columns counts as empty.
bool CQoInputFilter::EmptyRow()
{
    CQoString value;
    int cols = NumCols();
    for (int c = 0; c < cols; ++c) {
        Value(c, value);
        if (!value.IsEmpty())
            return false;
    }
    return true;
}

// Clears the position and the wrong-input and unmapped counters. Column names and the row-count
// cache are left alone.
void CQoInputFilter::Init(CQoString const &name)
{
    m_strFileName = name;
    m_lCurrentRow = -1;
    m_lWrongInputs = 0;
    m_strLastWrongInput.Empty();
    m_llUnmapped = 0;
    m_lFirstUnmappedRow = kNoUnmapped;
}

int CQoInputFilter::InputFilterType() const { return m_fileType; }

// Rebuilds the list from scratch. Any character set value not listed is shown as "Windows Ansi".
void CQoInputFilter::BeginDescription()
{
    m_description.clear();
    m_nextDescription = 0;
    AddDescription(CQoString("Datei: ") + m_strFileName);
    CQoString line;
    line.Format("Spalten: %d", m_nNumCols);
    AddDescription(line);
    char const *set = m_nCharSet == CQoFile::ascii     ? "DOS Ascii"
                      : m_nCharSet == CQoFile::ansimix ? "Ansi/Ascii"
                      : m_nCharSet == CQoFile::utf8    ? "UTF-8"
                      : m_nCharSet == CQoFile::utf16   ? "UTF-16"
                                                       : "Windows Ansi";
    AddDescription(CQoString("Zeichensatz: ") + set);
    AddDescription(m_bFirstRowHasNames ? "Erste Zeile enth\xE4lt Feldbezeichnungen" : "Erste Zeile enth\xE4lt Daten");
}

void CQoInputFilter::AddDescription(CQoString const &line) { m_description.push_back(line); }

// Always rebuilds the description; NextDescription then hands out the remaining lines until the
// list runs out.
bool CQoInputFilter::StartDescription(CQoString &line)
{
    BeginDescription();
    return NextDescription(line);
}

bool CQoInputFilter::NextDescription(CQoString &line)
{
    if (m_nextDescription >= m_description.size())
        return false;
    line = m_description[m_nextDescription++];
    return true;
}

// Copies only the character set, the first-row flag and the cache setting, not the file or the
// columns, and marks this filter modified even when nothing differed.
void CQoInputFilter::CopyFrom(CQoInputFilter const &other)
{
    if (&other == this)
        return;
    m_nCharSet = other.m_nCharSet;
    m_bFirstRowHasNames = other.m_bFirstRowHasNames;
    m_bNoCache = other.m_bNoCache;
    m_bModified = true;
}

// Keys of the common settings.
static char const keyFile[] = "file";
// These keys are shared by WriteConfig and ReadConfig and must stay identical for settings to
// round-trip.
static char const keyCharSet[] = "charset";
static char const keyFirstRow[] = "firstrownames";

void CQoInputFilter::WriteConfig(CQoConfigFile &cfg, CQoString const &section)
{
    cfg.SetValue(section, keyFile, m_strFileName);
    cfg.SetValue(section, keyCharSet, CQoFile::StoredCharSet(m_nCharSet));
    cfg.SetValue(section, keyFirstRow, m_bFirstRowHasNames ? 1 : 0);
}

// A missing key leaves the current value. A stored character set goes through CharSet, so an
// unsupported value is ignored.
void CQoInputFilter::ReadConfig(CQoConfigFile &cfg, CQoString const &section)
{
    cfg.GetValue(section, keyFile, m_strFileName);
    int charSet = m_nCharSet;
    if (cfg.GetValue(section, keyCharSet, charSet))
        CharSet(CQoFile::CharSetOfStored(charSet));
    int firstRow = m_bFirstRowHasNames ? 1 : 0;
    if (cfg.GetValue(section, keyFirstRow, firstRow))
        m_bFirstRowHasNames = firstRow != 0;
}

bool CQoInputFilter::GetFirstRowHasNames() const { return m_bFirstRowHasNames; }

void CQoInputFilter::LoadColumnNames() {}

bool CQoInputFilter::CreateIndexFile() { return false; }

// Counts the error and keeps a message showing at most 80 characters, or fewer when nextPos is
// positive and below 80. RepairRecord decides how reading goes on, and its result is returned as
// is.
int CQoInputFilter::ReportWrongInput(CQoString &data, int &nextPos)
{
    ++m_lWrongInputs;
    long row = m_lCurrentRow + 1;
    CQoString shown = data.Left(nextPos > 0 && nextPos < 80 ? nextPos : 80);
    shown.TrimNewline();
    m_strLastWrongInput.Format("Fehlerhafter Satz nach Zeile %ld in %s: %s", row, m_strFileName.GetString(),
                               shown.GetString());
    return CQoInterActive::RepairRecord(m_strFileName, data, nextPos);
}

void CQoInputFilter::NoCache(bool noCache) { m_bNoCache = noCache; }

// An empty target or an unset file throws at once. The file is closed before MoveOver and reopened
// whether or not the move succeeds, so the filter is open again before the failure exception is
// thrown.
void CQoInputFilter::replaceFile(char const *newFile)
{
    if (!newFile || !*newFile || m_strFileName.IsEmpty())
        CQoException::Throw(CQoException::replaceError, m_strFileName);
    CloseFile();
    // One step: the old file stays in place unless the new one takes it.
    if (!CQoFile::MoveOver(newFile, m_strFileName)) {
        ReopenFile();
        CQoException::Throw(CQoException::replaceError, m_strFileName);
    }
    // The replaced content may differ in length, so the row count has to be counted again.
    m_bNumRowsKnown = false;
    m_lNumRows = 0;
    ReopenFile();
}

// The total is replaced on every call. The row is kept only from the first call whose first
// position is non-negative and below end.
void CQoInputFilter::NoteUnmapped(long long count, long long first, long long begin, long long end, long row)
{
    m_llUnmapped = count;
    if (m_lFirstUnmappedRow != kNoUnmapped || first < 0 || first >= end)
        return;
    // A character before this record lay in text no record holds (lines
    // skipped at the start): the record after it is named.
    (void)begin;
    m_lFirstUnmappedRow = row;
}

// Empty when nothing was unmapped. A row of -1 names the header line, other non-negative rows are
// shown 1-based, and any other negative value reads as before the first record.
CQoString CQoInputFilter::UnmappedWarning() const
{
    CQoString text;
    if (m_llUnmapped <= 0)
        return text;
    CQoString where;
    if (m_lFirstUnmappedRow == -1)
        where = "in der Kopfzeile";
    else if (m_lFirstUnmappedRow >= 0)
        where.Format("in Satz %ld", m_lFirstUnmappedRow + 1);
    else
        where = "vor dem ersten Satz";
    text.Format("%lld Zeichen ohne Entsprechung im Windows-Zeichensatz als '?' gelesen, das erste %s (%s)",
                m_llUnmapped, where.GetString(), m_strFileName.GetString());
    return text;
}

// -1 means the base filter has no file position to report.
long long CQoInputFilter::getActPosInFile() { return -1; }

// Ignores values outside the five supported sets and marks the filter modified only on a change.
void CQoInputFilter::CharSet(int charSet)
{
    if (charSet != CQoFile::ansi && charSet != CQoFile::ascii && charSet != CQoFile::ansimix &&
        charSet != CQoFile::utf8 && charSet != CQoFile::utf16)
        return;
    if (charSet != m_nCharSet) {
        m_nCharSet = charSet;
        m_bModified = true;
    }
}

void CQoInputFilter::SetFirstRowHasNames(bool hasNames)
{
    if (hasNames != m_bFirstRowHasNames) {
        m_bFirstRowHasNames = hasNames;
        m_bModified = true;
    }
}

// The base filter holds no file; closing only resets the position.
bool CQoInputFilter::CloseFile()
{
    m_lCurrentRow = -1;
    return true;
}

bool CQoInputFilter::ReopenFile()
{
    // Passes a copy because Init assigns to m_strFileName itself. Going through Init also clears
    // the error counters.
    Init(CQoString(m_strFileName));
    return true;
}
