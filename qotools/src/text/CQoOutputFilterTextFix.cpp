/*
 * Writes fixed-width records: each column's value is cut or right-padded with blanks to that
 * column's length, the record optionally ends in CR LF, and it goes either to the open file or
 * into a caller's string. m_lengths holds one length per column and is kept the same size as the
 * column list by NumCols. NumCols and SetLength both refuse any change that would make the record
 * longer than qolimits::maxRecordLength. Init must succeed before rows are written; it also resets
 * the truncation count that BuildRecord raises. ReadConfig depends on the base ReadConfig setting
 * the column count first, so that m_lengths is sized before lengths are read.
 */
#include "CQoOutputFilterTextFix.h"

#include "../core/QoBytes.h"

#include "CQoConfigFile.h"
#include "CQoException.h"
#include "CQoFile.h"
#include "QoLimits.h"

#include <climits>
#include <cstring>

CQoOutputFilterTextFix::CQoOutputFilterTextFix() = default;

// ReleaseFile may throw CQoException, and an exception must not leave the destructor, so it is
// dropped here.
CQoOutputFilterTextFix::~CQoOutputFilterTextFix()
{
    try {
        ReleaseFile();
    } catch (CQoException const &) {
        // a destructor cannot report; callers who care call ReleaseFile
    }
}

// Resets the count of cut values for the new run. Returns false without an open file, so that
// nothing is written.
bool CQoOutputFilterTextFix::Init()
{
    m_llTruncated = 0;
    if (!m_pFile || !m_pFile->IsOpen())
        return false;
    m_pFile->FileCharSet(m_nFileCharSet);
    return true;
}

// Grows or shrinks m_lengths with the column list, giving new columns defaultLength. If the total
// gets too long, the old column count and lengths are put back before throwing. For example, going
// from 3 to 10 columns adds 7 lengths, and all 7 are removed again on failure.
void CQoOutputFilterTextFix::NumCols(int cols)
{
    std::size_t before = m_columnNames.size();
    CQoOutputFilter::NumCols(cols);
    m_lengths.resize(m_columnNames.size(), defaultLength);
    if (RecordLength() > qolimits::maxRecordLength) {
        // New columns of the default length would make the record too long.
        CQoOutputFilter::NumCols(static_cast<int>(before));
        m_lengths.resize(before);
        CQoString text;
        text.Format("%d Spalten w\xE4ren zusammen l\xE4nger als %d Zeichen", cols, qolimits::maxRecordLength);
        throw CQoException(CQoException::invalidArgument, text, "columns");
    }
}

int CQoOutputFilterTextFix::NumCols() const { return CQoOutputFilter::NumCols(); }

namespace {
CQoString LengthKey(int col)
{
    CQoString key;
    key.Format("column%d_len", col);
    return key;
}
} // namespace

// Zero and negative lengths are stored as given but count as width 0. The check uses the new
// total, not the new length alone. Example: with a 100-character record, a column now 20 wide and
// a new length of 50, the total is 100 - 20 + 50 = 130.
void CQoOutputFilterTextFix::SetLength(int col, int length)
{
    CheckColumn(col);
    if (length > qolimits::maxRecordLength)
        qolimits::Checked(LengthKey(col), length, 0, qolimits::maxRecordLength);
    // Summed in long long so that a length near INT_MAX cannot overflow the test.
    long long total = static_cast<long long>(RecordLength()) - Width(col) + (length > 0 ? length : 0);
    if (total > qolimits::maxRecordLength) {
        CQoString text;
        text.Format("Die Spalten w\xE4ren zusammen %lld Zeichen lang; h\xF6"
                    "chstens %d sind m\xF6glich",
                    total, qolimits::maxRecordLength);
        throw CQoException(CQoException::invalidArgument, text, LengthKey(col));
    }
    m_lengths[std::size_t(col)] = length;
}

int CQoOutputFilterTextFix::Width(int col) const
{
    int length = m_lengths[std::size_t(col)];
    return length > 0 ? length : 0;
}

// Returns the stored value, which may be zero or negative, unlike Width.
int CQoOutputFilterTextFix::GetLength(int col)
{
    CheckColumn(col);
    return m_lengths[std::size_t(col)];
}

void CQoOutputFilterTextFix::CrLf(bool on) { m_bCrLf = on; }

bool CQoOutputFilterTextFix::GetCrLf() const { return m_bCrLf; }

int CQoOutputFilterTextFix::RecordLength() const
{
    // Bounded by SetLength and NumCols; summed in 64 bits all the same.
    long long sum = 0;
    for (int length : m_lengths)
        sum += length > 0 ? length : 0;
    return static_cast<int>(sum);
}

// The record is filled with blanks first, so a short value is padded on the right just by copying
// it in. Example: for length 5, "ab" gives "ab   ", and "abcdefg" gives "abcde" and counts one
// truncation.
void CQoOutputFilterTextFix::BuildRecord(std::string &record)
{
    record.assign(std::size_t(RecordLength()) + (m_bCrLf ? 2 : 0), ' ');
    char *out = &record[0];
    for (std::size_t c = 0; c < m_lengths.size(); ++c) {
        std::size_t length = m_lengths[c] > 0 ? std::size_t(m_lengths[c]) : 0;
        std::string_view const value = m_values[c].Str();
        std::size_t n = value.size();
        if (n > length) {
            n = length;
            ++m_llTruncated;
        }
        qobytes::Copy(out, value.data(), n);
        // With CR LF line ends on, a line break inside a value becomes a blank, so a record keeps
        // to a single line.
        if (m_bCrLf)
            for (std::size_t k = 0; k < n; ++k)
                if (out[k] == '\r' || out[k] == '\n')
                    out[k] = ' ';
        // The cursor always moves by the full column width, whatever the length of the value.
        out += length;
    }
    if (m_bCrLf) {
        out[0] = '\r';
        out[1] = '\n';
    }
}

bool CQoOutputFilterTextFix::WriteRow(CQoString *text)
{
    BuildRecord(m_record);
    if (text) {
        text->Assign(m_record.data(), m_record.size());
        return true;
    }
    WriteToFile(m_record.data(), m_record.size());
    return true;
}

void CQoOutputFilterTextFix::WriteConfig(CQoConfigFile &cfg, CQoString const &section)
{
    CQoOutputFilter::WriteConfig(cfg, section);
    cfg.SetValue(section, "crlf", m_bCrLf ? 1 : 0);
    for (int c = 0; c < NumCols(); ++c)
        cfg.SetValue(section, LengthKey(c), m_lengths[std::size_t(c)]);
}

void CQoOutputFilterTextFix::ReadConfig(CQoConfigFile &cfg, CQoString const &section)
{
    CQoOutputFilter::ReadConfig(cfg, section); // sets the column count (virtual NumCols)
    int crlf = m_bCrLf ? 1 : 0;
    cfg.GetValue(section, "crlf", crlf);
    m_bCrLf = crlf != 0;
    for (int c = 0; c < NumCols(); ++c) {
        int length = m_lengths[std::size_t(c)];
        // The current length is the default, and any int is read. SetLength then applies the range
        // and total checks, and throws if they fail.
        if (cfg.GetValue(section, LengthKey(c), length, INT_MIN, INT_MAX))
            SetLength(c, length);
    }
}
