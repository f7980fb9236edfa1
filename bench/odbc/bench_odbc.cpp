// Appending the rows of a large delimited file to a table through
// CQoOutputFilterODBC and reading the table back through CQoInputFilterODBC,
// for SQLite and (when QO_PG_CONNECT names a server) PostgreSQL, and the same
// through the file database filters (CQoOutputFilterDao, CQoInputFilterDao)
// into an Access-type database. The file is read into memory first: the time
// of an append is the output's alone, as a bulk loader's is. The table read
// back must hold as many rows as the file and the same values (a checksum
// that does not depend on the order of the rows); a difference ends the run
// with exit code 1. CPU time is this process's: the SQLite driver runs in it,
// the PostgreSQL server does not. bench/odbc/run.sh runs it beside sqlite3's
// .import and psql's \copy of the same file.
//
//   bench_odbc <delimited file> <folder for the SQLite file>
//   QO_BENCH_ONLY=sqlite|postgres|dao runs one of the three
#include <CQoException.h>
#include <CQoInputFilterDao.h>
#include <CQoInputFilterODBC.h>
#include <CQoInputFilterTextVar.h>
#include <CQoOutputFilterDao.h>
#include <CQoOutputFilterODBC.h>

#include <windows.h>

#include "BenchMeasure.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
using qobench::Stopwatch;

double WorkingSetMiB() { return qobench::MiB(qobench::ReadMemory().resident); }

// The rows of the file, every value as the output gets it.
struct Rows {
    std::vector<CQoString> names;
    std::vector<CQoString> values; // row by row
    long count = 0;
};

// One row's values in a hash (FNV-1a, a separator after each value); the
// table's checksum is the sum of its rows' hashes, whatever their order.
class RowHash
{
public:
    void Add(const CQoString& value)
    {
        for (int i = 0; i < value.GetLength(); ++i)
            Byte(static_cast<unsigned char>(value.GetString()[i]));
        Byte(0x1F);
    }
    std::uint64_t Take()
    {
        std::uint64_t h = m_hash;
        m_hash = kStart;
        return h;
    }

private:
    static constexpr std::uint64_t kStart = 14695981039346656037ull;
    void Byte(unsigned char c) { m_hash = (m_hash ^ c) * 1099511628211ull; }
    std::uint64_t m_hash = kStart;
};

Rows ReadFile(const char* file, std::uint64_t& checksum)
{
    Stopwatch watch;
    CQoInputFilterTextVar in;
    in.Delimiter(';');
    in.SetFirstRowHasNames(true);
    in.Init(file);
    Rows rows;
    int const cols = in.NumCols();
    rows.names.resize(static_cast<std::size_t>(cols));
    for (int c = 0; c < cols; ++c)
        in.ColName(c, rows.names[static_cast<std::size_t>(c)]);
    RowHash hash;
    checksum = 0;
    CQoString value;
    for (bool ok = in.FirstRow(); ok; ok = in.NextRow()) {
        for (int c = 0; c < cols; ++c) {
            in.Value(c, value);
            hash.Add(value);
            rows.values.push_back(value);
        }
        checksum += hash.Take();
        ++rows.count;
    }
    std::printf("input: %ld rows x %d columns read into memory in %.2f s, checksum %016llx\n", rows.count, cols,
                watch.Wall(), static_cast<unsigned long long>(checksum));
    return rows;
}

// Appends the rows to table "bench" of `out` (text columns of 60), opened
// by `open`, completed by `close`; prints the time from the open on.
template <class Output, class Open, class Close>
void Write(const char* what, Output& out, const Rows& rows, Open open, Close close)
{
    int const cols = static_cast<int>(rows.names.size());
    out.SetTableName("bench");
    out.NumCols(cols);
    for (int c = 0; c < cols; ++c) {
        out.ColumnName(c, rows.names[static_cast<std::size_t>(c)]);
        out.SetLength(c, 60);
    }
    Stopwatch watch;
    open();
    out.Init();
    const CQoString* value = rows.values.data();
    for (long r = 0; r < rows.count; ++r) {
        out.InitRow();
        for (int c = 0; c < cols; ++c)
            out.Value(c, *value++);
        out.WriteRow();
    }
    close();
    double t = watch.Wall();
    std::printf("%s wrote %ld rows x %d columns in %.2f s = %.0f rows/s (CPU %.2f s)\n", what, rows.count, cols, t,
                rows.count / t, watch.Cpu());
}

// Reads every value of the table `in` stands on; prints the rate and the
// working set, which must not grow with the rows, and answers whether the
// table holds the rows of the file.
bool ReadAll(const char* what, CQoInputFilter& in, long expectedRows, std::uint64_t expectedChecksum)
{
    double before = WorkingSetMiB();
    Stopwatch watch;
    long rows = 0;
    double at100k = 0;
    RowHash hash;
    std::uint64_t checksum = 0;
    CQoString value;
    for (bool ok = in.FirstRow(); ok; ok = in.NextRow()) {
        for (int c = 0; c < in.NumCols(); ++c) {
            in.Value(c, value);
            hash.Add(value);
        }
        checksum += hash.Take();
        if (++rows == 100000)
            at100k = WorkingSetMiB();
    }
    double t = watch.Wall();
    double cpu = watch.Cpu();
    char after100k[64] = "no 100,000th row";
    if (rows >= 100000)
        std::snprintf(after100k, sizeof after100k, "%.1f MiB after 100,000 rows", at100k);
    std::printf("%s read %ld rows in %.2f s = %.0f rows/s (CPU %.2f s); working set "
                "%.1f MiB before, %s, %.1f MiB at the end\n",
                what, rows, t, rows / t, cpu, before, after100k, WorkingSetMiB());
    bool same = rows == expectedRows && checksum == expectedChecksum;
    std::printf("%s: %ld rows stored, checksum %016llx: %s\n", what, rows, static_cast<unsigned long long>(checksum),
                same ? "the rows of the input" : "NOT the rows of the input");
    return same;
}

bool Odbc(const char* what, const std::string& connect, const Rows& rows, std::uint64_t checksum)
{
    std::string label = std::string(what) + ": CQoOutputFilterODBC";
    {
        CQoOutputFilterODBC out;
        Write(
            label.c_str(), out, rows, [&] { out.UseDB(connect.c_str()); }, [&] { out.ReleaseDB(); });
    }
    CQoInputFilterODBC in(connect.c_str());
    in.Init("");
    in.InitTable("bench", CQoInputFilterDB::tableTable, false);
    label = std::string(what) + ": CQoInputFilterODBC";
    return ReadAll(label.c_str(), in, rows.count, checksum);
}

bool Dao(const std::string& database, const Rows& rows, std::uint64_t checksum)
{
    {
        CQoOutputFilterDao out;
        Write(
            "Access-type: CQoOutputFilterDao", out, rows, [&] { out.UseDB(database.c_str()); },
            [&] { out.ReleaseFile(); });
    }
    CQoInputFilterDao in(CQoFile::typeAccess);
    in.SetTableName("bench");
    in.SetTableType(CQoInputFilterDB::tableTable);
    in.Init(database.c_str());
    return ReadAll("Access-type: CQoInputFilterDao", in, rows.count, checksum);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "bench_odbc <delimited file> <folder for the SQLite file>\n");
        return 2;
    }
    bool same = true;
    try {
        std::uint64_t checksum = 0;
        Rows rows = ReadFile(argv[1], checksum);
        const char* only = std::getenv("QO_BENCH_ONLY"); // one of them, for profiling or beside its peer
        if (!only || std::string(only) == "sqlite") {
            std::string db = std::string(argv[2]) + "\\bench_odbc.db";
            DeleteFileA(db.c_str());
            same = Odbc("SQLite", "Driver=SQLite3;Database=" + db, rows, checksum) && same;
        }
        if (!only || std::string(only) == "dao") {
            std::string mdb = std::string(argv[2]) + "\\bench_dao.mdb";
            DeleteFileA(mdb.c_str());
            same = Dao(mdb, rows, checksum) && same;
        }
        if (!only || std::string(only) == "postgres") {
            if (const char* pg = std::getenv("QO_PG_CONNECT")) {
                same = Odbc("PostgreSQL", pg, rows, checksum) && same;
            } else {
                std::printf("PostgreSQL: QO_PG_CONNECT is not set\n");
            }
        }
        qobench::PrintPeakMemory("writing and reading the tables");
    } catch (const CQoException& e) {
        std::fprintf(stderr, "bench_odbc: %s\n", e.Message());
        return 1;
    }
    return same ? 0 : 1;
}
