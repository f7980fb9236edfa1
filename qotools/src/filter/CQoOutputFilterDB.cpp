/*
 * Adds per-column database settings to the output filter: type, length and index flag. They are
 * kept in vectors parallel to the column names. Because NumCols resizes them together with the
 * base vectors, the setters and getters need only CheckColumn. Reading and writing settings extend
 * the base with the table name and these per-column values, with stored lengths limited by
 * MaxStoredLength.
 */
#include "CQoOutputFilterDB.h"

#include "CQoConfigFile.h"
#include "CQoException.h"
#include "QoLimits.h"

#include <climits>

CQoOutputFilterDB::CQoOutputFilterDB() = default;

// New columns default to text, defaultLength and not indexed. Existing columns keep their values.
void CQoOutputFilterDB::NumCols(int cols)
{
    CQoOutputFilter::NumCols(cols);
    std::size_t n = m_columnNames.size();
    m_types.resize(n, dbtypeText);
    m_lengths.resize(n, defaultLength);
    m_indexed.resize(n, 0);
}

void CQoOutputFilterDB::SetType(int col, int type)
{
    CheckColumn(col);
    m_types[col] = type;
}

void CQoOutputFilterDB::SetLength(int col, int length)
{
    CheckColumn(col);
    m_lengths[col] = length;
}

void CQoOutputFilterDB::SetIndexed(int col, bool indexed)
{
    CheckColumn(col);
    m_indexed[col] = indexed ? 1 : 0;
}

bool CQoOutputFilterDB::GetIndexed(int col)
{
    CheckColumn(col);
    return m_indexed[col] != 0;
}

int CQoOutputFilterDB::GetType(int col)
{
    CheckColumn(col);
    return m_types[col];
}

int CQoOutputFilterDB::GetLength(int col)
{
    CheckColumn(col);
    return m_lengths[col];
}

void CQoOutputFilterDB::SetShowError(bool show) { m_bShowError = show; }

void CQoOutputFilterDB::UseDB(CQoDatabase *db) { m_pDatabase = db; }

void CQoOutputFilterDB::UseDB(char const *name) { m_strDBName = name; }

void CQoOutputFilterDB::ReleaseDB() { m_pDatabase = nullptr; }

// This is the upper limit that ReadConfig applies to column lengths read from the settings.
int CQoOutputFilterDB::MaxStoredLength() const { return qolimits::maxRecordLength; }

void CQoOutputFilterDB::WriteConfig(CQoConfigFile &cfg, CQoString const &section)
{
    CQoOutputFilter::WriteConfig(cfg, section);
    WriteTableSettings(cfg, section);
}

// The base must run first so that NumCols matches the stored column count before the per-column
// keys are read.
void CQoOutputFilterDB::ReadConfig(CQoConfigFile &cfg, CQoString const &section)
{
    CQoOutputFilter::ReadConfig(cfg, section);
    ReadTableSettings(cfg, section, MaxStoredLength());
}

void CQoOutputFilterDB::WriteTableSettings(CQoConfigFile &cfg, CQoString const &section)
{
    cfg.SetValue(section, "table", m_strTableName);
    CQoString key;
    for (int i = 0; i < NumCols(); ++i) {
        key.Format("column%d_type", i);
        cfg.SetValue(section, key, m_types[std::size_t(i)]);
        key.Format("column%d_len", i);
        cfg.SetValue(section, key, m_lengths[std::size_t(i)]);
        key.Format("column%d_index", i);
        cfg.SetValue(section, key, m_indexed[std::size_t(i)] ? 1 : 0);
    }
}

// A missing key keeps the current value. Lengths are bounded to 0..maxLength, while type and index
// accept any int. All values go through the setters, which check the column.
void CQoOutputFilterDB::ReadTableSettings(CQoConfigFile &cfg, CQoString const &section, int maxLength)
{
    CQoString table = m_strTableName;
    cfg.GetValue(section, "table", table);
    SetTableName(table);
    CQoString key;
    for (int i = 0; i < NumCols(); ++i) {
        int type = m_types[std::size_t(i)], length = m_lengths[std::size_t(i)], indexed = m_indexed[std::size_t(i)];
        key.Format("column%d_type", i);
        cfg.GetValue(section, key, type, INT_MIN, INT_MAX);
        key.Format("column%d_len", i);
        cfg.GetValue(section, key, length, 0, maxLength);
        key.Format("column%d_index", i);
        cfg.GetValue(section, key, indexed, INT_MIN, INT_MAX);
        SetType(i, type);
        SetLength(i, length);
        SetIndexed(i, indexed != 0);
    }
}
