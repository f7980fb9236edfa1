// CRecordset, appending: rows of an appendOnly recordset go into the table
// through one prepared insert. With optimizeBulkAdd they are queued in the
// layout of a parameter array and sent as such inside transactions that this
// recordset commits itself; a failure rolls back to the last commit and the recordset
// then refuses further rows, so that no row is dropped without an error.
#include "afxdb.h"

#include "db_private.h"

#include <ctype.h>
#include <string.h>

using qodb::StateOf;

namespace {

// The table of "select ... from T ...": T as written, quotes and all.
CString TableOf(const CString& strSQL) {
  LPCSTR pSQL = strSQL;
  LPCSTR pFrom = NULL;
  for (LPCSTR p = pSQL; *p != '\0'; ++p) {
    if (_strnicmp(p, "from", 4) == 0 && p > pSQL && isspace((unsigned char)p[-1]) &&
        (p[4] == '\0' || isspace((unsigned char)p[4]))) {
      pFrom = p + 4;
      break;
    }
  }
  if (pFrom == NULL) return CString();
  while (isspace((unsigned char)*pFrom)) ++pFrom;
  LPCSTR p = pFrom;
  while (*p != '\0' && !isspace((unsigned char)*p) && *p != ';' && *p != ',' && *p != ')') {
    if (*p == '"' || *p == '`' || *p == '[') {
      char chClose = *p == '[' ? ']' : *p;
      for (++p; *p != '\0'; ++p) {
        if (*p != chClose) continue;
        if (chClose != ']' && p[1] == chClose) {
          ++p; // a doubled quote inside the name
          continue;
        }
        break;
      }
      if (*p != '\0') ++p;
    } else {
      ++p;
    }
  }
  return CString(pFrom, (int)(p - pFrom));
}

// A column's name as the driver spells it, quoted so that any name works.
CString QuotedName(CString strName, const CString& strQuote) {
  if (strQuote.IsEmpty()) return strName;
  strName.Replace(strQuote, strQuote + strQuote);
  return strQuote + strName + strQuote;
}

// Appends the batch's rows to `out` as the text of an array of the table's
// rows: {"(f1,f2)","(f1,f2)"}. A field that the row's reader would take
// otherwise (empty, which reads as NULL, or holding a quote, a backslash, a
// parenthesis or a comma) is quoted, quotes and backslashes doubled; the
// row's text is quoted again as an element of the array, where quotes and
// backslashes are escaped by a backslash. A field without a binding stays
// empty (NULL).
// Takes the rows from nFirst on, up to nEnd, until the text reaches nGoal
// bytes; returns the row after the last one taken.
size_t AppendRowArray(std::vector<char>& out, size_t& nUsed, const qodb::RecordsetState& st, size_t nFirst, size_t nEnd,
                      size_t nGoal) {
  static const struct Special {
    bool table[256] = {};
    Special() {
      for (unsigned char ch : {'"', '\\', '(', ')', ','}) table[ch] = true;
    }
  } kSpecial;
  const size_t nFields = st.recordSlots.size();
  auto reserve = [&](size_t nMore) {
    if (out.size() - nUsed >= nMore) return;
    size_t nSize = out.size() * 2;
    if (nSize < nUsed + nMore) nSize = nUsed + nMore;
    out.resize(nSize);
  };
  reserve(2);
  out[nUsed++] = '{';
  size_t r = nFirst;
  for (; r < nEnd && (r == nFirst || nUsed < nGoal); ++r) {
    const char* pRow = st.rows.data() + r * st.nRowBytes;
    reserve(4 + nFields);
    if (r > nFirst) out[nUsed++] = ',';
    out[nUsed++] = '"';
    out[nUsed++] = '(';
    for (size_t f = 0; f < nFields; ++f) {
      if (f > 0) out[nUsed++] = ',';
      const int nSlot = st.recordSlots[f];
      if (nSlot < 0) continue;
      const char* pValue = pRow + st.valueOffsets[(size_t)nSlot];
      const size_t nLength = (size_t) * (const SQLLEN*)(pRow + st.lengthOffsets[(size_t)nSlot]);
      size_t nPlain = 0;
      while (nPlain < nLength && !kSpecial.table[(unsigned char)pValue[nPlain]]) ++nPlain;
      // Four bytes at most for each byte of the value, four for the quotes,
      // and room for the separators still to come in this row.
      reserve(nLength * 4 + 8 + nFields);
      if (nPlain == nLength && nLength > 0) {
        memcpy(&out[nUsed], pValue, nLength);
        nUsed += nLength;
        continue;
      }
      char* pTo = &out[nUsed];
      *pTo++ = '\\';
      *pTo++ = '"';
      memcpy(pTo, pValue, nPlain);
      pTo += nPlain;
      for (size_t i = nPlain; i < nLength; ++i) {
        const char ch = pValue[i];
        if (ch == '"' || ch == '\\') {
          // Doubled in the row, each escaped in the array.
          *pTo++ = '\\';
          *pTo++ = ch;
          *pTo++ = '\\';
          *pTo++ = ch;
        } else {
          *pTo++ = ch;
        }
      }
      *pTo++ = '\\';
      *pTo++ = '"';
      nUsed = (size_t)(pTo - out.data());
    }
    reserve(3);
    out[nUsed++] = ')';
    out[nUsed++] = '"';
  }
  reserve(2);
  out[nUsed++] = '}';
  out[nUsed] = '\0';
  return r;
}

// The bytes of a row whose values have these widths.
size_t RowBytes(const std::vector<size_t>& widths) {
  size_t nBytes = 0;
  for (size_t nWidth : widths) nBytes += nWidth + 1;
  nBytes = (nBytes + sizeof(SQLLEN) - 1) / sizeof(SQLLEN) * sizeof(SQLLEN);
  return nBytes + widths.size() * sizeof(SQLLEN);
}

// Lays the batch out for values of these widths (each at least as wide as
// before), moving the rows held so far.
void LayOut(qodb::RecordsetState& st, const std::vector<size_t>& widths) {
  const size_t nColumns = widths.size();
  std::vector<size_t> valueOffsets(nColumns), lengthOffsets(nColumns);
  size_t nOffset = 0;
  for (size_t i = 0; i < nColumns; ++i) {
    valueOffsets[i] = nOffset;
    nOffset += widths[i] + 1;
  }
  nOffset = (nOffset + sizeof(SQLLEN) - 1) / sizeof(SQLLEN) * sizeof(SQLLEN);
  for (size_t i = 0; i < nColumns; ++i) {
    lengthOffsets[i] = nOffset;
    nOffset += sizeof(SQLLEN);
  }
  const size_t nRowBytes = nOffset;
  ASSERT(nRowBytes == RowBytes(widths));
  size_t nCapacity = qodb::kMaxBatchBytes / nRowBytes;
  if (nCapacity > (size_t)qodb::kBatchRows) nCapacity = (size_t)qodb::kBatchRows;
  const size_t nHeld = (size_t)st.lQueued + (st.bStaging ? 1 : 0);
  if (nCapacity < nHeld) nCapacity = nHeld; // one row larger than the bound goes alone
  if (nCapacity == 0) nCapacity = 1;
  if (st.rows.size() < nCapacity * nRowBytes) st.rows.resize(nCapacity * nRowBytes);

  // The rows held move to their places in the new layout, the last first:
  // rows and values only move up, each onto room already left. A value may
  // land where the row's lengths were: they are read first.
  if (!st.widths.empty()) {
    std::vector<SQLLEN> lengths(nColumns);
    for (size_t r = nHeld; r-- > 0;) {
      const char* pFrom = st.rows.data() + r * st.nRowBytes;
      char* pTo = st.rows.data() + r * nRowBytes;
      for (size_t i = 0; i < nColumns; ++i) memcpy(&lengths[i], pFrom + st.lengthOffsets[i], sizeof(SQLLEN));
      for (size_t i = nColumns; i-- > 0;)
        memmove(pTo + valueOffsets[i], pFrom + st.valueOffsets[i], (size_t)lengths[i] + 1);
      for (size_t i = 0; i < nColumns; ++i) memcpy(pTo + lengthOffsets[i], &lengths[i], sizeof(SQLLEN));
    }
  }
  st.widths = widths;
  st.valueOffsets.swap(valueOffsets);
  st.lengthOffsets.swap(lengthOffsets);
  st.nRowBytes = nRowBytes;
  st.nRowCapacity = nCapacity;
  st.bMultiBound = false;
}

} // namespace

void CRecordset::OpenForAppend() {
  qodb::RecordsetState& st = StateOf(m_pState);
  const int nTextForm = m_pDatabase->GetTextForm();
  if (st.strTable.IsEmpty()) st.strTable = TableOf(m_strSQL);
  if (st.strTable.IsEmpty()) {
    CString strError;
    strError.Format("\"%s\" nennt keine Tabelle, an die Zeilen angef\xFCgt werden k\xF6nnten.", (LPCSTR)m_strSQL);
    qodb::Throw(SQL_ERROR, strError);
  }

  // The table's columns, read without reading its rows; a driver that cannot
  // select from a subquery describes the statement itself.
  CString strSQL = m_strSQL;
  strSQL.TrimRight(" \t\r\n;");
  st.sql = qodb::ToDriver(nTextForm, "select * from (" + strSQL + ") qo_columns where 1=0");
  try {
    Execute();
  } catch (CException* e) {
    e->Delete();
    st.sql = qodb::ToDriver(nTextForm, strSQL);
    Execute();
  }
  DescribeColumns();
  CDatabase::FreeStatement(m_hstmt);
  m_hstmt = SQL_NULL_HSTMT;
  st.sql.clear();

  CFieldExchange fx(CFieldExchange::BindFieldToColumn, this);
  DoFieldExchange(&fx);
  ASSERT(!st.bindings.empty());

  CString strInsert = "insert into " + st.strTable + " (";
  CString strMarkers;
  for (size_t i = 0; i < st.bindings.size(); ++i) {
    const CString strName =
        QuotedName(st.columns[(size_t)st.bindings[i].nColumn].strName, m_pDatabase->m_strIdentifierQuote);
    if (i > 0) {
      strInsert += ", ";
      strMarkers += ", ";
    }
    strInsert += strName;
    strMarkers += '?';
  }
  std::string insert = qodb::ToDriver(nTextForm, strInsert + ") values (" + strMarkers + ")");
  m_hstmt = m_pDatabase->AllocStatement();
  m_pDatabase->Check(SQLPrepare(m_hstmt, (SQLCHAR*)insert.data(), (SQLINTEGER)insert.size()), m_hstmt, "SQLPrepare");

  st.widths.clear();
  st.lQueued = 0;
  st.bStaging = false;
  // Arrays only inside a transaction of our own: without one, the rows of a
  // failed array before the failing row may or may not be stored, and nobody
  // could say which. A caller's open transaction is not ours to commit.
  st.bBulk = (m_dwOptions & optimizeBulkAdd) != 0 && m_pDatabase->m_nTxnCapable != SQL_TC_NONE &&
             !m_pDatabase->m_bTransactionPending;
  if (st.bBulk) {
    m_pDatabase->SetAutoCommit(FALSE);
    st.bOwnTransaction = true;
    PrepareMultiRowInsert(strInsert, strMarkers);
  }
  m_bBOF = m_bEOF = TRUE;
}

void CRecordset::RaiseIfFailed() {
  qodb::RecordsetState& st = StateOf(m_pState);
  if (!st.bFailed) return;
  CDBException* pException = qodb::NewException(SQL_ERROR, st.strFailure);
  pException->m_strStateNativeOrigin = st.strFailureState;
  pException->m_strSqlState = st.strFailureSqlState;
  pException->m_lFirstRowNotStored = m_lRowsStored;
  throw pException;
}

void CRecordset::AddNew() {
  ASSERT(m_bOpen && (m_dwOptions & appendOnly) != 0);
  ASSERT(m_pDatabase->CanUpdate());
  RaiseIfFailed();
  CFieldExchange fx(CFieldExchange::MarkForAddNew, this);
  DoFieldExchange(&fx);
  m_bAdding = TRUE;
}

void CRecordset::CancelUpdate() { m_bAdding = FALSE; }

BOOL CRecordset::Update() {
  ASSERT(m_bOpen && (m_dwOptions & appendOnly) != 0);
  ASSERT(m_bAdding);
  qodb::RecordsetState& st = StateOf(m_pState);
  RaiseIfFailed();
  m_bAdding = FALSE;
  if (st.widths.empty()) LayOut(st, std::vector<size_t>(st.bindings.size(), 16));
  if ((size_t)st.lQueued >= st.nRowCapacity) SendBatch();

  // A value the exchange does not store is empty, as the row's slots still
  // hold the row sent before from this place.
  char* pRow = st.rows.data() + (size_t)st.lQueued * st.nRowBytes;
  for (size_t i = 0; i < st.widths.size(); ++i) {
    pRow[st.valueOffsets[i]] = '\0';
    *(SQLLEN*)(pRow + st.lengthOffsets[i]) = 0;
  }
  st.bStaging = true;
  CFieldExchange fx(CFieldExchange::StoreField, this);
  DoFieldExchange(&fx);
  st.bStaging = false;

  ++st.lQueued;
  ++m_lRowsQueued;
  if (!st.bBulk || st.lQueued >= qodb::kBatchRows) SendBatch();
  return TRUE;
}

char* CRecordset::StageValue(size_t nField, size_t nBytes) {
  qodb::RecordsetState& st = StateOf(m_pState);
  ASSERT(st.bStaging && nField < st.widths.size());
  if (nBytes > st.widths[nField]) {
    // Room to grow, so that a slightly longer value does not lay out again.
    std::vector<size_t> widths = st.widths;
    widths[nField] = nBytes + nBytes / 2;
    size_t nRowBytes = RowBytes(widths);
    // The rows held so far go out first where the wider rows would make the
    // batch larger than its bound.
    if (st.lQueued > 0 && (size_t)(st.lQueued + 1) * nRowBytes > qodb::kMaxBatchBytes) SendBatch();
    LayOut(st, widths);
  }
  char* pRow = st.rows.data() + (size_t)st.lQueued * st.nRowBytes;
  pRow[st.valueOffsets[nField] + nBytes] = '\0';
  *(SQLLEN*)(pRow + st.lengthOffsets[nField]) = (SQLLEN)nBytes;
  return pRow + st.valueOffsets[nField];
}

void CRecordset::PrepareMultiRowInsert(const CString& strInsert, const CString& strMarkers) {
  qodb::RecordsetState& st = StateOf(m_pState);
  st.nRowsPerInsert = 1;
  st.lCommitRows = qodb::kCommitRows;
  // SQLite and PostgreSQL take "values (...), (...)": the SQLite driver
  // parses its statement again for every parameter set, and the PostgreSQL
  // driver executes every set as a statement of its own, so many rows per
  // statement cut that to a fraction. The rows per insert divide the batch
  // evenly and stay within the markers the driver takes, and handles fast.
  CString strDBMS = m_pDatabase->GetDatabaseName();
  strDBMS.MakeLower();
  if (!st.bBulk) return;
  long nRows = 0, nMaxMarkers = 0;
  if (strDBMS.Find("sqlite") >= 0) {
    st.lCommitRows = 0; // a file: committed when flushed
    nRows = qodb::kSqliteRowsPerInsert;
    nMaxMarkers = qodb::kMaxSqliteMarkers;
  } else if (strDBMS.Find("postgres") >= 0) {
    if (PrepareRowArrayInsert(strInsert)) return;
    nRows = qodb::kPostgresRowsPerInsert;
    nMaxMarkers = qodb::kMaxPostgresMarkers;
  } else {
    return;
  }
  const long nColumns = (long)st.bindings.size();
  while (nRows > 1 && (nRows * nColumns > nMaxMarkers || qodb::kBatchRows % nRows != 0)) --nRows;
  if (nRows <= 1) return;
  CString strValues = strInsert + ") values ";
  for (long r = 0; r < nRows; ++r) {
    if (r > 0) strValues += ", ";
    strValues += "(" + strMarkers + ")";
  }
  std::string multi = qodb::ToDriver(m_pDatabase->GetTextForm(), strValues);
  st.hMulti = m_pDatabase->AllocStatement();
  SQLRETURN rc = SQLPrepare(st.hMulti, (SQLCHAR*)multi.data(), (SQLINTEGER)multi.size());
  if (!SQL_SUCCEEDED(rc)) {
    // Rows one by one then: slower, never wrong.
    CDatabase::FreeStatement(st.hMulti);
    st.hMulti = SQL_NULL_HSTMT;
    return;
  }
  st.nRowsPerInsert = nRows;
}

// PostgreSQL takes many rows as one value, an array of the table's rows:
// "insert into T (a, b) select (qo_row).a, (qo_row).b from unnest(cast(? as
// T[])) qo_row". Its driver then handles one value a statement instead of
// one a field, and the server reads every field with its type's input function as
// COPY does; 1,000,000 rows of 10 columns took the server a quarter less time
// than as inserts of 500 rows each (measured). The array's elements are rows
// of T, so the recordset must be on all of T's columns ("select * from T");
// otherwise, or where the server refuses the statement, the rows go as
// multi-row inserts.
bool CRecordset::PrepareRowArrayInsert(const CString& strInsert) {
  qodb::RecordsetState& st = StateOf(m_pState);
  CString strSQL = m_strSQL;
  strSQL.Trim(" \t\r\n;");
  if (strSQL.CompareNoCase("select * from " + st.strTable) != 0) return false;
  st.recordSlots.assign(st.columns.size(), -1);
  CString strFields;
  for (size_t i = 0; i < st.bindings.size(); ++i) {
    const int nColumn = st.bindings[i].nColumn;
    if (nColumn < 0 || (size_t)nColumn >= st.columns.size() || st.recordSlots[(size_t)nColumn] >= 0) return false;
    st.recordSlots[(size_t)nColumn] = (int)i;
    if (i > 0) strFields += ", ";
    strFields += "(qo_row)." + QuotedName(st.columns[(size_t)nColumn].strName, m_pDatabase->m_strIdentifierQuote);
  }
  std::string sql =
      qodb::ToDriver(m_pDatabase->GetTextForm(),
                     strInsert + ") select " + strFields + " from unnest(cast(? as " + st.strTable + "[])) qo_row");
  st.hMulti = m_pDatabase->AllocStatement();
  if (!SQL_SUCCEEDED(SQLPrepare(st.hMulti, (SQLCHAR*)sql.data(), (SQLINTEGER)sql.size()))) {
    CDatabase::FreeStatement(st.hMulti);
    st.hMulti = SQL_NULL_HSTMT;
    return false;
  }
  st.bRowArray = true;
  return true;
}

void CRecordset::SendBatch() {
  qodb::RecordsetState& st = StateOf(m_pState);
  if (st.lQueued == 0) return;
  const size_t nRows = (size_t)st.lQueued;
  const size_t nColumns = st.widths.size();

  // Binds every marker of `hstmt` (nRowsPerSet rows of markers) to the rows
  // starting at nFirstRow; one parameter set spans nRowsPerSet rows.
  auto bind = [&](HSTMT hstmt, long nRowsPerSet, size_t nFirstRow) -> SQLRETURN {
    SQLRETURN rc = SQLFreeStmt(hstmt, SQL_RESET_PARAMS);
    for (long r = 0; r < nRowsPerSet && SQL_SUCCEEDED(rc); ++r) {
      char* pRow = st.rows.data() + (nFirstRow + (size_t)r) * st.nRowBytes;
      for (size_t i = 0; i < nColumns && SQL_SUCCEEDED(rc); ++i) {
        const CRecordset::Binding& binding = st.bindings[i];
        // The column size is what the values need, not what the exchange
        // declared: a longer value is sent whole and the database decides.
        rc = SQLBindParameter(hstmt, (SQLUSMALLINT)((size_t)r * nColumns + i + 1), SQL_PARAM_INPUT, SQL_C_CHAR,
                              (SQLSMALLINT)binding.nColumnType, st.widths[i], 0, pRow + st.valueOffsets[i],
                              (SQLLEN)(st.widths[i] + 1), (SQLLEN*)(pRow + st.lengthOffsets[i]));
      }
    }
    if (SQL_SUCCEEDED(rc))
      rc =
          SQLSetStmtAttr(hstmt, SQL_ATTR_PARAM_BIND_TYPE, (SQLPOINTER)(SQLULEN)(st.nRowBytes * (size_t)nRowsPerSet), 0);
    return rc;
  };
  // Runs `hstmt` for nSets parameter sets; a failing set counts as failure
  // also where the driver goes on after it. The diagnostics are read at once:
  // every later call on the handle (even resetting an attribute) clears them,
  // and the server's own words would be lost.
  std::vector<SQLUSMALLINT> status;
  CDBException* pException = NULL;
  auto execute = [&](HSTMT hstmt, size_t nSets, SQLRETURN rc) -> SQLRETURN {
    status.assign(nSets, (SQLUSMALLINT)0xFFFF);
    LPCSTR lpszCall = "SQLBindParameter";
    if (SQL_SUCCEEDED(rc)) rc = SQLSetStmtAttr(hstmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)(SQLULEN)nSets, 0);
    if (SQL_SUCCEEDED(rc)) rc = SQLSetStmtAttr(hstmt, SQL_ATTR_PARAM_STATUS_PTR, status.data(), 0);
    if (SQL_SUCCEEDED(rc)) {
      lpszCall = "SQLExecute";
      rc = SQLExecute(hstmt);
    }
    BOOL bFailed = !SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA;
    for (size_t r = 0; r < nSets && !bFailed; ++r) bFailed = status[r] == SQL_PARAM_ERROR;
    if (bFailed) {
      pException = new CDBException(rc == SQL_SUCCESS_WITH_INFO || SQL_SUCCEEDED(rc) ? SQL_ERROR : rc);
      pException->BuildErrorString(m_pDatabase, hstmt, lpszCall);
    }
    // The status array ends with this call: the statement must not keep it.
    SQLSetStmtAttr(hstmt, SQL_ATTR_PARAM_STATUS_PTR, NULL, 0);
    SQLFreeStmt(hstmt, SQL_CLOSE);
    return bFailed ? SQL_ERROR : SQL_SUCCESS;
  };

  SQLRETURN rc = SQL_SUCCESS;
  const size_t nPerInsert = (size_t)st.nRowsPerInsert;
  const size_t nMultiRows = st.hMulti != SQL_NULL_HSTMT && !st.bRowArray ? nRows / nPerInsert * nPerInsert : 0;
  if (st.bRowArray) {
    for (size_t nFirst = 0; nFirst < nRows && rc == SQL_SUCCESS;) {
      size_t nUsed = 0;
      const size_t nNext = AppendRowArray(st.rowArray, nUsed, st, nFirst, nRows, qodb::kPostgresArrayBytes);
      st.nRowArrayLength = (SQLLEN)nUsed;
      SQLRETURN rcBind = SQLFreeStmt(st.hMulti, SQL_RESET_PARAMS);
      if (SQL_SUCCEEDED(rcBind))
        rcBind = SQLSetStmtAttr(st.hMulti, SQL_ATTR_PARAM_BIND_TYPE, (SQLPOINTER)SQL_PARAM_BIND_BY_COLUMN, 0);
      if (SQL_SUCCEEDED(rcBind))
        rcBind = SQLBindParameter(st.hMulti, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_LONGVARCHAR, (SQLULEN)nUsed, 0,
                                  st.rowArray.data(), (SQLLEN)nUsed + 1, &st.nRowArrayLength);
      rc = execute(st.hMulti, 1, rcBind);
      nFirst = nNext;
    }
  } else if (nMultiRows > 0) {
    SQLRETURN rcBind = SQL_SUCCESS;
    if (!st.bMultiBound) {
      rcBind = bind(st.hMulti, st.nRowsPerInsert, 0);
      st.bMultiBound = SQL_SUCCEEDED(rcBind);
    }
    rc = execute(st.hMulti, nMultiRows / nPerInsert, rcBind);
  }
  if (rc == SQL_SUCCESS && !st.bRowArray && nMultiRows < nRows)
    rc = execute(m_hstmt, nRows - nMultiRows, bind(m_hstmt, 1, nMultiRows));

  // A row being stored waits at the front for the next batch.
  if (st.bStaging) memmove(st.rows.data(), st.rows.data() + nRows * st.nRowBytes, st.nRowBytes);
  st.lQueued = 0;
  if (pException != NULL) FailAppend(pException);
  if (st.bOwnTransaction) {
    st.lRowsInTransaction += (long)nRows;
    if (st.lCommitRows > 0 && st.lRowsInTransaction >= st.lCommitRows) CommitAppended();
  } else {
    m_lRowsStored += (long)nRows;
  }
}

void CRecordset::CommitAppended() {
  qodb::RecordsetState& st = StateOf(m_pState);
  if (!st.bOwnTransaction || st.lRowsInTransaction == 0) return;
  SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_pDatabase->m_hdbc, SQL_COMMIT);
  if (!SQL_SUCCEEDED(rc)) {
    CDBException* pException = new CDBException(rc);
    pException->BuildErrorString(m_pDatabase, SQL_NULL_HSTMT, "SQLEndTran");
    FailAppend(pException);
  }
  m_lRowsStored += st.lRowsInTransaction;
  st.lRowsInTransaction = 0;
}

void CRecordset::FailAppend(CDBException* pException) {
  qodb::RecordsetState& st = StateOf(m_pState);
  CString strNote;
  if (st.bOwnTransaction) {
    SQLEndTran(SQL_HANDLE_DBC, m_pDatabase->m_hdbc, SQL_ROLLBACK);
    st.lRowsInTransaction = 0;
    pException->m_lFirstRowNotStored = m_lRowsStored;
    strNote.Format(
        "Der %ld. angef\xFCgte Datensatz und alle danach wurden nicht gespeichert; die %ld Datens\xE4tze "
        "davor sind gespeichert. Weitere Datens\xE4tze nimmt diese Tabelle nicht mehr an.",
        m_lRowsStored + 1, m_lRowsStored);
    st.bFailed = true;
  } else {
    // One row at a time: only this row is lost, the caller may go on.
    pException->m_lFirstRowNotStored = m_lRowsQueued - 1;
    strNote.Format("Der %ld. angef\xFCgte Datensatz wurde nicht gespeichert.", m_lRowsQueued);
  }
  if (!pException->m_strError.IsEmpty()) pException->m_strError += '\n';
  pException->m_strError += strNote;
  if (st.bFailed) {
    st.strFailure = pException->m_strError;
    st.strFailureState = pException->m_strStateNativeOrigin;
    st.strFailureSqlState = pException->m_strSqlState;
  }
  throw pException;
}

void CRecordset::FlushBulkAdd() {
  ASSERT(m_bOpen && (m_dwOptions & appendOnly) != 0);
  RaiseIfFailed();
  SendBatch();
  CommitAppended();
}

void CRecordset::ReleaseAppend() {
  qodb::RecordsetState& st = StateOf(m_pState);
  if (st.hMulti != SQL_NULL_HSTMT) {
    CDatabase::FreeStatement(st.hMulti);
    st.hMulti = SQL_NULL_HSTMT;
  }
  st.bMultiBound = false;
  st.bRowArray = false;
  std::vector<char>().swap(st.rowArray);
  if (!st.bOwnTransaction) return;
  // Nothing uncommitted is left after a flush; after a failure it was rolled
  // back already. Whatever remains here was never confirmed to anyone.
  if (st.lRowsInTransaction > 0) SQLEndTran(SQL_HANDLE_DBC, m_pDatabase->m_hdbc, SQL_ROLLBACK);
  st.lRowsInTransaction = 0;
  SQLSetConnectAttr(m_pDatabase->m_hdbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)(SQLULEN)SQL_AUTOCOMMIT_ON, 0);
  st.bOwnTransaction = false;
}
