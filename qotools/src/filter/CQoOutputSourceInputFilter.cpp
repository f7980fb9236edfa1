/*
 * Presents a CQoOutputSource as an input filter, so data a source produces can be read through the
 * input interface. The row position is just an index checked against the source's row count. Names
 * and values are fetched from the source on demand. The destructor only clears the pointer and
 * never deletes the source.
 */
#include "CQoOutputSourceInputFilter.h"

#include "CQoOutputSource.h"

CQoOutputSourceInputFilter::CQoOutputSourceInputFilter(CQoOutputSource *source) : m_pSource(source) {}

CQoOutputSourceInputFilter::~CQoOutputSourceInputFilter() { m_pSource = nullptr; }

void CQoOutputSourceInputFilter::SetOutputSource(CQoOutputSource *source)
{
    m_pSource = source;
    m_lCurrentRow = -1;
}

char const *CQoOutputSourceInputFilter::FileName() const { return ""; }

void CQoOutputSourceInputFilter::ColName(int col, CQoString &name)
{
    name.Empty();
    if (m_pSource && col >= 0 && col < NumCols())
        m_pSource->GetColumnName(col, name);
}

int CQoOutputSourceInputFilter::NumCols() { return m_pSource ? m_pSource->GetNumColumns() : 0; }

long CQoOutputSourceInputFilter::NumRows() { return CalculateRecordCount(); }

// The count comes from the source on every call and is not cached.
long CQoOutputSourceInputFilter::CalculateRecordCount() { return m_pSource ? m_pSource->GetNumRows() : 0; }

bool CQoOutputSourceInputFilter::FirstRow() { return AbsoluteRow(0); }

// Fails until FirstRow or AbsoluteRow has set a position.
bool CQoOutputSourceInputFilter::NextRow()
{
    if (m_lCurrentRow < 0)
        return false;
    return AbsoluteRow(m_lCurrentRow + 1);
}

bool CQoOutputSourceInputFilter::AbsoluteRow(long row)
{
    if (!m_pSource || row < 0 || row >= m_pSource->GetNumRows())
        return false;
    m_lCurrentRow = row;
    return true;
}

void CQoOutputSourceInputFilter::Value(int col, CQoString &value)
{
    value.Empty();
    if (m_pSource && m_lCurrentRow >= 0 && col >= 0 && col < NumCols())
        m_pSource->GetValue(m_lCurrentRow, col, value);
}

// The name is ignored; only the position is reset.
void CQoOutputSourceInputFilter::Init(CQoString const &name) { m_lCurrentRow = -1; }
