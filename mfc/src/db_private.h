// Helpers shared by the ODBC classes of the MFC subset (db_*.cpp): the
// process's ODBC environment, the text conversions between the program's
// Windows-1252 and the form a driver stores, and errors of the layer itself.
#pragma once

#include "afxdb.h"

#include <string.h>

#include <string>
#include <vector>

namespace qodb {

// Bounds on what a driver reports, checked before anything is sized by it.
const int kMaxColumns = 4096;           // result columns of one statement
const int kMaxNameBytes = 4096;         // a column or object name
const SQLLEN kMaxValueBytes = 64 << 20; // one value read with SQLGetData
const int kMaxDiagRecords = 64;         // diagnostic records read per handle
const SQLSMALLINT kMaxDiagText = 8192;  // one diagnostic text

// The one ODBC 3 environment of the process, made on first use.
HENV Environment();

// Windows-1252 <-> UTF-16 (the code page is fixed: the program's text is
// Windows-1252 whatever the system's ANSI code page is).
std::wstring Widen(LPCSTR lpsz, int nLength);
CString Narrow(const WCHAR* pwch, int nLength);
std::string Utf8FromWide(const WCHAR* pwch, int nLength);
std::wstring WideFromUtf8(const char* p, int nLength);

// Text the program hands to the driver (SQL, names) in the driver's form, and
// text from the driver (names, messages) back in Windows-1252.
std::string ToDriver(int nTextForm, LPCSTR lpsz, int nLength = -1);
// Writes the UTF-8 form of Windows-1252 text to `out` (room for 3 bytes a
// byte), through a table, and answers the bytes written: this runs for every
// value of every appended row.
size_t Utf8Into(char* out, const char* p, size_t nLength);
// The bytes Utf8Into writes for the text.
size_t Utf8Length(const char* p, size_t nLength);

// Copies a value. Under Wine the C runtime's memcpy costs several times an
// inline copy of the few bytes a field holds, and an append copies every
// value twice.
inline void CopyBytes(char* pTo, const char* pFrom, size_t nLength) {
  if (nLength > 64) {
    memcpy(pTo, pFrom, nLength);
    return;
  }
  for (; nLength >= 8; nLength -= 8, pTo += 8, pFrom += 8) memcpy(pTo, pFrom, 8); // inlined: fixed size
  if (nLength & 4) {
    memcpy(pTo, pFrom, 4);
    pTo += 4;
    pFrom += 4;
  }
  if (nLength & 2) {
    memcpy(pTo, pFrom, 2);
    pTo += 2;
    pFrom += 2;
  }
  if (nLength & 1) *pTo = *pFrom;
}
// Appends the UTF-8 form of Windows-1252 text to `out` (Utf8Into on a string).
void AppendUtf8(std::string& out, const char* p, size_t nLength);
// Appends UTF-8 text as Windows-1252; a character it lacks becomes '?'.
void AppendFromUtf8(std::string& out, const char* p, size_t nLength);
CString FromDriver(int nTextForm, const char* p, int nLength = -1);

// A column name as an exchange or a caller may write it, without the quotes
// ("[Name]", "\"Name\"", `Name`).
CString BareName(LPCSTR lpszName);

// A CDBException that the layer raises itself (no driver diagnostics).
CDBException* NewException(RETCODE nRetCode, const CString& strError);
[[noreturn]] void Throw(RETCODE nRetCode, const CString& strError);

// Owns a statement handle until released.
class StatementHandle {
public:
  StatementHandle() : m_hstmt(SQL_NULL_HSTMT) {}
  explicit StatementHandle(HSTMT hstmt) : m_hstmt(hstmt) {}
  ~StatementHandle() { CDatabase::FreeStatement(m_hstmt); }
  StatementHandle(const StatementHandle&) = delete;
  StatementHandle& operator=(const StatementHandle&) = delete;
  HSTMT get() const { return m_hstmt; }
  void reset(HSTMT hstmt = SQL_NULL_HSTMT) {
    CDatabase::FreeStatement(m_hstmt);
    m_hstmt = hstmt;
  }

private:
  HSTMT m_hstmt;
};

// What a recordset holds besides its MFC members (CRecordset::m_pState).
struct ColumnInfo {
  CString strName;
  SWORD nSQLType;
  SQLULEN nPrecision;
  SWORD nScale;
  SWORD nNullability;
};

} // namespace qodb

struct CRecordset::Binding {
  CString strName; // as the exchange named it
  CString* pValue;
  int nMaxLength;
  int nColumnType;
  int nColumn; // 0-based result column
};

namespace qodb {

struct RecordsetState {
  std::vector<ColumnInfo> columns;
  std::vector<CRecordset::Binding> bindings;

  // Reading.
  std::string sql;          // the statement in the driver's form
  std::vector<CString> row; // values of row lRowInCache
  long lRowInCache = -1;
  long lCursorRow = -1;      // last row the driver's cursor fetched
  bool bCursorAtEnd = false; // the driver reported no further row
  bool bAllSeen = false;     // m_lRecordCount is the whole count

  // Appending.
  CString strTable;
  bool bBulk = false;           // rows go out as parameter arrays
  bool bOwnTransaction = false; // this recordset turned automatic commit off
  bool bFailed = false;         // a batch was lost: no further rows are taken
  CString strFailure;           // the message of that failure, raised again
  CString strFailureState;
  CString strFailureSqlState;
  long lRowsInTransaction = 0; // sent since the last commit
  long lCommitRows = 0;        // commit after this many rows; 0: when flushed
  long lQueued = 0;            // complete rows in the batch
  bool bStaging = false;       // the row after them is being stored
  // The batch as the driver reads it: row-wise, each row holding every value
  // at its column's width (NUL-terminated) and the values' lengths. A value
  // goes straight to its place; a longer one than its column has room for
  // widens the column and moves the rows held so far, which happens a few
  // times at the start of a run. The arrays stay bound from batch to batch
  // while the layout stays.
  std::vector<size_t> widths;        // bytes a value of each column may have
  std::vector<size_t> valueOffsets;  // of each value within a row
  std::vector<size_t> lengthOffsets; // of each length within a row
  size_t nRowBytes = 0;
  size_t nRowCapacity = 0; // rows the batch holds in this layout
  std::vector<char> rows;
  // An insert of several rows at once, where the driver can take one: it
  // parses once for many rows.
  HSTMT hMulti = SQL_NULL_HSTMT;
  long nRowsPerInsert = 1;
  bool bMultiBound = false;
  // PostgreSQL: the whole batch as one array of the table's rows, a single
  // value the server reads as it reads COPY's lines. recordSlots holds, for
  // each of the table's columns in order, the binding that fills it (-1: none,
  // the row's field stays NULL and the column is not inserted).
  bool bRowArray = false;
  std::vector<int> recordSlots;
  std::vector<char> rowArray;
  SQLLEN nRowArrayLength = 0;
};

inline RecordsetState& StateOf(void* pState) { return *static_cast<RecordsetState*>(pState); }

// The rows a recordset sends in one parameter array, and the bytes of queued
// values it holds at most (a single larger row goes out alone). Through the
// PostgreSQL driver, arrays of 5000 rows store 1,000,000 rows 20-30 % faster
// than arrays of 1000 (measured); the SQLite driver is indifferent.
const long kBatchRows = 5000;
const size_t kMaxBatchBytes = 16u << 20;
// Rows appended in one transaction before it is committed, on a server. A
// file store (SQLite) is committed only when the caller flushes or closes, as
// the file database engine does: a commit there waits for the file's
// flushes, and twenty of them for 1,000,000 rows were 7 % of the append
// (measured); nobody else writes the file meanwhile anyway.
const long kCommitRows = 50000;
// Rows of one multi-row insert, and the markers one statement may hold, as
// measured on 1,000,000 rows of 10 text columns. The SQLite driver is
// fastest at 50-100 rows (500-1000 markers) and slows down beyond (200 rows:
// 1.3-1.9 times the time), far below SQLite's own limit of 32766 variables.
// Through the PostgreSQL driver (where a recordset on a whole table sends its
// batch as one array of rows instead, see PrepareRowArrayInsert) 500 rows a
// statement store 1,000,000 rows in 4.6-5.3 s, 250 rows in 6.1 s (same
// machine, load 1.2-1.6); with BatchSize=1 it fails inside ("lost
// synchronization with server", nothing stored) once the server's
// description of the parameters reaches 30,000 bytes, at 7,499 markers: a
// wide table gets fewer rows a statement.
const long kSqliteRowsPerInsert = 100;
const long kMaxSqliteMarkers = 1000;
// The bytes of one array of rows for PostgreSQL (a statement ends with the
// row that reaches them). The server's copies of a larger one come from
// fresh memory each time: 1,000,000 rows of 10 columns took 3.2-3.6 s in
// arrays of 250-1000 rows (19-75 KB), 5.8 s in arrays of 2000 and 4.3-6.2 s
// in arrays of 5000 (measured, load 1.1-1.4; 100 rows: 4.1-4.2 s).
const size_t kPostgresArrayBytes = 64u << 10;
const long kPostgresRowsPerInsert = 500;
const long kMaxPostgresMarkers = 7000;

} // namespace qodb
