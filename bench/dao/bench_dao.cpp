// The DAO engine at work on N rows of ten fields (a number, eight texts, a
// double) in a new Access-type database: the rows are made first, then
// appended with AddNew/SetFieldValue/Update as an import does (only that is
// timed), then read back value by value. The stored rows are counted and a
// checksum of every value read is compared with the checksum of the values
// written: a fast run that lost or changed a value fails (exit code 1).
//   bench_dao.exe <database file> <rows> [<csv file to write the same rows to>]
// bench/dao/run.sh puts the figures beside sqlite3 .import of the same rows.
#include "afxdao.h"

#include "BenchMeasure.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

const int kFields = 10;

void MakeValue(long lRow, int nField, char* psz, size_t nSize)
{
    if (nField == 0)
        snprintf(psz, nSize, "%ld", lRow);
    else if (nField == 9)
        snprintf(psz, nSize, "%ld.%02ld", lRow % 100000, lRow % 100);
    else
        snprintf(psz, nSize,
                 "Wert %ld/%d Stra\xDF"
                 "e",
                 lRow, nField);
}

// FNV-1a over the values in the form they are compared in: whole numbers and
// doubles by their value (the file keeps 5.00 as 5), text by its bytes.
struct Checksum {
    unsigned long long h = 1469598103934665603ULL;
    void Add(const void* p, size_t n)
    {
        const unsigned char* b = (const unsigned char*)p;
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ULL;
    }
    void AddInteger(long long ll) { Add(&ll, sizeof(ll)); }
    void AddDouble(double d) { Add(&d, sizeof(d)); }
};

void AddWritten(Checksum& sum, int nField, const char* psz)
{
    if (nField == 0)
        sum.AddInteger(atoll(psz));
    else if (nField == 9)
        sum.AddDouble(strtod(psz, NULL));
    else
        sum.Add(psz, strlen(psz));
}

// false when the value has a type the field cannot have given.
bool AddRead(Checksum& sum, int nField, const COleVariant& var)
{
    if (nField == 0 && var.vt == VT_I4)
        sum.AddInteger(var.lVal);
    else if (nField == 9 && var.vt == VT_R8)
        sum.AddDouble(var.dblVal);
    else if (nField > 0 && nField < 9 && var.vt == VT_BSTR)
        sum.Add(var.bstrVal, SysStringByteLen(var.bstrVal));
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: bench_dao <database file> <rows> [<csv file>]\n");
        return 2;
    }
    long lRows = qobench::CountArgument(argc, argv, 2, 0, 20000000);
    DeleteFileA(argv[1]);

    // Every value of every row, NUL-terminated, one after the other.
    std::string values;
    values.reserve((size_t)lRows * 160);
    Checksum written;
    FILE* pCsv = argc > 3 ? fopen(argv[3], "wb") : NULL;
    for (long i = 0; i < lRows; ++i) {
        for (int f = 0; f < kFields; ++f) {
            char sz[64];
            MakeValue(i, f, sz, sizeof(sz));
            AddWritten(written, f, sz);
            values.append(sz, strlen(sz) + 1);
            if (pCsv != NULL) {
                // As sqlite3 stores it: UTF-8.
                std::string csv = sz;
                size_t nAt = csv.find('\xDF');
                if (nAt != std::string::npos)
                    csv.replace(nAt, 1, "\xC3\x9F");
                fprintf(pCsv, "%s%s", f > 0 ? "," : "", csv.c_str());
            }
        }
        if (pCsv != NULL)
            fputc('\n', pCsv);
    }
    if (pCsv != NULL)
        fclose(pCsv);

    try {
        CDaoDatabase db;
        db.Create(argv[1]);
        CDaoTableDef td(&db);
        td.Create("T");
        td.CreateField("F0", dbLong, 4);
        for (int f = 1; f <= 8; ++f) {
            CString strName;
            strName.Format("F%d", f);
            td.CreateField(strName, dbText, 40);
        }
        td.CreateField("F9", dbDouble, 8);
        td.Append();

        qobench::Stopwatch append;
        CDaoRecordset rs(&db);
        rs.Open(&td);
        const char* p = values.c_str();
        for (long i = 0; i < lRows; ++i) {
            rs.AddNew();
            for (int f = 0; f < kFields; ++f) {
                rs.SetFieldValue(f, p);
                p += strlen(p) + 1;
            }
            rs.Update();
        }
        rs.Close();
        double dSeconds = append.Wall(), dCpu = append.Cpu();
        std::string().swap(values);
        // Read as a program reads a file: opened anew.
        db.Close();
        db.Open(argv[1], FALSE, TRUE);
        CDaoTableDef check(&db);
        check.Open("T");
        long lStored = check.GetRecordCount();
        check.Close();
        printf("dao_append rows=%ld seconds=%.2f cpu_seconds=%.2f rows_per_second=%.0f stored=%ld\n", lRows, dSeconds,
               dCpu, lRows / dSeconds, lStored);

        // The rows alone, without their values: what reading a value adds.
        qobench::Stopwatch scan;
        long lScanned = 0;
        {
            CDaoRecordset scanner(&db);
            scanner.Open(dbOpenDynaset, "select * from T");
            for (; !scanner.IsEOF(); scanner.MoveNext())
                ++lScanned;
        }
        printf("dao_scan rows=%ld seconds=%.2f (MoveNext without reading values)\n", lScanned, scan.Wall());

        // Every value of every row, forward, then back to the first and to the
        // middle: the peak memory shows whether rows are held.
        qobench::Stopwatch read;
        CDaoRecordset reader(&db);
        reader.Open(dbOpenDynaset, "select * from T");
        Checksum readBack;
        long lRead = 0, lWrongType = 0;
        COleVariant var;
        for (; !reader.IsEOF(); reader.MoveNext(), ++lRead)
            for (int f = 0; f < kFields; ++f) {
                reader.GetFieldValue(f, var);
                if (!AddRead(readBack, f, var))
                    ++lWrongType;
            }
        double dRead = read.Wall(), dReadCpu = read.Cpu();
        reader.MoveFirst();
        reader.SetAbsolutePosition(lRows / 2);
        long lMiddle = reader.GetFieldValue(0).lVal;
        qobench::Memory const memory = qobench::ReadMemory();
        printf("dao_read rows=%ld seconds=%.2f cpu_seconds=%.2f rows_per_second=%.0f middle=%ld"
               " peak_working_set_mib=%.1f start_working_set_mib=%.1f\n",
               lRead, dRead, dReadCpu, lRead / dRead, lMiddle, qobench::MiB(memory.peakResident),
               qobench::MiB(qobench::MemoryAtStart().resident));
        bool bOk =
            lStored == lRows && lRead == lRows && lWrongType == 0 && readBack.h == written.h && lMiddle == lRows / 2;
        printf("check: stored %ld of %ld rows, read %ld, values of a wrong type %ld, checksum %016llx %s %016llx: %s\n",
               lStored, lRows, lRead, lWrongType, readBack.h, readBack.h == written.h ? "=" : "<>", written.h,
               bOk ? "ok" : "FAILED");
        return bOk ? 0 : 1;
    } catch (CDaoException* e) {
        fprintf(stderr, "failed: %s\n", e->m_pErrorInfo != NULL ? (LPCSTR)e->m_pErrorInfo->m_strDescription : "?");
        e->Delete();
        return 1;
    }
}
