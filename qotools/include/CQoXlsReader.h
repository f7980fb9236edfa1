// CQoXlsReader: reads the worksheets of an Excel 97-2003 workbook (.xls),
// read only, with the same interface and behaviour as CQoXlsxReader.
//
// Open the file, pick a sheet by index or by name (FindSheet accepts
// "Tabelle1$" as DAO names a sheet), OpenSheet, then NextRow until it answers
// false. Cells come back as the workbook stores them: numbers, text in
// Windows-1252 ('?' for characters it lacks), booleans, dates as Excel
// serial numbers (1900 system; a 1904 workbook's dates are moved onto it),
// error values such as "#DIV/0!"; a formula gives the result Excel stored
// with it (a formula that yields "" is a text cell holding ""). A number is a
// date when its cell format shows one (built-in formats 14-22 and 45-47, or a
// custom format with a date or time letter outside quotes and brackets).
// Excel 97-2003 files (BIFF8) are read, and Excel 5.0/95 files (BIFF5),
// whose text is converted from the workbook's code page (Windows-1252, DOS
// 850; other code pages keep ASCII and give '?' for the rest).
//
// The table of a sheet is its used range: from the first to the last row
// and column that hold a value; the sheet's own DIMENSIONS record is not
// trusted. Rows come back densely, each exactly ColumnCount cells wide;
// blank cells that carry only formatting are empty and do not widen it.
//
// Memory: the workbook stream of the file (at most 1 GiB) and its shared
// strings in Windows-1252 are held while the workbook is open. OpenSheet reads
// the sheet once to find its range; a sheet whose rows are not stored in
// order (Excel stores them in order) costs 8 more bytes per cell record.
// Bounds, each checked before it sizes or places anything: those of the
// container (see the reader's QoCompoundFile), records at most 8,224 bytes
// and inside the stream, at most 16,777,216 shared strings and never more
// than their record holds, rows 1..65,536 and columns 1..256 (A..IV).
//
// Failures of the file (missing, not a workbook, another Office document,
// Excel 2.x-4.0 formats, password protection, a damaged container or
// record, sizes beyond the bounds) raise CQoException with a German text
// naming the file; a failed Open leaves the reader closed. Only a protected
// workbook's text speaks of a "Kennwort".
#pragma once

#include "CQoWorkbookReader.h"

#include <memory>
#include <vector>

class QOTOOLS_API CQoXlsReader : public CQoWorkbookReader
{
public:
    CQoXlsReader();
    ~CQoXlsReader() override;

    // --- the workbook (see CQoWorkbookReader) --------------------------------
    void Open(char const *path) override;
    void Close() override;
    bool IsOpen() const override;
    int SheetCount() const override;
    CQoString SheetName(int index) const override;
    bool Date1904() const override;

    // --- the rows of one sheet -----------------------------------------------
    void OpenSheet(int index) override;
    bool NextRow(std::vector<Cell> &row) override;
    void RewindSheet() override;
    int ColumnCount() const override;
    long RowCount() override;
    long FirstRowNumber() const override;
    int FirstColumnNumber() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
