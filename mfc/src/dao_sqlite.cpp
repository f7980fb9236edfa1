// The engine's store: an Access-type file (and a workbook's copy) is served by
// SQLite's own library in this process. Text is UTF-8 in the file and
// Windows-1252 in the program; the conversion happens here, at the binding of
// a value and at its reading.
//
// How the file is kept: a rollback journal (journal_mode DELETE, SQLite's
// default), so that a database stays one file that users can copy, mail and
// open with any SQLite program; a write-ahead log would put two more files
// beside it and would need shared memory that network folders do not give.
// synchronous FULL (the default for that journal): a commit is on the disk
// when it returns. That costs a few flushes per commit, and the engine
// commits seldom: an append run is one transaction, committed when the
// recordset is closed or flushed, so a million rows cost the same handful of
// flushes as ten. A workbook's copy is scratch and is written without
// journal and without flushes.
#include "dao_private.h"

#include <sqlite3.h>

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <charconv>

namespace qodao {

namespace {

// SQL and names in the file's form.
std::string Utf8(LPCSTR lpsz, size_t nLength) {
  std::string out;
  qodb::AppendUtf8(out, lpsz, nLength);
  return out;
}

CString FromUtf8(const char* p) {
  std::string out;
  if (p != NULL) qodb::AppendFromUtf8(out, p, strlen(p));
  return CString(out.data(), (int)out.size());
}

bool IsAscii(const char* p, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    unsigned long long u;
    memcpy(&u, p + i, 8);
    if (u & 0x8080808080808080ULL) return false;
  }
  for (; i < n; ++i)
    if ((unsigned char)p[i] & 0x80) return false;
  return true;
}

} // namespace

void OpenSqliteFile(Engine& engine, LPCTSTR lpszPath, OpenMode mode) {
  ASSERT(engine.pSqlite == NULL);
  int nFlags = SQLITE_OPEN_NOMUTEX; // a connection is used by one thread at a time
  nFlags |=
      mode == openRead ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (mode == openWrite ? 0 : SQLITE_OPEN_CREATE);
  std::string path = Utf8(lpszPath, strlen(lpszPath));
  sqlite3* pDb = NULL;
  int rc = sqlite3_open_v2(path.c_str(), &pDb, nFlags, NULL);
  if (rc != SQLITE_OK) {
    CString strError;
    strError.Format(
        "Die Datenbankdatei '%s' kann nicht ge\xF6"
        "ffnet werden: %s",
        lpszPath, pDb != NULL ? (LPCSTR)FromUtf8(sqlite3_errmsg(pDb)) : "zu wenig Arbeitsspeicher");
    sqlite3_close_v2(pDb);
    Throw(rc == SQLITE_CANTOPEN ? 3044 : 3343, strError);
  }
  engine.pSqlite = pDb;
  sqlite3_extended_result_codes(pDb, 0);
  // A lock held by another connection is waited for briefly: long enough for
  // its commit, short enough that an unattended run never stalls on it.
  sqlite3_busy_timeout(pDb, 2000);
  if (mode == openScratch) {
    Exec(engine, "pragma journal_mode = off");
    Exec(engine, "pragma synchronous = off");
  }
  // A new file gets SQLite's largest pages: under Wine every page read or
  // written is a call into the Wine server's file layer, and with 4 KB pages
  // those calls took two thirds of a table's scan (1 M rows: 2.7 s against
  // 0.4 s with 64 KB pages). Files of other programs keep their page size.
  if (mode == openCreate || mode == openScratch) Exec(engine, "pragma page_size = 65536");
  Exec(engine, "pragma cache_size = -16384"); // KB; what appends build up before the commit
}

void CloseSqlite(Engine& engine) {
  // Statements still open (a recordset the caller forgot) close the
  // connection with them; what was not committed is rolled back.
  if (engine.pSqlite != NULL) sqlite3_close_v2(engine.pSqlite);
  engine.pSqlite = NULL;
}

void ThrowSqlite(Engine& engine, long lFirstNotStored) {
  CString strText = FromUtf8(sqlite3_errmsg(engine.pSqlite));
  int rc = sqlite3_errcode(engine.pSqlite);
  if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) {
    CString strError;
    strError.Format("Unrecognized database format '%s'.", (LPCSTR)engine.strName);
    Throw(3343, strError);
  }
  ThrowDbText(strText, lFirstNotStored);
}

long Exec(Engine& engine, const CString& strSQL) {
  if (engine.kind == kindMdb) {
    Guard([&] { engine.db.ExecuteSQL(strSQL); });
    return 0;
  }
  Statement statement(engine, strSQL);
  long long llBefore = TotalChanges(engine);
  while (statement.Step()) {
  }
  long long llChanged = TotalChanges(engine) - llBefore;
  return llChanged > LONG_MAX ? LONG_MAX : (long)llChanged;
}

Statement::Statement(Engine& engine, const CString& strSQL) : m_engine(engine) {
  ASSERT(engine.pSqlite != NULL);
  std::string sql = Utf8(strSQL, (size_t)strSQL.GetLength());
  if (sql.size() > (size_t)INT_MAX / 2) Throw(3000, "Die SQL-Anweisung ist zu lang.");
  const char* pTail = NULL;
  if (sqlite3_prepare_v2(engine.pSqlite, sql.c_str(), (int)sql.size() + 1, &m_stmt, &pTail) != SQLITE_OK)
    ThrowSqlite(engine);
  // One statement only: whatever follows would be dropped without a word.
  for (const char* p = pTail; p != NULL && *p != '\0'; ++p)
    if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
      sqlite3_finalize(m_stmt);
      Throw(3142, "Characters found after end of SQL statement.");
    }
  if (m_stmt == NULL) Throw(3000, "Die SQL-Anweisung ist leer.");
  int nParams = sqlite3_bind_parameter_count(m_stmt);
  m_text.resize(nParams > 0 ? (size_t)nParams : 0);
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

int Statement::Columns() const { return sqlite3_column_count(m_stmt); }

void Statement::Bind(int nParam, const Value& value, bool bBinary) {
  ASSERT(nParam >= 1 && (size_t)nParam <= m_text.size());
  int rc;
  if (value.bNull) {
    rc = sqlite3_bind_null(m_stmt, nParam);
  } else if (value.bytes.size() > (size_t)qodb::kMaxValueBytes) {
    Throw(3163, "The field is too small to accept the amount of data you attempted to add.");
  } else if (bBinary) {
    rc = sqlite3_bind_blob(m_stmt, nParam, value.bytes.data(), (int)value.bytes.size(), SQLITE_STATIC);
  } else if (IsAscii(value.bytes.data(), value.bytes.size())) {
    // ASCII is UTF-8 already: bound where it lies (the value outlives the step).
    rc = sqlite3_bind_text(m_stmt, nParam, value.bytes.data(), (int)value.bytes.size(), SQLITE_STATIC);
  } else {
    std::string& text = m_text[(size_t)nParam - 1];
    text.clear();
    qodb::AppendUtf8(text, value.bytes.data(), value.bytes.size());
    rc = sqlite3_bind_text(m_stmt, nParam, text.data(), (int)text.size(), SQLITE_STATIC);
  }
  if (rc != SQLITE_OK) ThrowSqlite(m_engine);
}

void Statement::BindDouble(int nParam, double d) {
  if (sqlite3_bind_double(m_stmt, nParam, d) != SQLITE_OK) ThrowSqlite(m_engine);
}

bool Statement::Step() {
  int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  sqlite3_reset(m_stmt);
  ThrowSqlite(m_engine);
}

void Statement::Reset() { sqlite3_reset(m_stmt); }

void Statement::Read(int nColumn, Value& value) {
  switch (sqlite3_column_type(m_stmt, nColumn)) {
    case SQLITE_NULL:
      value.bNull = true;
      value.nNumber = Value::numNone;
      value.bytes.clear();
      return;
    case SQLITE_INTEGER: {
      char sz[24];
      value.llNumber = (long long)sqlite3_column_int64(m_stmt, nColumn);
      std::to_chars_result result = std::to_chars(sz, sz + sizeof(sz), value.llNumber);
      value.bNull = false;
      value.nNumber = Value::numInteger;
      value.bytes.assign(sz, (size_t)(result.ptr - sz));
      return;
    }
    case SQLITE_FLOAT: {
      // The shortest text that reads back as the same double: nothing of the
      // stored value is lost on the way (a workbook's 0.1 + 0.2 stays itself).
      char sz[32];
      value.dNumber = sqlite3_column_double(m_stmt, nColumn);
      std::to_chars_result result = std::to_chars(sz, sz + sizeof(sz), value.dNumber);
      value.bNull = false;
      value.nNumber = Value::numReal;
      value.bytes.assign(sz, (size_t)(result.ptr - sz));
      return;
    }
    case SQLITE_BLOB: {
      const void* p = sqlite3_column_blob(m_stmt, nColumn);
      int n = sqlite3_column_bytes(m_stmt, nColumn);
      value.bNull = false;
      value.nNumber = Value::numNone;
      value.bytes.assign((const char*)p, p != NULL && n > 0 ? (size_t)n : 0);
      return;
    }
    default: {
      const char* p = (const char*)sqlite3_column_text(m_stmt, nColumn);
      int n = sqlite3_column_bytes(m_stmt, nColumn);
      if (p == NULL && sqlite3_errcode(m_engine.pSqlite) == SQLITE_NOMEM) AfxThrowMemoryException();
      value.bNull = false;
      value.nNumber = Value::numNone;
      if (p == NULL || n <= 0) {
        value.bytes.clear();
      } else if (IsAscii(p, (size_t)n)) {
        value.bytes.assign(p, (size_t)n);
      } else {
        value.bytes.clear();
        qodb::AppendFromUtf8(value.bytes, p, (size_t)n);
      }
      return;
    }
  }
}

Cursor::Column Statement::Describe(int nColumn) const {
  Column column;
  column.strName = FromUtf8(sqlite3_column_name(m_stmt, nColumn));
  column.strDeclared = FromUtf8(sqlite3_column_decltype(m_stmt, nColumn));
  return column;
}

int Statement::TypeOf(int nColumn) const {
  switch (sqlite3_column_type(m_stmt, nColumn)) {
    case SQLITE_INTEGER:
      return typeInteger;
    case SQLITE_FLOAT:
      return typeReal;
    case SQLITE_BLOB:
      return typeBlob;
    case SQLITE_NULL:
      return typeNull;
    default:
      return typeText;
  }
}

void WatchChanges(Engine& engine) {
  sqlite3_update_hook(
      engine.pSqlite,
      [](void* pEngine, int, const char*, const char* pszTable, sqlite3_int64) {
        Engine& e = *static_cast<Engine*>(pEngine);
        // Rows come in runs on one table: the last one recorded is the usual answer.
        if (!e.touched.empty() && e.touched.back() == pszTable) return;
        TouchTable(e, FromUtf8(pszTable));
      },
      &engine);
}

long long TotalChanges(Engine& engine) { return (long long)sqlite3_total_changes64(engine.pSqlite); }

bool InTransaction(Engine& engine) { return engine.pSqlite != NULL && !sqlite3_get_autocommit(engine.pSqlite); }

} // namespace qodao
