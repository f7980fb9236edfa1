/*
 * Serves an input filter's rows to the output side and tracks the row the filter stands on, so
 * consecutive reads move with NextRow.
 */
#include "CInputRecords.h"

#include <CQoString.h>

CInputRecords::CInputRecords(CQoInputFilter* filter) : m_pFilter(filter), m_lRow(-1) {}

void CInputRecords::SetInputFilter(CQoInputFilter* filter)
{
    m_pFilter = filter;
    // Resets the known row, so the first read positions the new filter afresh.
    m_lRow = -1;
    ThawView();
    InitArray();
}

bool CInputRecords::MoveTo(long row)
{
    if (m_pFilter == nullptr || row < 0)
        return false;
    if (row == m_lRow)
        return true;
    // Row 0 always goes through FirstRow, the row after a known one through NextRow, and any other
    // through AbsoluteRow.
    bool found = (row == 0)                           ? m_pFilter->FirstRow()
                 : (row == m_lRow + 1 && m_lRow >= 0) ? m_pFilter->NextRow()
                                                      : m_pFilter->AbsoluteRow(row);
    // A failed move leaves the row unknown (-1), so the next read does not rely on NextRow.
    m_lRow = found ? row : -1;
    return found;
}

void CInputRecords::ReadValue(long row, int column, CQoString& value)
{
    // When the row cannot be reached, value is left untouched.
    if (MoveTo(row))
        m_pFilter->Value(column, value);
}

void CInputRecords::ReadName(int column, CQoString& name)
{
    if (m_pFilter != nullptr)
        m_pFilter->ColName(column, name);
}

int CInputRecords::NumSourceColumns() { return m_pFilter != nullptr ? m_pFilter->NumCols() : 0; }

long CInputRecords::NumSourceRows() { return m_pFilter != nullptr ? m_pFilter->NumRows() : 0; }
