// The steps the workbook benchmarks share: the workbook written by a Python
// peer when it is missing (natively; under Wine the native run writes it),
// the peer's scripts run beside the library, and one pass over a reader's
// rows that touches every cell, so that no reading can be skipped.
// Header only: the other benchmarks link no workbook reader.
#pragma once

#include "BenchMeasure.h"
#include "CQoWorkbookReader.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qobench {

// A file in the native temporary folder, seen from Windows under Wine
// through drive Z: so that both runs read the same workbook.
inline std::string TempPath(char const *name)
{
#ifdef _WIN32
    return std::string("Z:\\tmp\\") + name;
#else
    return std::string("/tmp/") + name;
#endif
}

#ifndef _WIN32
// Runs `script` with python3, the file named after the benchmark; its exit code.
inline int RunPython(char const *bench, char const *script, std::string const &args)
{
    std::string path = std::filesystem::temp_directory_path() / (std::string("qo_") + bench + ".py");
    std::ofstream(path) << script;
    std::fflush(stdout);
    return std::system(("/usr/bin/python3 " + path + " " + args).c_str());
}
#endif

// The workbook of the command line `bench [file] [rows]` (default: the
// benchmark's own in the temporary folder, 100,000 rows): true when it is
// there, or was written by `writer` (a Python script taking the path and the
// row count; `peer` names its module in the messages); prints its name and
// size. Says why it is not there otherwise.
inline bool PrepareWorkbook(int argc, char **argv, char const *bench, char const *extension, char const *writer,
                            char const *peer, std::string &path)
{
    path = argc > 1 ? argv[1] : TempPath((std::string("qo_") + bench + "." + extension).c_str());
    long const rows = CountArgument(argc, argv, 2, 100000, 10000000);
    if (!std::filesystem::exists(path)) {
#ifdef _WIN32
        (void)rows, (void)writer, (void)peer;
        std::printf("%s is missing: run the native %s first, or pass a workbook\n", path.c_str(), bench);
        return false;
#else
        Stopwatch watch;
        if (RunPython(bench, writer, path + " " + std::to_string(rows)) != 0) {
            std::printf("python3-%s could not write %s\n", peer, path.c_str());
            return false;
        }
        std::printf("wrote %s (%ld rows x 10 columns) with %s in %.2f s\n", path.c_str(), rows, peer, watch.Wall());
#endif
    }
    std::printf("workbook: %s, %.1f MB\n", path.c_str(), double(std::filesystem::file_size(path)) / 1e6);
    return true;
}

// What a pass over rows read: the count, and a sum of the numbers and the
// text's bytes to print, so that the compiler keeps every cell's reading.
struct RowTally {
    long rows = 0;
    double sum = 0;
    std::size_t textBytes = 0;
};

// The rest of the open sheet, every cell touched.
inline void ReadRows(CQoWorkbookReader &reader, RowTally &tally)
{
    std::vector<CQoWorkbookReader::Cell> row;
    while (reader.NextRow(row)) {
        ++tally.rows;
        for (CQoWorkbookReader::Cell const &cell : row) {
            tally.sum += cell.number;
            tally.textBytes += std::size_t(cell.text.GetLength());
        }
    }
}

} // namespace qobench
