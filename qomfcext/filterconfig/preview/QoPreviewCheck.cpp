/*
 * Reads a filter the way the previews do, taking the column names and then every column's value
 * row by row, up to maxRows rows (0: to the end), only to learn whether it raises. A
 * std::exception becomes a message naming the file and the exception's text, and the result false.
 */
#include "QoPreviewCheck.h"

#include <exception>

#include "CColoredInputFilterListCtrl.h"
#include "CQoInputFilter.h"
#include "resource.h"

bool QoPreviewReadable(CQoInputFilter& filter, long maxRows, CString& error)
{
    try {
        int n = filter.NumCols();
        if (n <= 0)
            return true; // nothing opened yet: an empty preview
        if (n > CColoredInputFilterListCtrl::kMaxColumns)
            n = CColoredInputFilterListCtrl::kMaxColumns;
        CQoString value;
        for (int i = 0; i < n; ++i)
            filter.ColName(i, value);
        if (!filter.FirstRow())
            return true;
        // rows is the count read so far: with maxRows 3, rows 1 to 3 are read and NextRow is not
        // called after the third.
        for (long rows = 1;; ++rows) {
            for (int i = 0; i < n; ++i)
                filter.Value(i, value);
            if (maxRows != 0 && rows >= maxRows)
                break;
            if (!filter.NextRow())
                break;
        }
        return true;
    } catch (const std::exception& e) {
        const char* file = filter.FileName();
        CString strFormat;
        strFormat.LoadString(IDS_PREVIEW_UNREADABLE);
        error.Format(strFormat, file != NULL ? file : "", e.what());
        return false;
    }
}
