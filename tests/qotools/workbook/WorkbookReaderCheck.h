// What the tests of both workbook readers check the same way: a sheet read
// cell for cell against the peer's reading of the same file (a line a cell:
// row, column, kind, value; text and sheet names in hex), a sheet made by
// hand against a table of the cells it holds, read twice with a rewind
// between the passes, and bad files against the error each must raise.
#pragma once

#include "CQoException.h"
#include "CQoWorkbookReader.h"

#include "PythonPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace workbookcheck {

using Cell = CQoWorkbookReader::Cell;
using CellMap = std::map<std::pair<long, int>, std::pair<int, std::string>>; // (row, col) -> (kind, value)

inline std::string FromHex(std::string const &hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += char(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
    return bytes;
}

// Numbers to the last bit; dates to the microsecond the peers round to.
inline std::string Number(int type, double value)
{
    char text[40];
    std::snprintf(text, sizeof text, type == Cell::typeDate ? "%.6f" : "%.17g", value);
    return text;
}

struct PeerSheet {
    std::string name;
    CellMap cells;
};

// The peer's reading; a line "biff <version>" goes to `biff` where given.
inline std::vector<PeerSheet> ReadPeer(std::string const &path, int *biff = nullptr)
{
    std::vector<PeerSheet> sheets;
    for (std::string const &line : ReadPeerLines(path)) {
        std::vector<std::string> p;
        std::istringstream fields(line);
        for (std::string part; std::getline(fields, part, '\t');)
            p.push_back(part);
        p.resize(4);
        if (p[0] == "biff") {
            if (biff)
                *biff = std::atoi(p[1].c_str());
            continue;
        }
        if (p[0] == "sheet") {
            sheets.push_back(PeerSheet{FromHex(p[1]), {}});
            continue;
        }
        int kind = p[2] == "b"   ? Cell::typeBoolean
                   : p[2] == "n" ? Cell::typeNumber
                   : p[2] == "d" ? Cell::typeDate
                   : p[2] == "e" ? Cell::typeError
                                 : Cell::typeText;
        std::string value = kind == Cell::typeText || kind == Cell::typeError
                                ? FromHex(p[3])
                                : Number(kind, std::strtod(p[3].c_str(), nullptr));
        sheets.back().cells[{std::atol(p[0].c_str()), std::atoi(p[1].c_str())}] = {kind, value};
    }
    return sheets;
}

// Every cell of the open sheet by its place in the worksheet; the rows
// must be ColumnCount wide and as many as RowCount says.
inline CellMap ReadSheet(CQoWorkbookReader &reader)
{
    CellMap got;
    std::vector<Cell> row;
    long r = reader.FirstRowNumber(), rows = 0;
    for (; reader.NextRow(row); ++r, ++rows) {
        EXPECT_EQ(std::size_t(reader.ColumnCount()), row.size());
        for (std::size_t c = 0; c < row.size(); ++c) {
            Cell const &cell = row[c];
            int column = reader.FirstColumnNumber() + int(c);
            if (cell.type == Cell::typeText || cell.type == Cell::typeError)
                got[{r, column}] = {cell.type, std::string(cell.text.Str())};
            else if (cell.type != Cell::typeEmpty)
                got[{r, column}] = {cell.type, Number(cell.type, cell.number)};
        }
    }
    EXPECT_EQ(reader.RowCount(), rows);
    return got;
}

// Every sheet of the open workbook as the peer read it: names, the range
// of the used cells (none for an empty sheet) and every cell.
inline void ExpectSheetsAsPeer(CQoWorkbookReader &reader, std::vector<PeerSheet> const &peer)
{
    ASSERT_EQ(int(peer.size()), reader.SheetCount());
    for (int sheet = 0; sheet < reader.SheetCount(); ++sheet) {
        PeerSheet const &expected = peer[std::size_t(sheet)];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(expected.name, reader.SheetName(sheet).Str());
        EXPECT_EQ(sheet, reader.FindSheet((expected.name + "$").c_str()));
        reader.OpenSheet(sheet);
        if (expected.cells.empty()) {
            EXPECT_EQ(0, reader.ColumnCount());
            EXPECT_EQ(0, reader.RowCount());
            continue;
        }
        long top = expected.cells.begin()->first.first, bottom = expected.cells.rbegin()->first.first;
        int left = 1 << 30, right = 0;
        for (auto const &c : expected.cells) {
            left = std::min(left, c.first.second);
            right = std::max(right, c.first.second);
        }
        ASSERT_EQ(right - left + 1, reader.ColumnCount());
        ASSERT_EQ(bottom - top + 1, reader.RowCount());
        EXPECT_EQ(top, reader.FirstRowNumber());
        EXPECT_EQ(left, reader.FirstColumnNumber());
        EXPECT_EQ(expected.cells, ReadSheet(reader));
    }
}

// A cell of a sheet made by hand (row and column 1-based, in the table).
struct Expected {
    long row;
    int column;
    int type;
    double number;
    char const *text;
};

// Sheet `sheet`: `columns` x `rows` with exactly the cells `cells` holding a
// value, the same in two passes with a rewind between them. The rows read.
inline std::vector<std::vector<Cell>> ExpectCells(CQoWorkbookReader &reader, int sheet, int columns, long rows,
                                                  std::vector<Expected> const &cells)
{
    reader.OpenSheet(sheet);
    EXPECT_EQ(columns, reader.ColumnCount());
    EXPECT_EQ(rows, reader.RowCount());
    std::vector<std::vector<Cell>> read;
    std::vector<Cell> row;
    for (int pass = 0; pass < 2; ++pass) {
        read.clear();
        while (reader.NextRow(row))
            read.push_back(row);
        reader.RewindSheet();
    }
    if (long(read.size()) != rows || reader.ColumnCount() != columns) {
        ADD_FAILURE() << read.size() << " rows read";
        return read;
    }
    std::size_t valued = 0;
    for (auto const &r : read)
        for (Cell const &c : r)
            valued += c.type != Cell::typeEmpty;
    EXPECT_EQ(cells.size(), valued);
    for (Expected const &e : cells) {
        SCOPED_TRACE(std::to_string(e.row) + "/" + std::to_string(e.column));
        Cell const &c = read[std::size_t(e.row - 1)][std::size_t(e.column - 1)];
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.number, c.number);
        EXPECT_EQ(std::string(e.text), c.text.Str());
    }
    return read;
}

// The rows of the first sheet of the file, read by a fresh Reader.
template <class Reader> std::vector<std::vector<Cell>> FirstSheetRows(std::string const &path)
{
    Reader reader;
    reader.Open(path.c_str());
    reader.OpenSheet(0);
    std::vector<std::vector<Cell>> rows;
    for (std::vector<Cell> row; reader.NextRow(row);)
        rows.push_back(row);
    return rows;
}

// A file the reader must refuse, and a part of what it must say.
struct Fault {
    char const *file;
    bool atOpen; // else when the first sheet is read
    char const *says;
};

// Each file raises a CQoException naming it and saying what the case says,
// at Open or while its first sheet is read; a failed Open leaves the reader
// closed; only password protection speaks of a "Kennwort" (the engine takes
// that word for it).
template <class Reader> void ExpectFaults(PeerFolder &folder, std::vector<Fault> const &cases)
{
    for (Fault const &c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = folder.Path(c.file);
        Reader reader;
        try {
            reader.Open(path.c_str());
            ASSERT_FALSE(c.atOpen) << "opened";
            reader.OpenSheet(0);
            std::vector<Cell> row;
            while (reader.NextRow(row)) {
            }
            ADD_FAILURE() << "read without error";
        } catch (CQoException const &e) {
            std::string message = e.Message();
            EXPECT_NE(std::string::npos, message.find(c.says)) << message;
            EXPECT_NE(std::string::npos, message.find(path)) << message;
            EXPECT_EQ(std::string(c.says).find("Kennwort") != std::string::npos,
                      message.find("Kennwort") != std::string::npos)
                << message;
        }
        if (c.atOpen) {
            EXPECT_FALSE(reader.IsOpen());
        }
    }
}

} // namespace workbookcheck
