// The engine's cursor: a statement read forward, one row held at a time. On
// an SQLite file it steps SQLite's statement; on an Access file it fetches
// through ODBC, where text is read as UTF-16 and turned into Windows-1252 (the
// one form MDBTools delivers correctly: its narrow text is UTF-8).
#include "dao_private.h"

#include <charconv>
#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace qodao {

Cursor::Cursor(Engine& engine, const CString& strSQL) : m_engine(engine), m_strSQL(strSQL) {
  if (strSQL.GetLength() > INT_MAX / 4) Throw(3000, "Die SQL-Anweisung ist zu lang.");
  Execute();
}

Cursor::~Cursor() { CDatabase::FreeStatement(m_hstmt); }

void Cursor::Execute() {
  m_lRow = -1;
  m_bAtEnd = false;
  m_bRowRead = false;
  m_bPrefetched = false;
  if (m_engine.kind == kindSqlite) {
    if (!m_statement) {
      m_statement.reset(new Statement(m_engine, m_strSQL));
      int nColumns = m_statement->Columns();
      if (nColumns < 0 || nColumns > qodb::kMaxColumns) Throw(3000, "Das Ergebnis hat zu viele Spalten.");
      for (int i = 0; i < nColumns; ++i) m_columns.push_back(m_statement->Describe(i));
      m_row.assign(m_columns.size(), Value());
      m_read.assign(m_columns.size(), 0);
    } else {
      m_statement->Reset();
    }
    // The first row is read at once: a column without a declared type (an
    // expression) is described by the type of its first value.
    m_bPrefetched = m_statement->Step();
    if (m_bPrefetched)
      for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].strDeclared.IsEmpty()) m_columns[i].nFirstType = m_statement->TypeOf((int)i);
    return;
  }
  Guard([&] {
    std::string sql = qodb::ToDriver(m_engine.db.GetTextForm(), m_strSQL);
    CDatabase::FreeStatement(m_hstmt);
    m_hstmt = SQL_NULL_HSTMT;
    // A fresh handle for every run: MDBTools returns garbage on a reused one.
    m_hstmt = m_engine.db.AllocStatement();
    m_engine.db.Check(SQLExecDirect(m_hstmt, (SQLCHAR*)sql.data(), (SQLINTEGER)sql.size()), m_hstmt, "SQLExecDirect");
    SQLSMALLINT nCols = 0;
    m_engine.db.Check(SQLNumResultCols(m_hstmt, &nCols), m_hstmt, "SQLNumResultCols");
    if (nCols < 0 || nCols > qodb::kMaxColumns) Throw(3000, "Der ODBC-Treiber meldet eine ung\xFCltige Spaltenzahl.");
    if (!m_columns.empty() && (size_t)nCols != m_columns.size())
      Throw(3000, "Der ODBC-Treiber meldet eine andere Spaltenzahl als zuvor.");
    if (m_columns.empty()) {
      for (SQLSMALLINT i = 1; i <= nCols; ++i) {
        SQLCHAR szName[512] = {0};
        SQLSMALLINT nName = 0, nType = 0, nScale = 0, nNullable = 0;
        SQLULEN nSize = 0;
        m_engine.db.Check(SQLDescribeCol(m_hstmt, (SQLUSMALLINT)i, szName, (SQLSMALLINT)sizeof(szName), &nName, &nType,
                                         &nSize, &nScale, &nNullable),
                          m_hstmt, "SQLDescribeCol");
        if (nName < 0 || nName >= (SQLSMALLINT)sizeof(szName))
          nName = (SQLSMALLINT)strnlen((char*)szName, sizeof(szName) - 1);
        Column column;
        column.strName = qodb::FromDriver(m_engine.db.GetTextForm(), (const char*)szName, nName);
        column.nSqlType = nType;
        column.nPrecision = nSize;
        column.nScale = nScale;
        m_columns.push_back(column);
      }
    }
    m_row.assign(m_columns.size(), Value());
  });
}

void Cursor::Restart() { Execute(); }

bool Cursor::Next() {
  if (m_bAtEnd) return false;
  if (m_statement) {
    bool bRow = m_bPrefetched ? true : m_statement->Step();
    m_bPrefetched = false;
    if (!bRow) {
      m_bAtEnd = true;
      ++m_lRow; // stands after the last row
      // A finished read holds no lock on the file: another connection of
      // this program (an output into the same file) can commit.
      m_statement->Reset();
      return false;
    }
    ++m_lRow;
    memset(m_read.data(), 0, m_read.size());
    return true;
  }
  return Guard([&] {
    SQLRETURN rc = SQLFetch(m_hstmt);
    if (rc == SQL_NO_DATA) {
      m_bAtEnd = true;
      ++m_lRow;
      SQLFreeStmt(m_hstmt, SQL_CLOSE);
      return false;
    }
    m_engine.db.Check(rc, m_hstmt, "SQLFetch");
    ++m_lRow;
    m_bRowRead = false;
    return true;
  });
}

const Value& Cursor::Get(size_t nColumn) {
  ASSERT(nColumn < m_columns.size() && m_lRow >= 0 && !m_bAtEnd);
  if (m_statement) {
    // Any value in any order, each read once per row.
    if (!m_read[nColumn]) {
      m_statement->Read((int)nColumn, m_row[nColumn]);
      m_read[nColumn] = 1;
    }
    return m_row[nColumn];
  }
  if (!m_bRowRead) {
    // Every column in order: drivers hand out values by SQLGetData only so.
    Guard([&] {
      for (size_t i = 0; i < m_columns.size(); ++i) ReadValue((SQLUSMALLINT)(i + 1), m_row[i]);
    });
    m_bRowRead = true;
  }
  return m_row[nColumn];
}

void Cursor::ReadValue(SQLUSMALLINT nColumn, Value& value) {
  SWORD nType = m_columns[nColumn - 1].nSqlType;
  const bool bBinary = nType == SQL_BINARY || nType == SQL_VARBINARY || nType == SQL_LONGVARBINARY;
  const SQLSMALLINT nCType = bBinary ? SQL_C_BINARY : SQL_C_WCHAR;
  const SQLLEN nTerm = bBinary ? 0 : (SQLLEN)sizeof(WCHAR);
  std::vector<char> buffer(4096);
  std::string bytes;
  value.bNull = false;
  value.nNumber = Value::numNone;
  for (;;) {
    SQLLEN nIndicator = 0;
    SQLRETURN rc = SQLGetData(m_hstmt, nColumn, nCType, buffer.data(), (SQLLEN)buffer.size(), &nIndicator);
    if (rc == SQL_NO_DATA) break;
    m_engine.db.Check(rc, m_hstmt, "SQLGetData");
    if (nIndicator == SQL_NULL_DATA) {
      value.bNull = true;
      value.bytes.clear();
      return;
    }
    SQLLEN nRoom = (SQLLEN)buffer.size() - nTerm;
    SQLLEN nPiece;
    bool bMore = false;
    if (nIndicator >= 0 && nIndicator <= nRoom) {
      nPiece = nIndicator;
    } else if (nIndicator == SQL_NO_TOTAL || (nIndicator > nRoom && rc == SQL_SUCCESS_WITH_INFO)) {
      nPiece = nRoom;
      bMore = rc == SQL_SUCCESS_WITH_INFO;
      if (!bMore && !bBinary)
        nPiece = (SQLLEN)(wcsnlen((const WCHAR*)buffer.data(), (size_t)nRoom / sizeof(WCHAR)) * sizeof(WCHAR));
    } else {
      Throw(3000, "Der ODBC-Treiber hat eine ung\xFCltige L\xE4nge eines Werts gemeldet.");
    }
    if ((SQLLEN)bytes.size() + nPiece > qodb::kMaxValueBytes) {
      CString strError;
      strError.Format("Ein Wert der Spalte %u ist l\xE4nger als %ld MB und wird nicht gelesen.", (unsigned)nColumn,
                      (long)(qodb::kMaxValueBytes >> 20));
      Throw(3000, strError);
    }
    bytes.append(buffer.data(), (size_t)nPiece);
    if (!bMore) break;
    if (buffer.size() < (1u << 20)) buffer.resize(buffer.size() * 4);
  }
  if (bBinary) {
    value.bytes.swap(bytes);
  } else {
    CString strText = qodb::Narrow((const WCHAR*)bytes.data(), (int)(bytes.size() / sizeof(WCHAR)));
    value.bytes.assign((LPCSTR)strText, (size_t)strText.GetLength());
  }
}

// Shortest form, fixed or with an exponent, whichever is shorter: "0.1",
// "123456789.12345679", "1e+300". No printf: under Wine it costs more than
// reading the value.
CString RoundTripText(double d) {
  char sz[64];
  std::to_chars_result result = std::to_chars(sz, sz + sizeof(sz), d);
  return CString(sz, (int)(result.ptr - sz));
}

Value QueryValue(Engine& engine, const CString& strSQL) {
  Cursor cursor(engine, strSQL);
  if (cursor.Columns().empty() || !cursor.Next()) return Value();
  return cursor.Get(0);
}

long ExecuteWith(Engine& engine, const CString& strSQL, const std::vector<Value>& params,
                 const std::vector<bool>& binary) {
  ASSERT(params.size() == binary.size());
  if (engine.kind != kindSqlite) ThrowReadOnly(); // an Access file is read only
  Statement statement(engine, strSQL);
  for (size_t i = 0; i < params.size(); ++i) statement.Bind((int)(i + 1), params[i], binary[i]);
  long long llBefore = TotalChanges(engine);
  while (statement.Step()) {
  }
  long long llChanged = TotalChanges(engine) - llBefore;
  return llChanged > LONG_MAX ? LONG_MAX : (long)llChanged;
}

} // namespace qodao
