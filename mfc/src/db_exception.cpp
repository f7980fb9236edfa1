// CDBException: a failure of the data source, with every diagnostic record the
// driver manager and the driver left on the handles involved.
#include "afxdb.h"

#include "db_private.h"

#include <vector>

IMPLEMENT_DYNAMIC(CDBException, CException)

CDBException::CDBException(RETCODE nRetCode) : m_nRetCode(nRetCode), m_lFirstRowNotStored(-1) {}

CDBException::~CDBException() {}

// Answers FALSE when no message was collected. lstrcpynA cuts the text to nMaxError - 1 characters
// plus the terminating NUL, and the help context is always 0.
BOOL CDBException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext != NULL) *pnHelpContext = 0;
  if (lpszError != NULL && nMaxError > 0) lstrcpynA(lpszError, m_strError, (int)nMaxError);
  return !m_strError.IsEmpty();
}

namespace {

// Splits "[unixODBC][Driver Manager]Data source not found" into the origin
// ("[unixODBC][Driver Manager]") and the text a user reads, as MFC reports them.
void SplitOrigin(const CString& strMessage, CString& strOrigin, CString& strText) {
  int nPos = 0;
  // Skips each leading bracketed tag and stops at the first character that is not '[' or at a '['
  // with no closing ']'. Example: "[a][b]x" moves nPos to 3, then 6, giving origin "[a][b]" and
  // text "x".
  while (nPos < strMessage.GetLength() && strMessage[nPos] == '[') {
    int nEnd = strMessage.Find(']', nPos);
    if (nEnd < 0) break;
    nPos = nEnd + 1;
  }
  strOrigin = strMessage.Left(nPos);
  strText = strMessage.Mid(nPos);
  strText.TrimRight();
}

void ReadRecords(CDBException* pException, SQLSMALLINT nHandleType, SQLHANDLE hHandle, int nTextForm) {
  if (hHandle == SQL_NULL_HANDLE) return;
  // Records are numbered from 1. The loop ends at the first record SQLGetDiagRec does not return
  // successfully, or after kMaxDiagRecords.
  for (SQLSMALLINT nRecord = 1; nRecord <= qodb::kMaxDiagRecords; ++nRecord) {
    SQLCHAR szState[SQL_SQLSTATE_SIZE + 1] = {0};
    SQLINTEGER nNative = 0;
    std::vector<SQLCHAR> text(512);
    SQLSMALLINT nTextLength = 0;
    SQLRETURN rc = SQLGetDiagRec(nHandleType, hHandle, nRecord, szState, &nNative, text.data(),
                                 (SQLSMALLINT)text.size(), &nTextLength);
    // A cut text comes back as SQL_SUCCESS_WITH_INFO with the full length. For a length of 900 the
    // retry uses 901 bytes, but never more than kMaxDiagText, so a longer text stays cut.
    if (rc == SQL_SUCCESS_WITH_INFO && nTextLength >= (SQLSMALLINT)text.size()) {
      // The text was cut: ask again with room for all of it (within bounds).
      SQLSMALLINT nWanted = nTextLength < qodb::kMaxDiagText ? (SQLSMALLINT)(nTextLength + 1) : qodb::kMaxDiagText;
      text.assign((size_t)nWanted, 0);
      rc = SQLGetDiagRec(nHandleType, hHandle, nRecord, szState, &nNative, text.data(), nWanted, &nTextLength);
    }
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
    int nLength = nTextLength < 0 ? 0 : nTextLength;
    // nTextLength can exceed what was stored, so the length is clamped to keep the read inside the
    // buffer and off its NUL.
    if (nLength >= (int)text.size()) nLength = (int)text.size() - 1;
    CString strOrigin, strText;
    SplitOrigin(qodb::FromDriver(nTextForm, (const char*)text.data(), nLength), strOrigin, strText);
    CString strState((LPCSTR)szState);
    // Both fields are empty only before the first record has been read, so m_strSqlState is the
    // first record's state.
    if (pException->m_strSqlState.IsEmpty() && pException->m_strStateNativeOrigin.IsEmpty())
      pException->m_strSqlState = strState;
    // Texts are joined with newlines, and each record adds one State/Native/Origin line.
    if (!pException->m_strError.IsEmpty()) pException->m_strError += '\n';
    pException->m_strError += strText;
    CString strRecord;
    strRecord.Format("State:%s,Native:%ld,Origin:%s\n", (LPCSTR)strState, (long)nNative, (LPCSTR)strOrigin);
    pException->m_strStateNativeOrigin += strRecord;
  }
}

} // namespace

// Reads statement, connection and environment records in that order. Without a database the text
// is read as plain bytes and no connection records are read.
void CDBException::BuildErrorString(CDatabase* pdb, HSTMT hstmt, LPCSTR lpszCall) {
  int nTextForm = pdb != NULL ? pdb->GetTextForm() : CDatabase::textBytes;
  ReadRecords(this, SQL_HANDLE_STMT, hstmt, nTextForm);
  if (pdb != NULL) ReadRecords(this, SQL_HANDLE_DBC, pdb->m_hdbc, nTextForm);
  ReadRecords(this, SQL_HANDLE_ENV, qodb::Environment(), nTextForm);
  // Only runs when none of the handles yielded any text.
  if (m_strError.IsEmpty()) {
    // A driver that fails without saying why: at least name the call.
    if (m_nRetCode == SQL_INVALID_HANDLE)
      m_strError.Format("%s: ung\xFCltiges ODBC-Handle.", lpszCall != NULL ? lpszCall : "ODBC");
    else
      m_strError.Format(
          "%s ist ohne Fehlermeldung des Treibers fehlgeschlagen (R\xFC"
          "ckgabewert %d).",
          lpszCall != NULL ? lpszCall : "Ein ODBC-Aufruf", (int)m_nRetCode);
  }
}

void AFXAPI AfxThrowDBException(RETCODE nRetCode, CDatabase* pdb, HSTMT hstmt) {
  CDBException* pException = new CDBException(nRetCode);
  pException->BuildErrorString(pdb, hstmt);
  throw pException;
}

namespace qodb {

// No driver records are read, so m_strSqlState and m_strStateNativeOrigin stay empty.
CDBException* NewException(RETCODE nRetCode, const CString& strError) {
  CDBException* pException = new CDBException(nRetCode);
  pException->m_strError = strError;
  return pException;
}

void Throw(RETCODE nRetCode, const CString& strError) { throw NewException(nRetCode, strError); }

} // namespace qodb
