// CInputRecords - the rows of an input filter as an output filter reads them:
// an output source whose inner columns are the filter's columns, so that the
// column view of COutputFilterSource (selection, order, upper case) lies
// between what is read and what is written.
//
// A conversion walks the input itself and says where it stands with
// StandsOn, so that no row is looked for twice; a row read elsewhere is
// found by NextRow when it follows the last one read, else by AbsoluteRow.
#pragma once

#include <CQoInputFilter.h>

#include "CFreezableSource.h"

class CInputRecords : public CFreezableSource
{
public:
    explicit CInputRecords(CQoInputFilter* filter = nullptr);

    // A new filter (or the same one after new settings): the column view is
    // rebuilt from its columns.
    void SetInputFilter(CQoInputFilter* filter);
    // The filter stands on `row` (-1: on no known row).
    void StandsOn(long row) { m_lRow = row; }

    int NumSourceColumns() override;
    long NumSourceRows() override;

protected:
    void ReadValue(long row, int column, CQoString& value) override;
    void ReadName(int column, CQoString& name) override;

private:
    bool MoveTo(long row);

    CQoInputFilter* m_pFilter;
    long m_lRow;
};
