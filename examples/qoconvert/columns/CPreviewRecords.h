// CPreviewRecords - the first rows of an input filter, copied, as the output
// page's preview and the column dialog read them. The input page keeps
// moving its filter while the output page paints; a copy of the rows lets
// both show the same input without a second filter opened on the same file
// or source.
#pragma once

#include <CQoInputFilter.h>

#include <vector>

#include "CFreezableSource.h"

class CPreviewRecords : public CFreezableSource
{
public:
    // At most `limit` rows: a large input is not read to its end, and a
    // defective record beyond the limit is not met.
    explicit CPreviewRecords(long limit) : m_lLimit(limit) {}

    // Copies the filter's column names and first rows (none of a filter
    // that is not open); the column view is rebuilt from its columns. A row
    // that cannot be read ends the copy: the input page says why.
    void Take(CQoInputFilter* filter);

    int NumSourceColumns() override { return static_cast<int>(m_names.size()); }
    long NumSourceRows() override { return static_cast<long>(m_rows.size()); }

protected:
    void ReadValue(long row, int column, CQoString& value) override;
    void ReadName(int column, CQoString& name) override;

private:
    const long m_lLimit;
    std::vector<CQoString> m_names;
    std::vector<std::vector<CQoString>> m_rows;
};
