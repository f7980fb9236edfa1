// Speed of the workbook reader and writer: a 100,000-row x 10-column workbook
// (text, shared and repeated text, numbers, dates, booleans) read row by
// row with every cell touched, beside python3-openpyxl reading the same file
// in read-only mode; then the same rows written by the writer, beside
// openpyxl's write-only mode writing the same values (natively). The workbook is written by python3-xlsxwriter when it
// is missing (natively, with `rows` rows; under Wine, run the native
// benchmark first or pass a file).
//
//   bench_xlsx [file.xlsx] [rows]      default rows 100000
// Build without sanitizers for figures (-DQO_SANITIZE=OFF), or run
// bench/run-native-and-wine.sh.
#include "CQoException.h"
#include "CQoXlsxReader.h"
#include "CQoXlsxWriter.h"
#include "BenchWorkbook.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
using qobench::Stopwatch;

// Python script handed to PrepareWorkbook with the module name xlsxwriter; it takes the output
// path and a row count, writes a header in row 0 and data rows 1 to N in one sheet, ten cells
// each, with strings, numbers, a formatted date and a boolean.
char const writer[] = R"(import sys, datetime, xlsxwriter
wb = xlsxwriter.Workbook(sys.argv[1], {'constant_memory': True})
ws = wb.add_worksheet('Tabelle1')
datefmt = wb.add_format({'num_format': 'dd.mm.yyyy'})
ws.write_row(0, 0, ['Name', 'Ort', 'PLZ', 'Strasse', 'Nr', 'Betrag', 'Datum', 'Aktiv', 'Kunde', 'Bemerkung'])
orte = ['M\u00fcnchen', 'K\u00f6ln', 'D\u00fcsseldorf', 'Berlin', 'Hamburg']
start = datetime.date(2000, 1, 1)
for r in range(1, int(sys.argv[2]) + 1):
    ws.write_string(r, 0, 'Kunde %d M\u00fcller' % r)
    ws.write_string(r, 1, orte[r % 5])
    ws.write_string(r, 2, '%05d' % (r % 99999))
    ws.write_string(r, 3, 'Hauptstra\u00dfe')
    ws.write_number(r, 4, r % 200)
    ws.write_number(r, 5, r * 1.25)
    ws.write_datetime(r, 6, start + datetime.timedelta(days=r % 9000), datefmt)
    ws.write_boolean(r, 7, r % 2 == 0)
    ws.write_number(r, 8, 100000 + r)
    ws.write_string(r, 9, 'Bemerkung zu Zeile %d' % r)
wb.close()
)";

// Counts every row of the first sheet, header included, which is the only sheet the reader loop
// below opens.
char const reader[] = R"(import sys, time, openpyxl
t = time.perf_counter()
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
rows = 0
for row in wb.worksheets[0].iter_rows(values_only=True):
    rows += 1
print('openpyxl (read-only): %d rows in %.2f s' % (rows, time.perf_counter() - t))
)";

// Loads the source rows into memory before starting its clock, as the writer loop below does, and
// writes them to the second path in write-only mode.
char const writeOnly[] = R"(import sys, time, openpyxl
src = openpyxl.load_workbook(sys.argv[1], read_only=True)
rows = [list(r) for r in src.worksheets[0].iter_rows(values_only=True)]
t = time.perf_counter()
wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet('Tabelle1')
for r in rows:
    ws.append(r)
wb.save(sys.argv[2])
print('openpyxl (write-only): %d rows in %.2f s = %.0f rows/s' % (len(rows), time.perf_counter() - t, len(rows) / (time.perf_counter() - t)))
)";

} // namespace

int main(int argc, char **argv)
{
    std::string path;
    if (!qobench::PrepareWorkbook(argc, argv, "bench_xlsx", "xlsx", writer, "xlsxwriter", path))
        return 1;

    try {
        // Each of the three rounds uses a new reader, so every round includes opening the file.
        for (int round = 0; round < 3; ++round) {
            Stopwatch watch;
            CQoXlsxReader xlsx;
            xlsx.Open(path.c_str());
            xlsx.OpenSheet(0);
            // Time of Open and OpenSheet alone, printed as the open and range pass; the rest of
            // seconds is the row reading.
            double opened = watch.Wall();
            qobench::RowTally read;
            // The sum and text byte count are printed as a check that every round read the same
            // content.
            qobench::ReadRows(xlsx, read);
            double seconds = watch.Wall();
            std::printf("CQoXlsxReader: %ld rows x %d columns in %.2f s (CPU %.2f s; open and range pass %.2f s;"
                        " check %.0f/%zu)\n",
                        read.rows, xlsx.ColumnCount(), seconds, watch.Cpu(), opened, read.sum, read.textBytes);
        }
    } catch (CQoException const &e) {
        std::printf("error: %s\n", e.Message());
        return 1;
    }
    qobench::PrintPeakMemory("reading");
    std::string written = path + ".out.xlsx";
    try {
        // The rows in memory first: only the writing is timed.
        CQoXlsxReader xlsx;
        xlsx.Open(path.c_str());
        xlsx.OpenSheet(0);
        // Holds a copy of every row, so the whole first sheet sits in memory during the writing
        // rounds.
        std::vector<std::vector<CQoXlsxReader::Cell>> table;
        for (std::vector<CQoXlsxReader::Cell> row; xlsx.NextRow(row);)
            table.push_back(row);
        // Each round writes the same output path with a new writer.
        for (int round = 0; round < 3; ++round) {
            Stopwatch watch;
            CQoXlsxWriter book;
            book.Open(written.c_str());
            book.BeginSheet("Tabelle1");
            for (auto const &row : table) {
                for (CQoXlsxReader::Cell const &cell : row) {
                    // One writer call per cell, so each written row has as many cells as the read
                    // row: dates pass their number unchanged, booleans are true when nonzero, and
                    // any other type becomes an empty cell.
                    switch (cell.type) {
                    case CQoXlsxReader::Cell::typeNumber:
                        book.AddNumber(cell.number);
                        break;
                    case CQoXlsxReader::Cell::typeDate:
                        book.AddDate(cell.number);
                        break;
                    case CQoXlsxReader::Cell::typeBoolean:
                        book.AddBoolean(cell.number != 0);
                        break;
                    case CQoXlsxReader::Cell::typeText:
                        book.AddText(cell.text.Str());
                        break;
                    default:
                        book.AddEmpty();
                        break;
                    }
                }
                book.EndRow();
            }
            // Commit is inside the timed span, and the file size is read after it.
            book.Commit();
            double seconds = watch.Wall();
            std::printf("CQoXlsxWriter: %zu rows in %.2f s = %.0f rows/s (CPU %.2f s), %.1f MB\n", table.size(),
                        seconds, double(table.size()) / seconds, watch.Cpu(),
                        double(std::filesystem::file_size(written)) / 1e6);
        }
    } catch (CQoException const &e) {
        std::printf("error: %s\n", e.Message());
        return 1;
    }
#ifndef _WIN32
    for (int round = 0; round < 2; ++round) {
        Stopwatch watch;
        // The difference of ChildCpuSeconds around the call is the CPU time of the Python process,
        // printed beside its wall time, which includes starting the interpreter.
        double childCpu = qobench::ChildCpuSeconds();
        if (qobench::RunPython("bench_xlsx", reader, path) != 0)
            std::printf("python3-openpyxl did not run\n");
        std::printf("  (process %.2f s, CPU %.2f s)\n", watch.Wall(), qobench::ChildCpuSeconds() - childCpu);
    }
    // Both paths go in one argument, separated by a space, as the script's argv[1] and argv[2];
    // its output file is removed right after.
    if (qobench::RunPython("bench_xlsx", writeOnly, path + " " + written + ".peer.xlsx") != 0)
        std::printf("python3-openpyxl did not write\n");
    std::filesystem::remove(written + ".peer.xlsx");
#endif
    // The writer's output is removed on every platform; the peer file only exists where Python
    // ran.
    std::filesystem::remove(written);
    return 0;
}
