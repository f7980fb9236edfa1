/*
 * Copies up to the limit of rows, plus the column names, from an input filter into vectors;
 * ReadValue and ReadName then answer from these copies.
 */
#include "CPreviewRecords.h"

#include <CQoException.h>

void CPreviewRecords::Take(CQoInputFilter* filter)
{
    m_names.clear();
    m_rows.clear();
    // A null filter counts as zero columns.
    const int columns = filter != nullptr ? filter->NumCols() : 0;
    for (int c = 0; c < columns; ++c) {
        CQoString name;
        filter->ColName(c, name);
        m_names.push_back(name);
    }
    try {
        // With zero columns FirstRow is never called, so an empty filter adds no rows.
        for (bool ok = columns > 0 && filter->FirstRow(); ok && static_cast<long>(m_rows.size()) < m_lLimit;
             ok = filter->NextRow()) {
            std::vector<CQoString> row(columns);
            for (int c = 0; c < columns; ++c)
                filter->Value(c, row[c]);
            m_rows.push_back(row);
        }
    } catch (const CQoException&) {
        // the rows before it are shown; the input page names the defect
    }
    ThawView();
    InitArray();
}

void CPreviewRecords::ReadValue(long row, int column, CQoString& value)
{
    // An index outside the copied rows or columns leaves `value` unchanged.
    if (row >= 0 && row < static_cast<long>(m_rows.size()) && column >= 0 && column < static_cast<int>(m_names.size()))
        value = m_rows[row][column];
}

void CPreviewRecords::ReadName(int column, CQoString& name)
{
    if (column >= 0 && column < static_cast<int>(m_names.size()))
        name = m_names[column];
}
