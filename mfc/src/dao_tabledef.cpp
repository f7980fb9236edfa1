// CDaoTableDef: a table of the database. A new one is described field by
// field and comes into being at Append; what SQLite's declared types cannot
// say (field attributes, required, zero length allowed, index names per table
// and which index is the primary one) the engine keeps in its catalogue.
#include "dao_private.h"

#include <stdlib.h>

using namespace qodao;

namespace {

// The whole state behind m_pState. Create and Open replace it with a fresh copy, Close resets it,
// and every accessor reaches it through OpenState, so bOpen decides whether the object may be used
// at all.
struct TableDefState {
  CString strName;
  BOOL bOpen = FALSE;
  // While set, the table exists only in memory: CreateField only collects fields, GetRecordCount
  // and GetIndexCount answer 0, SetName renames without touching the file, and CreateIndex
  // refuses; Append clears it.
  BOOL bNew = FALSE; // created, not yet appended
  long lAttributes = 0;
  std::vector<FieldDef> fields;
};

// m_pState is owned by its CDaoTableDef: the constructor allocates it and the destructor deletes
// it.
TableDefState& StateOf(void* p) { return *static_cast<TableDefState*>(p); }

// The open precondition is checked only by the debug ASSERT; release builds go on with whatever
// state is there.
TableDefState& OpenState(CDaoTableDef* pTd) {
  ASSERT(pTd->m_pState != NULL && StateOf(pTd->m_pState).bOpen);
  return StateOf(pTd->m_pState);
}

// The catalogue of index names and primary keys, made on first use (files
// of an older engine version have none).
void EnsureIndexCatalogue(Engine& engine) {
  // The primary key (tbl, idx) allows one DAO index name per table; sqlname records the name
  // SQLite itself uses, and isprimary records what SQLite cannot express.
  Guard([&] {
    Exec(engine,
         "create table if not exists qo_dao_indexes (tbl text not null, idx text not null, "
         "sqlname text not null, isprimary integer, primary key (tbl, idx))");
  });
}

// SQLite's index names are one namespace for the whole file; DAO's are per table.
CString SqlIndexName(const CString& strTable, const CString& strIndex) { return "qo_" + strTable + "_" + strIndex; }

// Case-insensitive prefix test: "QO_DAO_x" and "Sqlite_stat1" are both reserved. Append and
// SetName report such a name as an existing table.
BOOL IsReservedName(const CString& strName) {
  return strName.Left(7).CompareNoCase("qo_dao_") == 0 || strName.Left(7).CompareNoCase("sqlite_") == 0;
}

// Marked noreturn so callers can use it as the last step of a branch.
[[noreturn]] void ThrowTableExists(const CString& strName) {
  CString strError;
  strError.Format("Table '%s' already exists.", (LPCSTR)strName);
  Throw(3010, strError);
}

// Checks the field list, builds the column list, refuses a DAO name the catalogue already holds
// for this table, then creates the SQLite index and its catalogue row. A primary index is always
// made unique.
void MakeIndex(CDaoTableDef* pTd, const CDaoIndexInfo& info) {
  Engine& engine = EngineOf(pTd->m_pDatabase);
  TableDefState& st = StateOf(pTd->m_pState);
  // An index takes between one and ten fields.
  if (info.m_nFields <= 0 || info.m_nFields > 10 || info.m_pFieldInfos == NULL)
    Throw(3264, "No field defined--cannot append TableDef or Index.");
  CheckName(info.m_strName);
  CString strColumns;
  for (short i = 0; i < info.m_nFields; ++i) {
    // FindField gives a negative number for a name that is not in the table's field list.
    int n = FindField(st.fields, info.m_pFieldInfos[i].m_strName);
    if (n < 0) {
      CString strError;
      strError.Format("Item not found in this collection ('%s').", (LPCSTR)info.m_pFieldInfos[i].m_strName);
      Throw(3265, strError);
    }
    if (i > 0) strColumns += ", ";
    // The column is written with the field's stored name, not the spelling given in info.
    strColumns += Quote(engine, st.fields[(size_t)n].strName);
    if (info.m_pFieldInfos[i].m_bDescending) strColumns += " desc";
  }
  // The catalogue must exist before it is queried below.
  EnsureIndexCatalogue(engine);
  Value existing = QueryValue(engine, "select count(*) from qo_dao_indexes where tbl = " + QuoteLiteral(st.strName) +
                                          " and idx = " + QuoteLiteral(info.m_strName));
  // count(*) comes back as text, so anything but "0" means the name is taken. Only catalogued
  // indexes are seen here.
  if (existing.bytes != "0") {
    CString strError;
    strError.Format("Index '%s' already exists.", (LPCSTR)info.m_strName);
    Throw(3375, strError);
  }
  // For example, table "Kunden" and index "PK" give the SQL name "qo_Kunden_PK".
  CString strSqlName = SqlIndexName(st.strName, info.m_strName);
  Transaction transaction(engine);
  Guard([&] {
    Exec(engine, CString("create ") + (info.m_bUnique || info.m_bPrimary ? "unique " : "") + "index " +
                     Quote(engine, strSqlName) + " on " + Quote(engine, st.strName) + " (" + strColumns + ")");
    Exec(engine, "insert into qo_dao_indexes (tbl, idx, sqlname, isprimary) values (" + QuoteLiteral(st.strName) +
                     ", " + QuoteLiteral(info.m_strName) + ", " + QuoteLiteral(strSqlName) + ", " +
                     (info.m_bPrimary ? "1" : "0") + ")");
  });
  // Commit is reached only when both the create and the insert have succeeded.
  transaction.Commit();
}

// strName is the DAO name (from the catalogue when a row exists, else SQLite's own name).
// strSqlName is always SQLite's name.
struct IndexRow {
  CString strName;
  CString strSqlName;
  BOOL bUnique;
  BOOL bPrimary;
};

// Other engine kinds have no SQLite index list, so they get an empty result. The catalogue is
// consulted per index only when the file has one.
std::vector<IndexRow> ListIndexes(Engine& engine, const CString& strTable) {
  std::vector<IndexRow> rows;
  if (engine.kind != kindSqlite) return rows;
  Cursor list(engine, "PRAGMA index_list(" + Quote(engine, strTable) + ")");
  std::vector<std::pair<CString, BOOL>> sqlIndexes;
  while (list.Next() && sqlIndexes.size() < (size_t)kMaxObjects)
    sqlIndexes.push_back({CString(list.Get(1).bytes.c_str()), list.Get(2).bytes == "1"});
  // Files of an older engine have no catalogue table, and selecting from a missing table would
  // fail, so its presence is checked first.
  BOOL bCatalogue = QueryValue(engine, "select count(*) from sqlite_master where name = 'qo_dao_indexes'").bytes == "1";
  // Oldest first, as they were made.
  for (auto it = sqlIndexes.rbegin(); it != sqlIndexes.rend(); ++it) {
    // These are the indexes SQLite makes itself for UNIQUE and PRIMARY KEY constraints; they are
    // not reported as DAO indexes.
    if (it->first.Left(17) == "sqlite_autoindex_") continue;
    IndexRow row;
    row.strSqlName = it->first;
    row.strName = it->first;
    row.bUnique = it->second;
    row.bPrimary = FALSE;
    // An index with no catalogue row keeps its SQLite name and is never primary.
    if (bCatalogue) {
      Cursor cat(engine, "select idx, isprimary from qo_dao_indexes where sqlname = " + QuoteLiteral(it->first));
      if (cat.Next()) {
        row.strName = cat.Get(0).bytes.c_str();
        row.bPrimary = cat.Get(1).bytes == "1";
      }
    }
    rows.push_back(row);
  }
  return rows;
}

} // namespace

IMPLEMENT_DYNAMIC(CDaoTableDef, CObject)

CDaoTableDef::CDaoTableDef(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase), m_pState(new TableDefState) {}

// Close resets the state to a default-constructed one, and then the state object itself is freed.
CDaoTableDef::~CDaoTableDef() {
  Close();
  delete &StateOf(m_pState);
}

// Linked tables are refused. Otherwise the name is checked and the state starts afresh as new and
// open; nothing reaches the file before Append.
void CDaoTableDef::Create(LPCTSTR lpszName, long lAttributes, LPCTSTR lpszSrcTable, LPCTSTR lpszConnect) {
  ASSERT(!IsOpen());
  ASSERT(m_pDatabase != NULL && m_pDatabase->IsOpen());
  if (lpszSrcTable != NULL || (lpszConnect != NULL && *lpszConnect != '\0'))
    Throw(3251,
          "Operation is not supported for this type of object: verkn\xFCpfte Tabellen gibt es in dieser "
          "Datenbank nicht.");
  CheckName(lpszName != NULL ? lpszName : "");
  TableDefState& st = StateOf(m_pState);
  // The reset drops fields left from any earlier use of this object.
  st = TableDefState();
  st.strName = lpszName;
  st.lAttributes = lAttributes;
  st.bNew = TRUE;
  st.bOpen = TRUE;
}

// Required starts as FALSE; zero length is allowed by default only for Text and Memo fields.
void CDaoTableDef::CreateField(LPCTSTR lpszName, short nType, long lSize, long lAttributes) {
  CDaoFieldInfo info;
  info.m_strName = lpszName != NULL ? lpszName : "";
  info.m_nType = nType;
  info.m_lSize = lSize;
  info.m_lAttributes = lAttributes;
  info.m_bRequired = FALSE;
  info.m_bAllowZeroLength = nType == dbText || nType == dbMemo;
  CreateField(info);
}

// Validates the field and derives its declared type and attributes. On a new table the field is
// only collected; on an existing one the column and its qo_dao_fields row are written in one
// transaction first.
void CDaoTableDef::CreateField(CDaoFieldInfo& fieldinfo) {
  TableDefState& st = OpenState(this);
  Engine& engine = EngineOf(m_pDatabase);
  if (engine.bReadOnly) ThrowReadOnly();
  CheckName(fieldinfo.m_strName);
  if (FindField(st.fields, fieldinfo.m_strName) >= 0) Throw(3191, "Cannot define field more than once.");
  if ((int)st.fields.size() >= kMaxFields) Throw(3190, "Too many fields defined.");
  FieldDef field;
  field.strName = fieldinfo.m_strName;
  field.nType = fieldinfo.m_nType;
  // The declared type is then read back so the field gets the attributes that type implies.
  CString strDeclared = DeclaredType(field.nType, fieldinfo.m_lSize); // checks type and size
  FromDeclaredType(strDeclared, field);
  // Only Text and Binary fields keep a size; zero or a negative size falls back to DefaultSize.
  if (field.nType == dbText || field.nType == dbBinary)
    field.lSize = fieldinfo.m_lSize > 0 ? fieldinfo.m_lSize : DefaultSize(field.nType);
  // A fixed/variable choice made by the caller wins. Otherwise only that bit, as read back from
  // the declared type, is kept and every other bit is dropped.
  long lKind = fieldinfo.m_lAttributes & (dbFixedField | dbVariableField);
  if (lKind != 0)
    field.lAttributes = lKind;
  else
    field.lAttributes &= (dbFixedField | dbVariableField);
  // Every field is updatable, and auto-increment is taken over from the caller.
  field.lAttributes |= (fieldinfo.m_lAttributes & dbAutoIncrField) | dbUpdatableField;
  // Append turns this attribute into "primary key autoincrement", so only a Long field may carry
  // it.
  if ((field.lAttributes & dbAutoIncrField) && field.nType != dbLong)
    Throw(3259, "Invalid field data type: nur ein Long-Feld kann automatisch z\xE4hlen.");
  field.bRequired = fieldinfo.m_bRequired;
  field.bAllowZeroLength = fieldinfo.m_bAllowZeroLength;
  if (!st.bNew) {
    // A field added to an existing table.
    CString strSQL =
        "alter table " + Quote(engine, st.strName) + " add column " + Quote(engine, field.strName) + " " + strDeclared;
    TouchTable(engine, st.strName);
    Transaction transaction(engine);
    Guard([&] {
      Exec(engine, strSQL);
      CString strRow;
      // Tail of the values list: ", <attributes>, <required 0|1>, <allowzero 0|1>)".
      strRow.Format(", %ld, %d, %d)", field.lAttributes, field.bRequired ? 1 : 0, field.bAllowZeroLength ? 1 : 0);
      // insert or replace overwrites a leftover row with the same table and field name.
      Exec(engine, "insert or replace into qo_dao_fields (tbl, fld, attributes, required, allowzero) values (" +
                       QuoteLiteral(st.strName) + ", " + QuoteLiteral(field.strName) + strRow);
    });
    transaction.Commit();
  }
  // The field joins the in-memory list only after the commit, so a failure leaves the list as it
  // was.
  st.fields.push_back(field);
}

// One create table statement plus one catalogue row per field, committed together. Afterwards the
// object describes the table as the file now holds it.
void CDaoTableDef::Append() {
  TableDefState& st = OpenState(this);
  ASSERT(st.bNew);
  Engine& engine = EngineOf(m_pDatabase);
  if (engine.bReadOnly) ThrowReadOnly();
  if (st.fields.empty()) Throw(3264, "No field defined--cannot append TableDef or Index.");
  // The name is checked with both values of FindTable's flag, and reserved prefixes count as
  // existing tables.
  if (FindTable(engine, st.strName, FALSE) || FindTable(engine, st.strName, TRUE) || IsReservedName(st.strName))
    ThrowTableExists(st.strName);
  TouchTable(engine, st.strName);
  CString strSQL = "create table " + Quote(engine, st.strName) + " (";
  for (size_t i = 0; i < st.fields.size(); ++i) {
    const FieldDef& field = st.fields[i];
    if (i > 0) strSQL += ", ";
    strSQL += Quote(engine, field.strName) + " " + DeclaredType(field.nType, field.lSize);
    // For example, an auto-increment Long "ID" becomes "ID <declared type> primary key
    // autoincrement".
    if (field.lAttributes & dbAutoIncrField) strSQL += " primary key autoincrement";
    // Required becomes not null only here, when the table is created.
    if (field.bRequired) strSQL += " not null";
  }
  strSQL += ")";
  // The table and its catalogue rows together or not at all.
  Transaction transaction(engine);
  Guard([&] {
    Exec(engine, strSQL);
    for (const FieldDef& field : st.fields) {
      CString strRow;
      strRow.Format(", %ld, %d, %d)", field.lAttributes, field.bRequired ? 1 : 0, field.bAllowZeroLength ? 1 : 0);
      Exec(engine,
           "insert or replace into qo_dao_fields (tbl, fld, attributes, required, allowzero) "
           "values (" +
               QuoteLiteral(st.strName) + ", " + QuoteLiteral(field.strName) + strRow);
    }
  });
  transaction.Commit();
  st.bNew = FALSE;
  // The fields are reloaded from the file, so sizes and attributes are the ones read back, not the
  // ones requested.
  st.fields = TableFields(engine, st.strName);
}

void CDaoTableDef::Open(LPCTSTR lpszName) {
  ASSERT(!IsOpen());
  ASSERT(m_pDatabase != NULL && m_pDatabase->IsOpen());
  Engine& engine = EngineOf(m_pDatabase);
  CString strStored;
  // strStored receives the name as the file stores it; that spelling, not lpszName, becomes the
  // table's name.
  if (!FindTable(engine, lpszName != NULL ? lpszName : "", FALSE, &strStored)) {
    CString strError;
    strError.Format(
        "The Microsoft Jet database engine cannot find the input table or query '%s'. Make sure it "
        "exists and that its name is spelled correctly.",
        lpszName != NULL ? lpszName : "");
    Throw(3011, strError);
  }
  TableDefState& st = StateOf(m_pState);
  st = TableDefState();
  st.strName = strStored;
  st.fields = TableFields(engine, strStored);
  st.bOpen = TRUE;
}

// Only the in-memory state is dropped; a new table that was never appended is simply discarded.
void CDaoTableDef::Close() {
  TableDefState& st = StateOf(m_pState);
  st = TableDefState();
}

BOOL CDaoTableDef::IsOpen() const { return StateOf(m_pState).bOpen; }

CString CDaoTableDef::GetName() { return OpenState(this).strName; }

// A new table is renamed in memory only. For an existing table, the rename, the moved indexes and
// the catalogue updates form one transaction.
void CDaoTableDef::SetName(LPCTSTR lpszName) {
  TableDefState& st = OpenState(this);
  CString strNew = lpszName != NULL ? lpszName : "";
  CheckName(strNew);
  if (st.bNew) {
    st.strName = strNew;
    return;
  }
  Engine& engine = EngineOf(m_pDatabase);
  if (engine.bReadOnly) ThrowReadOnly();
  if (strNew == st.strName) return;
  // A case-only change such as "kunden" to "Kunden" skips the existence check, which would
  // otherwise find the table itself.
  const BOOL bSameTable = strNew.CompareNoCase(st.strName) == 0;
  if (IsReservedName(strNew) || (!bSameTable && (FindTable(engine, strNew, FALSE) || FindTable(engine, strNew, TRUE))))
    ThrowTableExists(strNew);
  const CString strOld = st.strName;
  TouchTable(engine, strOld);
  TouchTable(engine, strNew);
  Transaction transaction(engine);
  Guard([&] {
    // SQLite keeps the table's indexes under names that carry the table's:
    // each is made again under the new one, as the catalogue then says.
    struct Moved {
      CString strIndex, strSqlName, strColumns;
      BOOL bUnique;
    };
    std::vector<Moved> moved;
    EnsureIndexCatalogue(engine);
    // Only catalogued indexes are moved. Their key columns are collected first, because dropping
    // an index loses them.
    for (const IndexRow& row : ListIndexes(engine, strOld)) {
      Value catalogued =
          QueryValue(engine, "select count(*) from qo_dao_indexes where sqlname = " + QuoteLiteral(row.strSqlName));
      if (catalogued.bytes != "1") continue; // not made through CreateIndex: keeps its name
      Moved index{row.strName, row.strSqlName, CString(), row.bUnique};
      Cursor columns(engine, "PRAGMA index_xinfo(" + Quote(engine, row.strSqlName) + ")");
      while (columns.Next()) {
        if (columns.Get(5).bytes != "1" || columns.Get(2).bNull) continue;
        if (!index.strColumns.IsEmpty()) index.strColumns += ", ";
        index.strColumns += Quote(engine, CString(columns.Get(2).bytes.c_str()));
        if (columns.Get(3).bytes == "1") index.strColumns += " desc";
      }
      moved.push_back(index);
    }
    // The old indexes are dropped before the rename, since their names carry the old table's name.
    for (const Moved& index : moved) Exec(engine, "drop index " + Quote(engine, index.strSqlName));
    // Views that name the old table keep naming that name (a table put in its
    // place later serves them), and a view that names a table that is gone
    // does not stop the rename.
    Exec(engine, "pragma legacy_alter_table = on");
    try {
      CString strFrom = strOld;
      if (bSameTable) {
        // SQLite refuses a rename that only changes the letter case.
        CString strStep = "qo_dao_rename_" + strOld;
        Exec(engine, "alter table " + Quote(engine, strFrom) + " rename to " + Quote(engine, strStep));
        strFrom = strStep;
      }
      Exec(engine, "alter table " + Quote(engine, strFrom) + " rename to " + Quote(engine, strNew));
    } catch (CDBException*) {
      try {
        Exec(engine, "pragma legacy_alter_table = off");
      } catch (CDBException* e) {
        e->Delete();
      }
      throw;
    }
    Exec(engine, "pragma legacy_alter_table = off");
    // The field catalogue rows follow the table to its new name.
    Exec(engine, "update qo_dao_fields set tbl = " + QuoteLiteral(strNew) + " where tbl = " + QuoteLiteral(strOld));
    for (const Moved& index : moved) {
      // For example, index "PK" moves from "qo_Alt_PK" to "qo_Neu_PK", and its catalogue row is
      // found by the old SQL name.
      CString strSqlName = SqlIndexName(strNew, index.strIndex);
      Exec(engine, CString("create ") + (index.bUnique ? "unique " : "") + "index " + Quote(engine, strSqlName) +
                       " on " + Quote(engine, strNew) + " (" + index.strColumns + ")");
      Exec(engine, "update qo_dao_indexes set tbl = " + QuoteLiteral(strNew) + ", sqlname = " +
                       QuoteLiteral(strSqlName) + " where sqlname = " + QuoteLiteral(index.strSqlName));
    }
  });
  transaction.Commit();
  // The in-memory name changes only after the commit.
  st.strName = strNew;
}

long CDaoTableDef::GetAttributes() {
  TableDefState& st = OpenState(this);
  // Open resets lAttributes to 0, so only a table made through Create reports the attributes it
  // was given.
  return EngineOf(m_pDatabase).kind == kindMdb ? 0 : st.lAttributes;
}

long CDaoTableDef::GetRecordCount() {
  TableDefState& st = OpenState(this);
  if (st.bNew) return 0;
  Engine& engine = EngineOf(m_pDatabase);
  if (engine.kind == kindMdb) {
    // The driver cannot count: the rows are read once.
    Cursor cursor(engine, "select * from " + Quote(engine, st.strName));
    long lCount = 0;
    while (cursor.Next()) ++lCount;
    return lCount;
  }
  Value count = QueryValue(engine, "select count(*) from " + Quote(engine, st.strName));
  // count(*) arrives as decimal text, which atol turns back into a number.
  return atol(count.bytes.c_str());
}

short CDaoTableDef::GetFieldCount() { return (short)OpenState(this).fields.size(); }

void CDaoTableDef::GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions) {
  TableDefState& st = OpenState(this);
  FieldInfoAt(st.fields, nIndex, fieldinfo, dwInfoOptions);
  // With secondary info, the source table is the table's current name.
  if (dwInfoOptions & AFX_DAO_SECONDARY_INFO) fieldinfo.m_strSourceTable = st.strName;
}

void CDaoTableDef::GetFieldInfo(LPCTSTR lpszName, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions) {
  int n = FieldIndex(OpenState(this).fields, lpszName);
  GetFieldInfo(n, fieldinfo, dwInfoOptions);
}

// The file is queried on every call; nothing is cached.
short CDaoTableDef::GetIndexCount() {
  TableDefState& st = OpenState(this);
  if (st.bNew) return 0;
  return (short)ListIndexes(EngineOf(m_pDatabase), st.strName).size();
}

// dwInfoOptions is ignored and every member is filled. Positions follow ListIndexes' order, so an
// index created in between can shift them.
void CDaoTableDef::GetIndexInfo(int nIndex, CDaoIndexInfo& indexinfo, DWORD dwInfoOptions) {
  UNUSED(dwInfoOptions);
  TableDefState& st = OpenState(this);
  Engine& engine = EngineOf(m_pDatabase);
  std::vector<IndexRow> rows = st.bNew ? std::vector<IndexRow>() : ListIndexes(engine, st.strName);
  if (nIndex < 0 || (size_t)nIndex >= rows.size()) Throw(3265, "Item not found in this collection.");
  const IndexRow& row = rows[(size_t)nIndex];
  std::vector<CDaoIndexFieldInfo> fields;
  Cursor columns(engine, "PRAGMA index_xinfo(" + Quote(engine, row.strSqlName) + ")");
  // At most ten key columns are returned.
  while (columns.Next() && fields.size() < 10) {
    // Only the key columns (key = 1), not the row id SQLite adds.
    if (columns.Get(5).bytes != "1" || columns.Get(2).bNull) continue;
    CDaoIndexFieldInfo field;
    field.m_strName = columns.Get(2).bytes.c_str();
    field.m_bDescending = columns.Get(3).bytes == "1";
    fields.push_back(field);
  }
  // The old array is freed only when indexinfo owned it. The new array has at least one element
  // even for an index without key columns, and indexinfo owns it from here on.
  if (indexinfo.m_bCleanupFieldInfo) delete[] indexinfo.m_pFieldInfos;
  indexinfo.m_strName = row.strName;
  indexinfo.m_nFields = (short)fields.size();
  indexinfo.m_pFieldInfos = new CDaoIndexFieldInfo[fields.size() > 0 ? fields.size() : 1];
  for (size_t i = 0; i < fields.size(); ++i) indexinfo.m_pFieldInfos[i] = fields[i];
  indexinfo.m_bCleanupFieldInfo = TRUE;
  indexinfo.m_bPrimary = row.bPrimary;
  indexinfo.m_bUnique = row.bUnique;
  indexinfo.m_bClustered = FALSE;
  indexinfo.m_bIgnoreNulls = FALSE;
  // Required mirrors primary, as the catalogue holds no separate flag.
  indexinfo.m_bRequired = row.bPrimary;
  indexinfo.m_bForeign = FALSE;
  indexinfo.m_lDistinctCount = 0;
}

void CDaoTableDef::CreateIndex(CDaoIndexInfo& indexinfo) {
  TableDefState& st = OpenState(this);
  if (EngineOf(m_pDatabase).bReadOnly) ThrowReadOnly();
  // The index needs the table in the file, so it can only be created after Append.
  if (st.bNew) Throw(3264, "Der Index kann erst nach dem Anf\xFCgen der Tabelle (Append) angelegt werden.");
  MakeIndex(this, indexinfo);
}
