// QoWorkbookShared: what the workbook readers and their containers share
// (internal): little-endian fields, names compared without regard to ASCII
// case, the one text a damaged workbook is reported with, column letters, and
// the state of an open workbook and sheet that both readers keep alike.
#pragma once

#include "CQoException.h"
#include "CQoWorkbookReader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace qowb {

inline std::uint16_t U16(unsigned char const *p) { return std::uint16_t(p[0] | p[1] << 8); }

inline std::uint32_t U32(unsigned char const *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// ASCII letters lower-cased; other bytes as they are.
inline std::string Lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// Raises the CQoException of a damaged workbook: `what` says what is wrong,
// `where` names the file (and the place in it).
[[noreturn]] inline void ThrowDamaged(std::string const &what, std::string const &where)
{
    CQoException::Throw(("Die Excel-Arbeitsmappe ist besch\xE4"
                         "digt: " +
                         what)
                            .c_str(),
                        where.c_str());
}

// Excel's letters of a column (1 A, 27 AA), for messages.
inline std::string ColumnName(int column)
{
    std::string name;
    for (; column > 0; column = (column - 1) / 26)
        name.insert(name.begin(), char('A' + (column - 1) % 26));
    return name;
}

// What a reader keeps of its open workbook and sheet beside its format's
// own tables, and the answers and checks that follow from it alone. A
// `Sheet` holds at least the sheet's `name` (Windows-1252).
template <class Sheet> struct ReaderState {
    std::string path;
    bool open = false;
    bool date1904 = false;
    std::vector<Sheet> sheets; // the worksheets, in the workbook's order

    // The open sheet (-1: none) and the range of its cells that hold a value.
    int sheet = -1;
    bool hasRange = false;
    long firstRow = 0, lastRow = 0;
    int firstCol = 0, lastCol = 0;
    long nextRow = 0; // number of the row NextRow answers next

    int SheetCount() const { return int(sheets.size()); }
    CQoString SheetName(int index) const
    {
        if (index < 0 || index >= SheetCount())
            CQoException::Throw(CQoException::indexError, path.c_str());
        return CQoString(sheets[std::size_t(index)].name);
    }
    // The file and the open sheet, for messages.
    std::string SheetWhere() const { return path + ", Tabellenblatt " + sheets[std::size_t(sheet)].name; }
    // Raises CQoException naming the file unless sheet `index` can be opened.
    void CheckSheetIndex(int index) const
    {
        if (!open)
            CQoException::Throw(CQoException::notOpen, path.c_str());
        if (index < 0 || index >= SheetCount())
            CQoException::Throw(CQoException::indexError, path.c_str());
    }
    void RequireSheet() const
    {
        if (sheet < 0)
            CQoException::Throw(CQoException::notOpen, path.c_str());
    }
    // Widens the range to hold the cell (row, col).
    void Widen(long row, int col)
    {
        if (!hasRange) {
            hasRange = true;
            firstRow = lastRow = row;
            firstCol = lastCol = col;
        }
        firstRow = std::min(firstRow, row);
        lastRow = std::max(lastRow, row);
        firstCol = std::min(firstCol, col);
        lastCol = std::max(lastCol, col);
    }
    int Columns() const { return hasRange ? lastCol - firstCol + 1 : 0; }
    long Rows() const { return hasRange ? lastRow - firstRow + 1 : 0; }
    long FirstRowNumber() const { return hasRange ? firstRow : 0; }
    int FirstColumnNumber() const { return hasRange ? firstCol : 0; }
    // False after the range's last row; else `row` becomes the next row's
    // Columns() cells, empty until the reader fills them.
    bool BeginRow(std::vector<CQoWorkbookReader::Cell> &row) const
    {
        RequireSheet();
        if (!hasRange || nextRow > lastRow)
            return false;
        row.resize(std::size_t(Columns()));
        for (CQoWorkbookReader::Cell &cell : row) {
            cell.type = CQoWorkbookReader::Cell::typeEmpty;
            cell.number = 0;
            cell.text.Empty();
        }
        return true;
    }
};

} // namespace qowb
