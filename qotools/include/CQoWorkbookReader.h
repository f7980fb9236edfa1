// CQoWorkbookReader: what every workbook reader offers, so that a host reads
// an Excel workbook without caring whether it is an .xlsx (CQoXlsxReader) or
// an Excel 97-2003 .xls (CQoXlsReader).
//
// Pick the reader by the file's content, not by its extension (users rename
// files): ForFile looks at the first bytes, then Open, pick a sheet by index
// or by name (FindSheet accepts "Tabelle1$" as DAO names a sheet), OpenSheet,
// then NextRow until it answers false:
//
//     std::unique_ptr<CQoWorkbookReader> book = CQoWorkbookReader::ForFile(path);
//     book->Open(path);                       // raises CQoException
//     book->OpenSheet(book->FindSheet("Tabelle1$"));
//     std::vector<CQoWorkbookReader::Cell> row;
//     while (book->NextRow(row)) { ... row[c].type, row[c].number, row[c].text ... }
//
// Cells come back typed as the workbook stores them: numbers, text in
// Windows-1252 ('?' for characters it lacks), booleans, dates as Excel serial
// numbers (1900 system; a 1904 workbook's dates are moved onto it), error
// values such as "#DIV/0!"; a formula gives the result stored with it. A
// sheet's table is its used range, from the first to the last row and column
// holding a value; rows come back densely, each exactly ColumnCount cells.
// Every failure of the file is a CQoException with a German text naming the
// file; a failed Open leaves the reader closed. A text that names password
// protection (the word "Kennwort") is raised only for a protected workbook.
#pragma once

#include "CQoString.h"
#include "QoToolsApi.h"

#include <memory>
#include <vector>

class QOTOOLS_API CQoWorkbookReader
{
public:
    struct Cell {
        // The kinds carry a prefix: `number` and `text` name the values.
        enum Type { typeEmpty = 0, typeNumber = 1, typeText = 2, typeBoolean = 3, typeDate = 4, typeError = 5 };
        int type = typeEmpty;
        double number = 0; // number, boolean (0/1), date (Excel serial, 1900 system)
        CQoString text;    // text (Windows-1252), error ("#DIV/0!")
    };

    // A reader for the file's kind, not open yet: CQoXlsReader for an OLE
    // compound file (D0 CF 11 E0 A1 B1 1A E1: .xls, or an .xlsx protected by
    // a password) and for the bare streams of Excel 2.x-4.0; CQoXlsxReader
    // for everything else, whose Open says what the file is when it is no
    // workbook. Never raises for the file: a file that cannot be read gets
    // a reader whose Open raises the error.
    static std::unique_ptr<CQoWorkbookReader> ForFile(char const *path);

    CQoWorkbookReader() = default;
    virtual ~CQoWorkbookReader();
    CQoWorkbookReader(CQoWorkbookReader const &) = delete;
    CQoWorkbookReader &operator=(CQoWorkbookReader const &) = delete;

    // --- the workbook --------------------------------------------------------
    // Opens a workbook, closing the one open before. Raises CQoException.
    virtual void Open(char const *path) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Worksheets only (no chart sheets, macro sheets or modules), in the
    // order of the workbook.
    virtual int SheetCount() const = 0;
    // The name as the workbook gives it, in Windows-1252.
    virtual CQoString SheetName(int index) const = 0;
    // By name, ignoring case and one trailing '$'; -1 when there is none.
    virtual int FindSheet(char const *name) const;
    // True when the workbook counts its dates from 1904 (they are converted).
    virtual bool Date1904() const = 0;

    // --- the rows of one sheet -----------------------------------------------
    // Reads the sheet's range and places the reading before its first row.
    // Raises CQoException for a damaged sheet.
    virtual void OpenSheet(int index) = 0;
    // The next row, ColumnCount cells; false after the last row.
    // Raises CQoException for a damaged cell (the message names it).
    virtual bool NextRow(std::vector<Cell> &row) = 0;
    // Places the reading before the first row again.
    virtual void RewindSheet() = 0;
    // Columns and rows of the open sheet's range (0 and 0 for an empty sheet).
    // Neither moves the reading position.
    virtual int ColumnCount() const = 0;
    virtual long RowCount() = 0;
    // Row and column numbers (1-based, as Excel counts) of the range's top
    // left cell, for messages that point the user at a cell.
    virtual long FirstRowNumber() const = 0;
    virtual int FirstColumnNumber() const = 0;
};
