// Shared pieces of the fuzz targets: a file of the fuzzer's bytes, settings
// as a configuration text, the repair hooks answered by the input, the
// check that every row read in sequence reads the same through AbsoluteRow,
// and the same for the sheets of a workbook reader after a rewind.
#pragma once

#include "CQoConfigFile.h"
#include "CQoException.h"
#include "CQoInputFilter.h"
#include "CQoInterActive.h"
#include "CQoWorkbookReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzz {

// A file name of this process (fuzzers may run in parallel).
inline std::string TempPath(char const *name, char const *suffix = "")
{
    return "/tmp/" + std::string(name) + "_" + std::to_string(getpid()) + suffix;
}

// That file, holding `size` bytes.
inline std::string WriteFile(char const *name, std::uint8_t const *data, std::size_t size, char const *suffix = "")
{
    std::string path = TempPath(name, suffix);
    if (std::FILE *fp = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, fp);
        std::fclose(fp);
    }
    return path;
}

// Splits the input: the first two bytes give the length of a settings text
// (section [s] of a configuration), the rest is what follows it.
struct Split {
    CQoConfigFile settings;
    std::uint8_t const *rest = nullptr;
    std::size_t restSize = 0;
};

inline bool SplitSettings(std::uint8_t const *data, std::size_t size, Split &out)
{
    if (size < 2)
        return false;
    std::size_t length = (std::size_t(data[0]) | std::size_t(data[1]) << 8) % 1024;
    data += 2;
    size -= 2;
    if (length > size)
        length = size;
    std::string text = "[s]\n" + std::string(reinterpret_cast<char const *>(data), length);
    out.settings.FromText(text.data(), text.size());
    out.rest = data + length;
    out.restSize = size - length;
    return true;
}

// Repair hooks whose answers follow the mode set per input.
inline int repairMode = 0, repairCalls = 0;

inline int Repair(CQoString const &, CQoString &data, int &pos)
{
    switch ((repairMode + ++repairCalls) % 4) {
    case 0:
        return CQoInterActive::repairStop;
    case 1:
        return CQoInterActive::repairSkip;
    case 2:
        data = data.Left(pos);
        return CQoInterActive::repairTakeOver;
    default:
        pos = pos / 2;
        return CQoInterActive::repairSkip;
    }
}

inline int Correct(CQoString &record)
{
    record = "x";
    return repairCalls % 2;
}

// Installs the hooks; modes 6 and 7 leave the repair hook out, so defects raise.
inline void InstallHooks(int mode)
{
    repairMode = mode & 7;
    repairCalls = 0;
    CQoInterActive::SetRepairRecord(repairMode < 6 ? &Repair : nullptr);
    CQoInterActive::SetCorrectRepair(&Correct);
}

inline std::vector<std::string> Row(CQoInputFilter &f)
{
    std::vector<std::string> row;
    CQoString value;
    for (int c = 0; c < f.NumCols(); ++c) {
        f.Value(c, value);
        row.emplace_back(value.Str());
    }
    return row;
}

// Reads every row, then jumps to them in a scattered order: a row found by
// walking must be found again with the same values, and the count must match.
inline void ReadAndRevisit(CQoInputFilter &f, unsigned pick)
{
    std::vector<std::vector<std::string>> rows;
    for (bool ok = f.FirstRow(); ok && rows.size() < 5000; ok = f.NextRow())
        rows.push_back(Row(f));
    if (rows.size() >= 5000)
        return;
    if (static_cast<long>(rows.size()) != f.NumRows())
        std::abort();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        long r = static_cast<long>((k * 7 + pick) % rows.size());
        if (!f.AbsoluteRow(r) || Row(f) != rows[std::size_t(r)])
            std::abort();
    }
    if (f.AbsoluteRow(static_cast<long>(rows.size())))
        std::abort();
}

// Opens the file with the filter, reads the column names and the rows; a
// CQoException is a valid answer to a bad file.
inline void ReadFile(CQoInputFilter &f, std::string const &path, unsigned pick)
{
    try {
        f.Init(path.c_str());
        CQoString name;
        for (int c = 0; c < f.NumCols(); ++c)
            f.ColName(c, name);
        ReadAndRevisit(f, pick);
    } catch (CQoException const &) {
    }
}

using Cell = CQoWorkbookReader::Cell;

inline std::string Key(std::vector<Cell> const &row)
{
    std::string key;
    for (Cell const &c : row)
        key += std::to_string(c.type) + ":" + std::to_string(c.number) + ":" + std::string(c.text.Str()) + "|";
    return key;
}

// One sheet: the counts agree with each other and with the format's bounds
// (`maxColumns`, `maxRows`), every row is ColumnCount cells, and the first
// rows read the same after a rewind. A tiny sheet may span the whole grid of
// its format: a slice of it is read.
inline void ReadSheet(CQoWorkbookReader &reader, int sheet, int maxColumns, long maxRows)
{
    try {
        reader.OpenSheet(sheet);
    } catch (CQoException const &) {
        return;
    }
    long const rows = reader.RowCount();
    int const columns = reader.ColumnCount();
    if (rows < 0 || columns < 0 || columns > maxColumns || rows > maxRows || (rows == 0) != (columns == 0))
        std::abort();
    std::vector<Cell> row;
    std::vector<std::string> first;
    long read = 0;
    try {
        while (read < 300 && reader.NextRow(row)) {
            if (int(row.size()) != columns)
                std::abort();
            first.push_back(Key(row));
            ++read;
        }
    } catch (CQoException const &) {
        return;
    }
    if (read < 300 && read != rows)
        std::abort();
    reader.RewindSheet();
    for (std::string const &expected : first)
        if (!reader.NextRow(row) || Key(row) != expected)
            std::abort();
}

// The file a workbook target reads. The first byte picks how the rest is
// used: even, the rest is the file, so that the container itself is fuzzed;
// odd, `wrap` puts the rest into a valid container, which a mutated one
// would seldom let the fuzzer pass to reach what it holds.
template <class Wrap> std::string WorkbookFile(char const *name, std::uint8_t const *data, std::size_t size, Wrap wrap)
{
    if (!(data[0] & 1))
        return WriteFile(name, data + 1, size - 1);
    std::string const file = wrap(std::string(reinterpret_cast<char const *>(data + 1), size - 1));
    return WriteFile(name, reinterpret_cast<std::uint8_t const *>(file.data()), file.size());
}

// Opens the file with the reader and reads every sheet; a CQoException is a
// valid answer to a bad file, and a failed Open leaves the reader closed.
inline void ReadWorkbook(CQoWorkbookReader &reader, std::string const &path, int maxColumns, long maxRows)
{
    try {
        reader.Open(path.c_str());
    } catch (CQoException const &) {
        if (reader.IsOpen())
            std::abort();
        return;
    }
    for (int sheet = 0; sheet < reader.SheetCount(); ++sheet) {
        if (reader.FindSheet((reader.SheetName(sheet) + "$").GetString()) < 0)
            std::abort();
        ReadSheet(reader, sheet, maxColumns, maxRows);
    }
}

// The whole of a workbook target: the file as WorkbookFile makes it, read by
// a fresh Reader whose format holds at most `maxColumns` x `maxRows`.
template <class Reader, class Wrap>
int WorkbookTarget(char const *name, std::uint8_t const *data, std::size_t size, Wrap wrap, int maxColumns,
                   long maxRows)
{
    if (size < 1)
        return 0;
    Reader reader;
    ReadWorkbook(reader, WorkbookFile(name, data, size, wrap), maxColumns, maxRows);
    return 0;
}

} // namespace fuzz
