// Table data for the multi-column handler's tests: an input filter and an
// output source that hold their rows in memory, built on the real base classes.
#pragma once

#include "CQoInputFilter.h"
#include "CQoOutputSource.h"

#include <string>
#include <vector>

// Each inner vector is one row's values in column order. A row may be shorter than the column
// count, and then its missing columns read as empty.
typedef std::vector<std::vector<std::string>> Rows;

// The current row lives in m_lCurrentRow and is -1 while no row is selected. Value reads only from
// the selected row.
class MemoryInputFilter : public CQoInputFilter
{
public:
    MemoryInputFilter(std::vector<std::string> const &names, Rows rows) : m_rows(std::move(rows))
    {
        // The column count comes from the names, not from the rows.
        SetNumColsInternal(static_cast<int>(names.size()));
        for (std::size_t c = 0; c < names.size(); ++c)
            m_colNames[c] = names[c].c_str();
        m_strFileName = "memory";
    }
    bool FirstRow() override { return AbsoluteRow(0); }
    // Moves only from a selected row. With 5 rows and row 4 current, AbsoluteRow(5) fails and sets
    // the current row to -1, so every later NextRow returns false until FirstRow is called.
    bool NextRow() override { return m_lCurrentRow >= 0 && AbsoluteRow(m_lCurrentRow + 1); }
    bool AbsoluteRow(long row) override
    {
        // An index out of range also deselects the row, so Value afterwards gives an empty string.
        if (row < 0 || row >= static_cast<long>(m_rows.size())) {
            m_lCurrentRow = -1;
            return false;
        }
        m_lCurrentRow = row;
        return true;
    }
    void Value(int col, CQoString &value) override
    {
        // Clearing first means a value that cannot be found comes back empty, and the caller's
        // "unset" never survives.
        value.Empty();
        if (m_lCurrentRow >= 0 && col >= 0 && col < static_cast<int>(m_rows[m_lCurrentRow].size()))
            value = m_rows[m_lCurrentRow][col].c_str();
    }
    // Public so that tests can reuse a fixture's rows as plain data, as AddressFile().m_rows does.
    Rows m_rows;

protected:
    // Empty rows count as records too.
    long CalculateRecordCount() override { return static_cast<long>(m_rows.size()); }
};

// Reached by row and column with no current row. Names, rows and lengths stay public so a test can
// change them after the source has been handed out.
class MemoryOutputSource : public CQoOutputSource
{
public:
    MemoryOutputSource(std::vector<std::string> names, Rows rows, std::vector<int> lengths = {})
        : m_names(std::move(names)), m_rows(std::move(rows)), m_lengths(std::move(lengths))
    {}
    int GetNumColumns() override { return static_cast<int>(m_names.size()); }
    long GetNumRows() override { return static_cast<long>(m_rows.size()); }
    void GetValue(long row, int col, CQoString &value) override
    {
        value.Empty();
        if (row >= 0 && row < GetNumRows() && col >= 0 && col < static_cast<int>(m_rows[row].size()))
            value = m_rows[row][col].c_str();
    }
    void GetColumnName(int col, CQoString &name) override
    {
        name.Empty();
        if (col >= 0 && col < GetNumColumns())
            name = m_names[col].c_str();
    }
    int GetDataLength(int col) override
    {
        // The lengths vector may be shorter than the column list, and any column past its end
        // reports -1. Shrinking m_lengths is how the compose test makes the length of Ort unknown.
        return col >= 0 && col < static_cast<int>(m_lengths.size()) ? m_lengths[col] : -1;
    }
    std::vector<std::string> m_names;
    Rows m_rows;
    std::vector<int> m_lengths;
};
