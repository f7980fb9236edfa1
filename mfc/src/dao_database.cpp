// CDaoDatabase: a database file served by the driver that fits its kind,
// found by the file's first bytes (not by its name). The engine's own tables
// inside an Access-type (SQLite) file mark it as ours and keep its password.
#include "dao_private.h"

#include <wincrypt.h>

#include <string.h>

namespace qodao {

void MakeEngineTables(Engine& engine) {
  // All four statements share one transaction, and Commit is reached only if Guard returns, so the
  // engine tables are created together.
  Transaction transaction(engine);
  Guard([&] {
    // The single row with version 1, together with this table's presence, is what OpenSqlite
    // checks to accept a file as one of ours.
    Exec(engine, "create table qo_dao_engine (version integer not null)");
    Exec(engine, "insert into qo_dao_engine (version) values (1)");
    Exec(engine, "create table qo_dao_password (salt text not null, hash text not null)");
    // Per-field settings are keyed by table and field name, so each field of each table has at
    // most one row.
    Exec(engine,
         "create table qo_dao_fields (tbl text not null, fld text not null, attributes integer, "
         "required integer, allowzero integer, primary key (tbl, fld))");
  });
  transaction.Commit();
}

namespace {

std::vector<Engine*>& OpenFiles() {
  // A function-local static registry, built on first use; it holds raw pointers it does not own,
  // and each entry must be removed by UnregisterOpenFile before its Engine is deleted.
  static std::vector<Engine*> s_files;
  return s_files;
}

} // namespace

void RegisterOpenFile(Engine& engine) {
  // Only SQLite files are registered; Access files and workbooks never appear in the list.
  if (engine.kind != kindSqlite) return;
  char szFull[MAX_PATH * 2] = {0};
  DWORD nFull = GetFullPathNameA(engine.strName, (DWORD)sizeof(szFull), szFull, NULL);
  // GetFullPathNameA returns 0 on failure or the needed size when the buffer is too small; in both
  // cases the name as given is used for comparison instead.
  engine.strFullPath = nFull > 0 && nFull < sizeof(szFull) ? CString(szFull) : engine.strName;
  OpenFiles().push_back(&engine);
}

void UnregisterOpenFile(Engine& engine) {
  std::vector<Engine*>& files = OpenFiles();
  // Only the first matching entry is removed; an engine that was never registered leaves the list
  // unchanged.
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i] == &engine) {
      files.erase(files.begin() + (long)i);
      return;
    }
}

CString FilesOpenTwice() {
  CString strNames;
  const std::vector<Engine*>& files = OpenFiles();
  for (size_t i = 0; i < files.size(); ++i) {
    bool bTwice = false, bListed = false;
    for (size_t j = 0; j < files.size(); ++j) {
      // Paths are compared without regard to case, so the same file reached by differently written
      // names still counts as open twice.
      if (j == i || files[j]->strFullPath.CompareNoCase(files[i]->strFullPath) != 0) continue;
      bTwice = true;
      // An earlier match means this path was already reported at that earlier index, so each file
      // opened twice is named once, under its first entry's name.
      if (j < i) bListed = true;
    }
    if (!bTwice || bListed) continue;
    if (!strNames.IsEmpty()) strNames += "', '";
    // The names are joined by "', '" for quoting by the caller; with entries A, B and a (the same
    // full path as A), the result is A's strName alone.
    strNames += files[i]->strName;
  }
  return strNames;
}

Engine& EngineOf(CDaoDatabase* pDatabase) {
  ASSERT(pDatabase != NULL && pDatabase->m_pEngine != NULL);
  // m_pEngine is stored without its type; this cast back to Engine is valid only while the
  // database is open.
  return *static_cast<Engine*>(pDatabase->m_pEngine);
}

} // namespace qodao

using namespace qodao;

namespace {

const char kSqliteMagic[] = "SQLite format 3"; // followed by a NUL: 16 bytes

CDaoWorkspace& DefaultWorkspace() {
  // The shared workspace used when the constructor gets NULL; it is constructed on first use.
  static CDaoWorkspace s_workspace;
  return s_workspace;
}

// The value of "key=" in a ";"-separated string (case-insensitive); "" when absent.
CString KeyValue(LPCTSTR lpszText, LPCSTR lpszKey) {
  CString strText = lpszText != NULL ? lpszText : "";
  CString strLower = strText;
  strLower.MakeLower();
  CString strKey = CString(lpszKey) + "=";
  strKey.MakeLower();
  int nPos = 0;
  for (;;) {
    int nFound = strLower.Find(strKey, nPos);
    if (nFound < 0) return CString();
    // A match counts only at the start or after ';' or a space, so searching "pwd" does not pick
    // up a key such as "xpwd=". For ";PWD=abc;UID=x", the key is found at 1 after ';', the value
    // starts at 5, and the result is "abc".
    if (nFound == 0 || strLower[nFound - 1] == ';' || strLower[nFound - 1] == ' ') {
      int nStart = nFound + strKey.GetLength();
      int nEnd = strText.Find(';', nStart);
      // The value is cut from the original-case text, so a password keeps its case; it ends at the
      // next ';'.
      return nEnd < 0 ? strText.Mid(nStart) : strText.Mid(nStart, nEnd - nStart);
    }
    nPos = nFound + 1;
  }
}

enum ProbeResult { probeMissing, probeSqlite, probeJet, probeXls, probeZip, probeOther };

ProbeResult Probe(LPCTSTR lpszName, int* pnJetVersion = NULL) {
  // Sharing read and write lets a file that another handle holds open for writing still be probed.
  HANDLE hFile = CreateFileA(lpszName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, NULL);
  if (hFile == INVALID_HANDLE_VALUE) {
    DWORD dwError = GetLastError();
    // Only a missing file or folder counts as missing; any other error, such as denied access,
    // falls through as probeOther.
    return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND ? probeMissing : probeOther;
  }
  // Only the first nRead bytes are valid, so each test below first checks that enough bytes were
  // read.
  unsigned char head[32] = {0};
  DWORD nRead = 0;
  BOOL bRead = ReadFile(hFile, head, sizeof(head), &nRead, NULL);
  CloseHandle(hFile);
  if (!bRead) return probeOther;
  // The 16 bytes compared include the terminating NUL of kSqliteMagic.
  if (nRead >= 16 && memcmp(head, kSqliteMagic, 16) == 0) return probeSqlite;
  // The Jet and ACE signatures sit at offset 4; 21 bytes are required so that head[20] exists.
  if (nRead >= 21 && (memcmp(head + 4, "Standard Jet DB", 15) == 0 || memcmp(head + 4, "Standard ACE DB", 15) == 0)) {
    // The raw byte is stored for the caller without interpretation here.
    if (pnJetVersion != NULL) *pnJetVersion = head[20];
    return probeJet;
  }
  // This fixed eight-byte signature yields probeXls, and the four bytes below yield probeZip; the
  // Excel branch in OpenEngine accepts both.
  if (nRead >= 8 && memcmp(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0) return probeXls;
  if (nRead >= 4 && memcmp(head, "PK\x03\x04", 4) == 0) return probeZip;
  return probeOther;
}

[[noreturn]] void ThrowInvalidPath(LPCTSTR lpszName, LPCSTR lpszWhy) {
  CString strError;
  // A NULL name is printed as an empty string.
  strError.Format("'%s' is not a valid path: %s", lpszName != NULL ? lpszName : "", lpszWhy);
  Throw(3044, strError);
}

// What a project can name but no database file can be: checked before the
// file is touched (a device would be opened and read, a network path makes
// the driver wait, an overlong one is cut by it).
void CheckPath(LPCTSTR lpszName) {
  if (lpszName == NULL || *lpszName == '\0') ThrowInvalidPath(lpszName, "es ist kein Dateiname angegeben.");
  // The check counts bytes, so any name of MAX_PATH characters or more is refused before any file
  // call.
  if (strlen(lpszName) >= MAX_PATH) ThrowInvalidPath(lpszName, "der Pfad ist l\xE4nger als 259 Zeichen.");
  // Two leading separators, in any mix of '\\' and '/', mark a network path.
  if ((lpszName[0] == '\\' || lpszName[0] == '/') && (lpszName[1] == '\\' || lpszName[1] == '/'))
    ThrowInvalidPath(lpszName, "Netzwerkpfade werden nicht unterst\xFCtzt.");
  LPCTSTR pszLeaf = lpszName;
  for (LPCTSTR p = lpszName; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') pszLeaf = p + 1;
  CString strStem = pszLeaf;
  int nDot = strStem.Find('.');
  if (nDot >= 0) strStem = strStem.Left(nDot);
  // The stem runs up to the first dot, trailing spaces are dropped, and the result is uppercased:
  // "data\\com1 .old.mdb" gives "COM1", which is a device name.
  strStem.TrimRight(' ');
  strStem.MakeUpper();
  bool bDevice = strStem == "CON" || strStem == "PRN" || strStem == "AUX" || strStem == "NUL" ||
                 (strStem.GetLength() == 4 && (strStem.Left(3) == "COM" || strStem.Left(3) == "LPT") &&
                  strStem[3] >= '1' && strStem[3] <= '9');
  if (bDevice) ThrowInvalidPath(lpszName, "der Name bezeichnet ein Ger\xE4t, keine Datei.");
  DWORD dwAttributes = GetFileAttributesA(lpszName);
  // A path that does not exist passes this check, so Create can still make the file there.
  if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY))
    ThrowInvalidPath(lpszName, "das ist ein Ordner.");
}

[[noreturn]] void ThrowUnrecognized(LPCTSTR lpszName) {
  CString strError;
  strError.Format("Unrecognized database format '%s'.", lpszName);
  Throw(3343, strError);
}

[[noreturn]] void ThrowBadPassword() { Throw(3031, "Not a valid password."); }

// SHA-256 of salt and password, repeated so that guessing costs time.
CString HashPassword(const CString& strSalt, const CString& strPassword) {
  HCRYPTPROV hProv = 0;
  // The verify-only context needs no key container, which is enough for hashing.
  if (!CryptAcquireContextA(&hProv, NULL, NULL, PROV_RSA_AES, CRYPT_VERIFYCONTEXT))
    Throw(3000, "Die Kryptografie-Dienste von Windows stehen nicht zur Verf\xFCgung.");
  BYTE digest[32] = {0};
  std::string input = std::string((LPCSTR)strSalt) + '\n' + (LPCSTR)strPassword;
  bool bOk = true;
  // The loop stops early on the first failed call, and bOk then carries the failure past the loop.
  for (int nRound = 0; nRound < 2000 && bOk; ++nRound) {
    HCRYPTHASH hHash = 0;
    DWORD nDigest = sizeof(digest);
    bOk = CryptCreateHash(hProv, CALG_SHA_256, 0, 0, &hHash) &&
          CryptHashData(hHash, (const BYTE*)input.data(), (DWORD)input.size(), 0) &&
          CryptGetHashParam(hHash, HP_HASHVAL, digest, &nDigest, 0);
    if (hHash != 0) CryptDestroyHash(hHash);
    // Each round hashes the previous 32-byte digest followed by the password; the first round
    // hashes salt, a newline and the password, and 2000 rounds are run in all.
    input.assign((const char*)digest, sizeof(digest));
    input += (LPCSTR)strPassword;
  }
  CryptReleaseContext(hProv, 0);
  // The throw comes after CryptReleaseContext, so the provider is released on failure too.
  if (!bOk) Throw(3000, "Das Kennwort konnte nicht verschl\xFCsselt werden.");
  CString strHex;
  // The result is 64 lowercase hex characters, two for each digest byte.
  for (BYTE b : digest) {
    CString strByte;
    strByte.Format("%02x", b);
    strHex += strByte;
  }
  return strHex;
}

CString NewSalt() {
  BYTE salt[16] = {0};
  HCRYPTPROV hProv = 0;
  bool bOk = CryptAcquireContextA(&hProv, NULL, NULL, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) &&
             CryptGenRandom(hProv, sizeof(salt), salt);
  // The context is released even when CryptGenRandom failed after a successful acquire.
  if (hProv != 0) CryptReleaseContext(hProv, 0);
  if (!bOk) Throw(3000, "Die Kryptografie-Dienste von Windows stehen nicht zur Verf\xFCgung.");
  CString strHex;
  // Sixteen random bytes become 32 lowercase hex characters.
  for (BYTE b : salt) {
    CString strByte;
    strByte.Format("%02x", b);
    strHex += strByte;
  }
  return strHex;
}

void CheckPasswordLength(const CString& strPassword) {
  if (strPassword.GetLength() > kMaxPasswordLength)
    Throw(3031,
          "Not a valid password. Ein Kennwort hat h\xF6"
          "chstens 20 Zeichen.");
}

void StorePassword(Engine& engine, const CString& strPassword) {
  CheckPasswordLength(strPassword);
  Guard([&] {
    // Existing rows are deleted first, so the table holds at most one row; an empty password
    // leaves it empty, and OpenSqlite then asks for no password at all.
    Exec(engine, "delete from qo_dao_password");
    if (strPassword.IsEmpty()) return;
    // A fresh salt for each store means the same password gives a different hash each time it is
    // set.
    CString strSalt = NewSalt();
    Exec(engine, "insert into qo_dao_password (salt, hash) values (" + QuoteLiteral(strSalt) + ", " +
                     QuoteLiteral(HashPassword(strSalt, strPassword)) + ")");
  });
}

// Connects to an SQLite file of ours and checks its password.
void OpenSqlite(Engine& engine, LPCTSTR lpszName, const CString& strPassword, BOOL bReadOnly) {
  OpenSqliteFile(engine, lpszName, bReadOnly ? openRead : openWrite);
  Value marker;
  try {
    // Counting in sqlite_master returns one value: "1" when the engine table exists and "0"
    // otherwise.
    marker = QueryValue(engine, "select count(*) from sqlite_master where type = 'table' and name = 'qo_dao_engine'");
  } catch (CDaoException* e) {
    // A damaged or truncated file fails its first read.
    e->Delete();
    ThrowUnrecognized(lpszName);
  }
  // The count comes back as text, so only the exact bytes "1" accept the file.
  if (marker.bNull || marker.bytes != "1") ThrowUnrecognized(lpszName);
  Cursor stored(engine, "select salt, hash from qo_dao_password");
  if (stored.Next()) {
    // Once a password is stored, an empty one is refused without hashing.
    if (strPassword.IsEmpty()) ThrowBadPassword();
    CString strSalt(stored.Get(0).bytes.c_str());
    CString strHash(stored.Get(1).bytes.c_str());
    // Both sides are lowercase hex from HashPassword, so an exact string comparison decides.
    if (HashPassword(strSalt, strPassword) != strHash) ThrowBadPassword();
  }
}

void OpenEngine(Engine& engine, LPCTSTR lpszName, BOOL bReadOnly, LPCTSTR lpszConnect) {
  CString strConnect = lpszConnect != NULL ? lpszConnect : "";
  // Probe also records the Jet version byte into the engine for Access files.
  ProbeResult kind = Probe(lpszName, &engine.nJetVersion);
  // The connect prefix "Excel " is matched on its first six characters without regard to case.
  if (strConnect.Left(6).CompareNoCase("Excel ") == 0 && !bReadOnly) {
    // A workbook to write: a missing or empty file is a new one.
    DWORD dwSizeHigh = 0;
    WIN32_FILE_ATTRIBUTE_DATA data;
    // An empty file reads zero bytes and so probes as probeOther; its size is then checked to be
    // exactly zero before it is treated as a new workbook.
    bool bEmpty = kind == probeOther && GetFileAttributesExA(lpszName, GetFileExInfoStandard, &data) &&
                  data.nFileSizeLow == 0 && data.nFileSizeHigh == dwSizeHigh;
    if (kind == probeMissing || bEmpty) {
      OpenWorkbook(engine, lpszName, TRUE, TRUE);
      return;
    }
  }
  // For everything except a workbook opened for writing, a missing file is an error.
  if (kind == probeMissing) {
    CString strError;
    strError.Format("Could not find file '%s'.", lpszName);
    Throw(3024, strError);
  }
  if (strConnect.Left(6).CompareNoCase("Excel ") == 0) {
    // An .xls file and a password-protected .xlsx are both compound files:
    // the reader tells them apart.
    if (kind != probeZip && kind != probeXls) ThrowUnrecognized(lpszName);
    OpenWorkbook(engine, lpszName, !bReadOnly, FALSE);
    return;
  }
  if (kind == probeSqlite) {
    engine.kind = kindSqlite;
    DWORD dwAttributes = GetFileAttributesA(lpszName);
    // A file marked read-only is opened for reading, whoever runs the program.
    engine.bReadOnly =
        bReadOnly || (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY));
    // The password comes from the "pwd=" key of the connect string; without one, an empty password
    // is checked.
    OpenSqlite(engine, lpszName, KeyValue(strConnect, "pwd"), engine.bReadOnly);
    return;
  }
  if (kind == probeJet) {
    engine.kind = kindMdb;
    // Access files are always read-only, whatever the caller asked for.
    engine.bReadOnly = TRUE;
    try {
      engine.db.OpenEx("DRIVER={MDBTools};DBQ=" + CString(lpszName), CDatabase::noOdbcDialog | CDatabase::openReadOnly);
    } catch (CDBException* e) {
      CString strError;
      strError.Format(
          "Die Access-Datei '%s' kann nicht gelesen werden (ist der MDBTools-ODBC-Treiber installiert?): %s", lpszName,
          (LPCSTR)e->m_strError);
      e->Delete();
      Throw(3343, strError);
    }
    return;
  }
  // A file that is present but matches none of the probed kinds ends here.
  ThrowUnrecognized(lpszName);
}

} // namespace

IMPLEMENT_DYNAMIC(CDaoDatabase, CObject)

CDaoDatabase::CDaoDatabase(CDaoWorkspace* pWorkspace)
    : m_pWorkspace(pWorkspace != NULL ? pWorkspace : &DefaultWorkspace()), m_pEngine(NULL) {}

// Destroying an open database closes it, so its engine and recordsets are released.
CDaoDatabase::~CDaoDatabase() { Close(); }

void CDaoDatabase::Create(LPCTSTR lpszName, LPCTSTR lpszLocale, int dwOptions) {
  // dwOptions has no effect on the file created.
  UNUSED(dwOptions);
  ASSERT(!IsOpen());
  CheckPath(lpszName);
  // Anything already at that path, file or folder, blocks creation.
  if (GetFileAttributesA(lpszName) != INVALID_FILE_ATTRIBUTES) {
    CString strError;
    strError.Format("Database '%s' already exists.", lpszName);
    Throw(3204, strError);
  }
  // The driver, given a path it cannot map to the host, makes a file of that
  // literal name in the current folder: the folder is checked first.
  char szFull[MAX_PATH * 2] = {0};
  LPSTR pszLeaf = NULL;
  DWORD nFull = GetFullPathNameA(lpszName, (DWORD)sizeof(szFull), szFull, &pszLeaf);
  // Refused when the full path cannot be formed, does not fit the buffer, or has no leaf name
  // after its last separator.
  if (nFull == 0 || nFull >= sizeof(szFull) || pszLeaf == NULL || pszLeaf <= szFull) {
    CString strError;
    strError.Format("'%s' is not a valid path.", lpszName);
    Throw(3044, strError);
  }
  // The folder keeps its trailing separator: "C:\\data\\x.mdb" gives "C:\\data\\".
  CString strFolder(szFull, (int)(pszLeaf - szFull));
  DWORD dwFolder = GetFileAttributesA(strFolder);
  if (dwFolder == INVALID_FILE_ATTRIBUTES || !(dwFolder & FILE_ATTRIBUTE_DIRECTORY)) {
    CString strError;
    strError.Format("'%s' is not a valid path: den Ordner gibt es nicht.", (LPCSTR)strFolder);
    Throw(3044, strError);
  }
  // The password for the new file is read from the "pwd=" key of lpszLocale.
  CString strPassword = KeyValue(lpszLocale, "pwd");
  CheckPasswordLength(strPassword);
  // Holding the engine in unique_ptr frees it if anything below throws.
  std::unique_ptr<Engine> engine(new Engine);
  engine->kind = kindSqlite;
  engine->strName = lpszName;
  try {
    OpenSqliteFile(*engine, lpszName, openCreate);
    MakeEngineTables(*engine);
    if (!strPassword.IsEmpty()) StorePassword(*engine, strPassword);
  } catch (CException*) {
    // No half-made database is left behind to be mistaken for one.
    CloseSqlite(*engine);
    DeleteFileA(lpszName);
    throw;
  }
  // Ownership passes to the database only after every step succeeded.
  m_pEngine = engine.release();
  RegisterOpenFile(EngineOf(this));
  JoinWorkspace(this);
}

void CDaoDatabase::Open(LPCTSTR lpszName, BOOL bExclusive, BOOL bReadOnly, LPCTSTR lpszConnect) {
  // bExclusive has no effect.
  UNUSED(bExclusive);
  ASSERT(!IsOpen());
  CheckPath(lpszName);
  std::unique_ptr<Engine> engine(new Engine);
  engine->strName = lpszName;
  engine->strConnect = lpszConnect != NULL ? lpszConnect : "";
  // OpenEngine may throw; the unique_ptr then frees the engine and the database stays closed.
  OpenEngine(*engine, lpszName, bReadOnly, lpszConnect);
  m_pEngine = engine.release();
  if (EngineOf(this).strTempFile.IsEmpty()) RegisterOpenFile(EngineOf(this)); // not a workbook's copy
  JoinWorkspace(this);
}

void CDaoDatabase::Close() {
  // Closing a database that is not open does nothing, so a second Close or the destructor after
  // Close does no harm.
  if (m_pEngine == NULL) return;
  Engine* pEngine = static_cast<Engine*>(m_pEngine);
  // Close never raises: a caller who must know whether appended rows were
  // stored closes the recordset first, where a failure raises.
  while (!pEngine->recordsets.empty()) {
    CDaoRecordset* pSet = pEngine->recordsets.back();
    try {
      // Exceptions from each recordset's Close are swallowed, so Close itself never raises.
      pSet->Close();
    } catch (CException* e) {
      e->Delete();
    }
    // Popping only if the same recordset is still at the back makes the loop advance even when
    // Close leaves it registered, without removing one that Close already took out.
    if (!pEngine->recordsets.empty() && pEngine->recordsets.back() == pSet) pEngine->recordsets.pop_back();
  }
  // A workbook is written with what changed since its last write; a caller
  // who must know that it was commits a transaction first, where a failure raises.
  try {
    // Inside an open transaction the workbook is not written here.
    if (pEngine->nTransDepth == 0) WriteWorkbook(*pEngine);
  } catch (CException* e) {
    e->Delete();
  }
  // The database leaves the workspace and the open-file registry before the engine is deleted, so
  // neither holds a pointer to freed memory.
  LeaveWorkspace(this);
  UnregisterOpenFile(*pEngine);
  m_pEngine = NULL;
  delete pEngine; // CDatabase closes its recordsets and the connection, rolling back what is pending
}

BOOL CDaoDatabase::IsOpen() const { return m_pEngine != NULL; }

// Access files always report FALSE, since OpenEngine sets them read-only.
BOOL CDaoDatabase::CanUpdate() { return !EngineOf(this).bReadOnly; }

// Only SQLite files support transactions; Access files and workbooks report FALSE.
BOOL CDaoDatabase::CanTransact() { return EngineOf(this).kind == kindSqlite; }

CString CDaoDatabase::GetName() { return EngineOf(this).strName; }

CString CDaoDatabase::GetConnect() { return EngineOf(this).strConnect; }

void CDaoDatabase::Execute(LPCTSTR lpszSQL, int nOptions) {
  UNUSED(nOptions); // a failure raises with or without dbFailOnError: none is reported as success
  Engine& engine = EngineOf(this);
  ASSERT(lpszSQL != NULL);
  CString strSQL = lpszSQL;
  // Leading whitespace and '(' are stripped, so "  (select * from t)" is still recognised as a
  // select.
  strSQL.TrimLeft(" \t\r\n(");
  // A select is allowed only when it contains " into " and so writes rows.
  if (strSQL.Left(6).CompareNoCase("select") == 0 && strSQL.Find(" into ") < 0)
    Throw(3065, "Cannot execute a select query.");
  // Read-only is checked after the select test, so a plain select on a read-only file reports the
  // select error.
  if (engine.bReadOnly) ThrowReadOnly();
  CheckSingleStatement(lpszSQL);
  // ExecuteWith binds no parameters here; it counts rows through the change total before and
  // after, capped at LONG_MAX, and that count is kept for GetRecordsAffected.
  engine.lRecordsAffected = ExecuteWith(engine, lpszSQL, {}, {});
}

// Returns the count from the most recent Execute on this database.
long CDaoDatabase::GetRecordsAffected() { return EngineOf(this).lRecordsAffected; }

short CDaoDatabase::GetTableDefCount() { return (short)ObjectNames(EngineOf(this), FALSE).size(); }

namespace {

[[noreturn]] void ThrowNotInCollection(LPCTSTR lpszName) {
  CString strError = "Item not found in this collection.";
  // Without a name the generic message is kept; with one, the name is appended in quotes.
  if (lpszName != NULL) strError.Format("Item not found in this collection ('%s').", lpszName);
  Throw(3265, strError);
}

void FillTableInfo(CDaoDatabase* pdb, const CString& strName, CDaoTableDefInfo& info, DWORD dwInfoOptions) {
  Engine& engine = EngineOf(pdb);
  info.m_strName = strName;
  info.m_bUpdatable = !engine.bReadOnly;
  info.m_lAttributes = 0;
  // Secondary information is reset to null dates and empty strings.
  if (dwInfoOptions & AFX_DAO_SECONDARY_INFO) {
    // The file keeps no dates of its tables.
    info.m_dateCreated.m_status = COleDateTime::null;
    info.m_dateLastUpdated.m_status = COleDateTime::null;
    info.m_strSrcTableName.Empty();
    info.m_strConnect.Empty();
  }
  // All information is filled only when every bit of AFX_DAO_ALL_INFO is set, not just some of
  // them.
  if ((dwInfoOptions & AFX_DAO_ALL_INFO) == AFX_DAO_ALL_INFO) {
    info.m_strValidationRule.Empty();
    info.m_strValidationText.Empty();
    // Counting rows opens a table definition, so asking for all information costs a table open for
    // each call.
    CDaoTableDef td(pdb);
    td.Open(strName);
    info.m_lRecordCount = td.GetRecordCount();
  }
}

CString ViewSQL(Engine& engine, const CString& strName) {
  Value sql =
      QueryValue(engine, "select sql from sqlite_master where type = 'view' and name = " + QuoteLiteral(strName));
  CString strSQL(sql.bytes.c_str());
  // The view was made as "CREATE VIEW <name> AS <sql>": the query is what follows.
  CString strUpper = strSQL;
  strUpper.MakeUpper();
  // The search for " AS " starts after "VIEW" plus the name's length: for "CREATE VIEW q AS SELECT
  // 1", "VIEW" is at 7, so the search starts at 8, finds " AS " at 13, and returns "SELECT 1".
  int nAs = strUpper.Find(" AS ", strUpper.Find("VIEW") + (int)strName.GetLength());
  return nAs >= 0 ? strSQL.Mid(nAs + 4) : strSQL;
}

void FillQueryInfo(Engine& engine, const CString& strName, CDaoQueryDefInfo& info, DWORD dwInfoOptions) {
  info.m_strName = strName;
  // Every query is reported as a select query.
  info.m_nType = dbQSelect;
  if (dwInfoOptions & AFX_DAO_SECONDARY_INFO) {
    info.m_dateCreated.m_status = COleDateTime::null;
    info.m_dateLastUpdated.m_status = COleDateTime::null;
    info.m_bUpdatable = !engine.bReadOnly;
    info.m_bReturnsRecords = TRUE;
  }
  if ((dwInfoOptions & AFX_DAO_ALL_INFO) == AFX_DAO_ALL_INFO) {
    // Only SQLite views have stored SQL; Access queries report an empty string.
    info.m_strSQL = engine.kind == kindSqlite ? ViewSQL(engine, strName) : CString();
    info.m_strConnect.Empty();
    info.m_nODBCTimeout = 60;
  }
}

} // namespace

void CDaoDatabase::GetTableDefInfo(int nIndex, CDaoTableDefInfo& tabledefinfo, DWORD dwInfoOptions) {
  std::vector<CString> names = ObjectNames(EngineOf(this), FALSE);
  // Indices run from 0 to the count minus one; anything outside throws the not-found error with no
  // name.
  if (nIndex < 0 || (size_t)nIndex >= names.size()) ThrowNotInCollection(NULL);
  FillTableInfo(this, names[(size_t)nIndex], tabledefinfo, dwInfoOptions);
}

void CDaoDatabase::GetTableDefInfo(LPCTSTR lpszName, CDaoTableDefInfo& tabledefinfo, DWORD dwInfoOptions) {
  CString strStored;
  // Lookup goes through FindTable, and its stored spelling of the name is what the info reports.
  if (!FindTable(EngineOf(this), lpszName, FALSE, &strStored)) ThrowNotInCollection(lpszName);
  FillTableInfo(this, strStored, tabledefinfo, dwInfoOptions);
}

short CDaoDatabase::GetQueryDefCount() { return (short)ObjectNames(EngineOf(this), TRUE).size(); }

void CDaoDatabase::GetQueryDefInfo(int nIndex, CDaoQueryDefInfo& querydefinfo, DWORD dwInfoOptions) {
  std::vector<CString> names = ObjectNames(EngineOf(this), TRUE);
  if (nIndex < 0 || (size_t)nIndex >= names.size()) ThrowNotInCollection(NULL);
  FillQueryInfo(EngineOf(this), names[(size_t)nIndex], querydefinfo, dwInfoOptions);
}

void CDaoDatabase::GetQueryDefInfo(LPCTSTR lpszName, CDaoQueryDefInfo& querydefinfo, DWORD dwInfoOptions) {
  CString strStored;
  if (!FindTable(EngineOf(this), lpszName, TRUE, &strStored)) ThrowNotInCollection(lpszName);
  FillQueryInfo(EngineOf(this), strStored, querydefinfo, dwInfoOptions);
}

void CDaoDatabase::DeleteTableDef(LPCTSTR lpszName) {
  Engine& engine = EngineOf(this);
  CString strStored;
  if (!FindTable(engine, lpszName, FALSE, &strStored)) ThrowNotInCollection(lpszName);
  // The table must exist before read-only is checked, so a missing table reports not-found even on
  // a read-only file.
  if (engine.bReadOnly) ThrowReadOnly();
  TouchTable(engine, strStored);
  // Dropping the table and deleting its field and index rows share one transaction, committed only
  // after all of them succeed.
  Transaction transaction(engine);
  Guard([&] {
    Exec(engine, "drop table " + Quote(engine, strStored));
    Exec(engine, "delete from qo_dao_fields where tbl = " + QuoteLiteral(strStored));
    // The index table is optional; its rows are deleted only when sqlite_master lists it.
    if (QueryValue(engine, "select count(*) from sqlite_master where name = 'qo_dao_indexes'").bytes == "1")
      Exec(engine, "delete from qo_dao_indexes where tbl = " + QuoteLiteral(strStored));
  });
  transaction.Commit();
}

void CDaoDatabase::DeleteQueryDef(LPCTSTR lpszName) {
  Engine& engine = EngineOf(this);
  CString strStored;
  if (!FindTable(engine, lpszName, TRUE, &strStored)) ThrowNotInCollection(lpszName);
  if (engine.bReadOnly) ThrowReadOnly();
  // A view has no rows in the engine tables, so a single statement without a transaction is
  // enough.
  Guard([&] { Exec(engine, "drop view " + Quote(engine, strStored)); });
}

void AFXAPI CDaoDatabase::SetPassword(LPCTSTR lpszName, LPCTSTR lpszOldPassword, LPCTSTR lpszNewPassword) {
  ASSERT(lpszName != NULL);
  // A temporary engine on the stack is used; it is never registered or joined to a workspace, and
  // it is released when the function returns.
  Engine engine;
  CString strOld = lpszOldPassword != NULL ? lpszOldPassword : "";
  // The old password goes through the connect string as ";PWD=", so OpenSqlite checks it before
  // anything is changed.
  OpenEngine(engine, lpszName, FALSE, ";PWD=" + strOld);
  // Access files and files marked read-only are refused here.
  if (engine.bReadOnly) ThrowReadOnly();
  StorePassword(engine, lpszNewPassword != NULL ? lpszNewPassword : "");
}
