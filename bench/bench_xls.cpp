// Reading speed of the Excel 97-2003 reader: a 100,000-row x 10-column .xls
// (shared and repeated text, RK and full numbers, dates, booleans) read row
// by row with every cell touched, beside python3-xlrd reading the same file
// in the same run; rows/s of both and the machine's load are printed. The
// workbook (two sheets: one holds at most 65,536 rows) is written by
// python3-xlwt when it is missing (natively, with `rows` rows; under Wine,
// run the native benchmark first or pass a file).
//
//   bench_xls [file.xls] [rows]      default rows 100000
// Build without sanitizers for figures (-DQO_SANITIZE=OFF), or run
// bench/run-native-and-wine.sh.
#include "BenchWorkbook.h"
#include "CQoException.h"
#include "CQoXlsReader.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
using qobench::Stopwatch;

char const writer[] = R"(import sys, datetime, xlwt
# A sheet of Excel 97-2003 holds 65,536 rows: 50,000 rows a sheet, each with its header.
wb = xlwt.Workbook(encoding='utf-8')
datefmt = xlwt.easyxf(num_format_str='DD.MM.YYYY')
orte = ['M\u00fcnchen', 'K\u00f6ln', 'D\u00fcsseldorf', 'Berlin', 'Hamburg']
start = datetime.date(2000, 1, 1)
for r in range(1, int(sys.argv[2]) + 1):
    if (r - 1) % 50000 == 0:
        ws = wb.add_sheet('Tabelle%d' % (1 + (r - 1) // 50000))
        for c, name in enumerate(['Name', 'Ort', 'PLZ', 'Strasse', 'Nr', 'Betrag', 'Datum', 'Aktiv', 'Kunde', 'Bemerkung']):
            ws.write(0, c, name)
    row = ws.row((r - 1) % 50000 + 1)
    row.write(0, 'Kunde %d M\u00fcller' % r)
    row.write(1, orte[r % 5])
    row.write(2, '%05d' % (r % 99999))
    row.write(3, 'Hauptstra\u00dfe')
    row.write(4, r % 200)
    row.write(5, r * 1.25)
    row.write(6, start + datetime.timedelta(days=r % 9000), datefmt)
    row.write(7, r % 2 == 0)
    row.write(8, 100000.5 + r)
    row.write(9, 'Bemerkung zu Zeile %d' % r)
    if r % 5000 == 0:
        ws.flush_row_data()
wb.save(sys.argv[1])
)";

char const reader[] = R"(import sys, time, xlrd
t = time.perf_counter()
book = xlrd.open_workbook(sys.argv[1], on_demand=True)
rows = 0
for ws in [book.sheet_by_index(i) for i in range(book.nsheets)]:
    for r in range(ws.nrows):
        ws.row_values(r)
        rows += 1
s = time.perf_counter() - t
print('xlrd: %d rows in %.2f s, %.0f rows/s' % (rows, s, rows / s))
)";

} // namespace

int main(int argc, char **argv)
{
    std::string path;
    if (!qobench::PrepareWorkbook(argc, argv, "bench_xls", "xls", writer, "xlwt", path))
        return 1;
    std::fflush(stdout);
#ifndef _WIN32
    std::system("uptime");
#endif

    try {
        for (int round = 0; round < 3; ++round) {
            Stopwatch watch;
            CQoXlsReader xls;
            xls.Open(path.c_str());
            qobench::RowTally read;
            for (int sheet = 0; sheet < xls.SheetCount(); ++sheet) {
                xls.OpenSheet(sheet);
                qobench::ReadRows(xls, read);
            }
            double seconds = watch.Wall();
            std::printf("CQoXlsReader: %ld rows in %.3f s (CPU %.3f s), %.0f rows/s (check %.0f/%zu)\n", read.rows,
                        seconds, watch.Cpu(), double(read.rows) / seconds, read.sum, read.textBytes);
        }
    } catch (CQoException const &e) {
        std::printf("error: %s\n", e.Message());
        return 1;
    }
    qobench::PrintPeakMemory("reading");
#ifndef _WIN32
    for (int round = 0; round < 2; ++round)
        if (qobench::RunPython("bench_xls", reader, path) != 0)
            std::printf("python3-xlrd did not run\n");
    std::fflush(stdout);
    std::system("uptime");
#endif
    return 0;
}
