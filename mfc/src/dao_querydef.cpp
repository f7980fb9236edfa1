// CDaoQueryDef: a stored query (an SQLite view, kept by Append) or a
// temporary one that only lives in the object. Stored queries of Access files
// are listed but cannot be run: the MDBTools driver cannot select them.
#include "dao_private.h"

using namespace qodao;

namespace {

// The state behind m_pState, reached through a void pointer. Create and Open fill it from
// defaults, and Close resets it to defaults, which also clears bOpen. Where bStored is set, strSQL
// is only what GetSQL reports; QuerySQL runs the view by its name instead.
struct QueryDefState {
  CString strName;
  CString strSQL;
  BOOL bOpen = FALSE;
  BOOL bStored = FALSE; // appended or opened: exists in the file
};

QueryDefState& StateOf(void* p) { return *static_cast<QueryDefState*>(p); }

// Methods that need an open query go through this assert. Close and IsOpen read StateOf directly,
// so they also work on a closed object.
QueryDefState& OpenState(CDaoQueryDef* pQd) {
  ASSERT(pQd->m_pState != NULL && StateOf(pQd->m_pState).bOpen);
  return StateOf(pQd->m_pState);
}

} // namespace

namespace qodao {

// Leading blanks and opening parentheses are skipped, then the head is compared without case. For
// example, "  (SELECT a" becomes "SELECT a", whose head "select" gives TRUE.
BOOL IsSelect(const CString& strSQL) {
  CString str = strSQL;
  str.TrimLeft(" \t\r\n(");
  CString strHead = str.Left(6);
  strHead.MakeLower();
  return strHead == "select" || strHead.Left(4) == "with";
}

// The text is scanned outside quoted and bracketed spans for the first ';'. After it, only further
// semicolons and blanks may follow. For example, "select ';' from t" passes, "select 1;;  "
// passes, and "select 1; delete from t" raises 3142.
void CheckSingleStatement(const CString& strSQL) {
  // The driver runs the first statement and drops the rest without a word.
  LPCSTR p = strSQL;
  char chQuote = 0;
  for (; *p != '\0'; ++p) {
    if (chQuote != 0) {
      if (*p == chQuote) chQuote = 0; // a doubled quote closes and opens again
      continue;
    }
    if (*p == '\'' || *p == '"' || *p == '`')
      chQuote = *p;
    else if (*p == '[')
      chQuote = ']';
    else if (*p == ';')
      break;
  }
  // The scan reached the end without a ';' outside quotes, so there is only one statement.
  if (*p != ';') return;
  for (++p; *p != '\0'; ++p)
    if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
      Throw(3142, "Characters found after end of SQL statement.");
}

[[noreturn]] void ThrowMdbQuery(const CString& strName) {
  CString strError;
  strError.Format(
      "Item not found in this collection: die gespeicherte Abfrage '%s' einer Access-Datei kann diese "
      "Datenbank-Engine nicht ausf\xFChren, nur ihre Tabellen lesen.",
      (LPCSTR)strName);
  Throw(3265, strError);
}

// A stored query runs as a select from its view, so the file's current definition is used rather
// than the text held here. A stored query of an Access file raises instead.
CString QuerySQL(CDaoQueryDef* pQueryDef) {
  QueryDefState& st = OpenState(pQueryDef);
  Engine& engine = EngineOf(pQueryDef->m_pDatabase);
  if (st.bStored) {
    if (engine.kind == kindMdb) ThrowMdbQuery(st.strName);
    return "select * from " + Quote(engine, st.strName);
  }
  return st.strSQL;
}

// Each call builds the fields afresh from the query's result columns. GetFieldCount and both
// GetFieldInfo overloads therefore rebuild them every time.
std::vector<FieldDef> QueryFields(CDaoQueryDef* pQueryDef) {
  return ResultFields(EngineOf(pQueryDef->m_pDatabase), QuerySQL(pQueryDef));
}

} // namespace qodao

IMPLEMENT_DYNAMIC(CDaoQueryDef, CObject)

CDaoQueryDef::CDaoQueryDef(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase), m_pState(new QueryDefState) {}

// Close only resets the state. The state allocated in the constructor is freed here.
CDaoQueryDef::~CDaoQueryDef() {
  Close();
  delete &StateOf(m_pState);
}

// Only a non-empty name is checked. A query with an empty name stays temporary, and Append asserts
// against it. Nothing is written to the file yet.
void CDaoQueryDef::Create(LPCTSTR lpszName, LPCTSTR lpszSQL) {
  ASSERT(!IsOpen());
  ASSERT(m_pDatabase != NULL && m_pDatabase->IsOpen());
  if (lpszName != NULL && *lpszName != '\0') CheckName(lpszName);
  QueryDefState& st = StateOf(m_pState);
  st = QueryDefState();
  st.strName = lpszName != NULL ? lpszName : "";
  st.strSQL = lpszSQL != NULL ? lpszSQL : "";
  st.bOpen = TRUE;
}

void CDaoQueryDef::Append() {
  QueryDefState& st = OpenState(this);
  ASSERT(!st.bStored && !st.strName.IsEmpty());
  Engine& engine = EngineOf(m_pDatabase);
  if (engine.bReadOnly) ThrowReadOnly();
  // The name must be free among both views and tables, since both share one namespace in the file.
  if (FindTable(engine, st.strName, TRUE) || FindTable(engine, st.strName, FALSE)) {
    CString strError;
    strError.Format("Object '%s' already exists.", (LPCSTR)st.strName);
    Throw(3012, strError);
  }
  if (!IsSelect(st.strSQL))
    Throw(3251,
          "Operation is not supported for this type of object: gespeichert werden nur Auswahlabfragen "
          "(SELECT); Aktionsabfragen laufen als tempor\xE4re Abfragen.");
  // Trailing blanks and semicolons are cut, so that the query text ends the single create view
  // statement.
  CString strSQL = st.strSQL;
  strSQL.TrimRight(" \t\r\n;");
  Guard([&] { Exec(engine, "create view " + Quote(engine, st.strName) + " as " + strSQL); });
  st.bStored = TRUE;
}

void CDaoQueryDef::Open(LPCTSTR lpszName) {
  ASSERT(!IsOpen());
  ASSERT(m_pDatabase != NULL && m_pDatabase->IsOpen());
  Engine& engine = EngineOf(m_pDatabase);
  CString strStored;
  // Only views are searched. The name kept is the one as stored, which may differ in case from
  // lpszName.
  if (lpszName == NULL || !FindTable(engine, lpszName, TRUE, &strStored)) {
    CString strError;
    strError.Format("Item not found in this collection ('%s').", lpszName != NULL ? lpszName : "");
    Throw(3265, strError);
  }
  QueryDefState& st = StateOf(m_pState);
  st = QueryDefState();
  st.strName = strStored;
  st.bStored = TRUE;
  st.bOpen = TRUE;
  // For an Access file, strSQL stays empty, because its stored queries cannot be run.
  if (engine.kind == kindSqlite) {
    CDaoQueryDefInfo info;
    m_pDatabase->GetQueryDefInfo(strStored, info, AFX_DAO_ALL_INFO);
    st.strSQL = info.m_strSQL;
  }
}

void CDaoQueryDef::Close() {
  QueryDefState& st = StateOf(m_pState);
  st = QueryDefState();
}

BOOL CDaoQueryDef::IsOpen() const { return StateOf(m_pState).bOpen; }

CString CDaoQueryDef::GetName() { return OpenState(this).strName; }

CString CDaoQueryDef::GetSQL() { return OpenState(this).strSQL; }

void CDaoQueryDef::SetSQL(LPCTSTR lpszSQL) {
  QueryDefState& st = OpenState(this);
  CString strSQL = lpszSQL != NULL ? lpszSQL : "";
  if (st.bStored) {
    Engine& engine = EngineOf(m_pDatabase);
    if (engine.bReadOnly) ThrowReadOnly();
    if (!IsSelect(strSQL))
      Throw(3251, "Operation is not supported for this type of object: gespeichert werden nur Auswahlabfragen.");
    CString strBody = strSQL;
    strBody.TrimRight(" \t\r\n;");
    // The old query stays when the new one is refused.
    Transaction transaction(engine);
    // The drop frees the name for the create that follows. If the create fails, the Transaction's
    // destructor takes back the drop.
    Exec(engine, "drop view " + Quote(engine, st.strName));
    Exec(engine, "create view " + Quote(engine, st.strName) + " as " + strBody);
    transaction.Commit();
  }
  // This line is reached only when the view was replaced, or when the query is temporary. After a
  // raise, GetSQL still returns the old text.
  st.strSQL = strSQL;
}

// A stored query counts as a select whatever its text, because Append and SetSQL store only
// selects.
short CDaoQueryDef::GetType() {
  return IsSelect(OpenState(this).strSQL) || OpenState(this).bStored ? dbQSelect : dbQAction;
}

BOOL CDaoQueryDef::GetReturnsRecords() { return GetType() == dbQSelect; }

short CDaoQueryDef::GetFieldCount() { return (short)QueryFields(this).size(); }

void CDaoQueryDef::GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions) {
  std::vector<FieldDef> fields = QueryFields(this);
  FieldInfoAt(fields, nIndex, fieldinfo, dwInfoOptions);
}

void CDaoQueryDef::GetFieldInfo(LPCTSTR lpszName, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions) {
  std::vector<FieldDef> fields = QueryFields(this);
  // FieldIndex raises 3265 for an unknown name, so n is a valid index here.
  int n = FieldIndex(fields, lpszName);
  FillFieldInfo(fields[(size_t)n], n, fieldinfo, dwInfoOptions);
}

void CDaoQueryDef::Execute(int nOptions) {
  UNUSED(nOptions);
  QueryDefState& st = OpenState(this);
  // Only a temporary query whose text is not a select gets through. Its text runs as a statement
  // on the database.
  if (st.bStored || IsSelect(st.strSQL)) Throw(3065, "Cannot execute a select query.");
  m_pDatabase->Execute(st.strSQL, nOptions);
}
