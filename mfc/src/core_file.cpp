// CFile over Win32 file handles and CStdioFile over a C runtime stream on the
// same handle.
#include "afx.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>

namespace {

// Returns the absolute form of a name using two GetFullPathNameA calls: one to get the needed
// size, then one to fill a buffer of that size. A NULL or empty name gives an empty string. If
// either call fails, the name is returned as given.
CString FullPath(LPCSTR lpszFileName) {
  CString strPath;
  if (lpszFileName == NULL || *lpszFileName == '\0') return strPath;
  // With a zero-size buffer the API returns the length needed including the terminator, for
  // example 12 for an 11-character path.
  DWORD nNeeded = ::GetFullPathNameA(lpszFileName, 0, NULL, NULL);
  if (nNeeded == 0) return CString(lpszFileName);
  // The second call passes nNeeded + 1, counting on GetBuffer(nNeeded) to reserve room for a
  // terminator beyond nNeeded characters.
  LPSTR pBuf = strPath.GetBuffer((int)nNeeded);
  DWORD nLen = ::GetFullPathNameA(lpszFileName, nNeeded + 1, pBuf, NULL);
  // On success the second call returns the length without the terminator, which must lie between 1
  // and nNeeded. Any other value releases the buffer with length 0, and the next line turns that
  // back into the original name.
  strPath.ReleaseBuffer(nLen > 0 && nLen <= nNeeded ? (int)nLen : 0);
  if (strPath.IsEmpty()) strPath = lpszFileName;
  return strPath;
}

CTime FileTimeOrNull(const FILETIME& ft) { return CTime(ft); }

// Builds a CFileStatus from the raw attributes, times and size. Both GetStatus overloads share it.
void FillStatus(CFileStatus& rStatus, DWORD dwAttributes, const FILETIME& ftCreation, const FILETIME& ftAccess,
                const FILETIME& ftWrite, DWORD nSizeHigh, DWORD nSizeLow) {
  rStatus.m_ctime = FileTimeOrNull(ftCreation);
  rStatus.m_atime = FileTimeOrNull(ftAccess);
  rStatus.m_mtime = FileTimeOrNull(ftWrite);
  // A zero time, one the file system did not record, is replaced by the last write time,
  // separately for access and creation.
  if (rStatus.m_atime.GetTime() == 0) rStatus.m_atime = rStatus.m_mtime;
  if (rStatus.m_ctime.GetTime() == 0) rStatus.m_ctime = rStatus.m_mtime;
  // Joins the two 32-bit halves. For example, high 1 and low 16 give 4294967312 bytes.
  rStatus.m_size = ((ULONGLONG)nSizeHigh << 32) | nSizeLow;
  // FILE_ATTRIBUTE_NORMAL is cleared, and only the low eight attribute bits fit into the BYTE
  // field.
  rStatus.m_attribute = (BYTE)(dwAttributes & ~(DWORD)FILE_ATTRIBUTE_NORMAL);
  rStatus._m_padding = 0;
}

} // namespace

// ---------------------------------------------------------------------------
// CFile
// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {}

// A handle passed in is not owned: m_bCloseOnDelete stays FALSE, so the destructor leaves it open.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

// A constructor cannot return FALSE, so the failure recorded by Open is thrown again as a new heap
// exception.
CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {
  CFileException e;
  if (!CFile::Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

// Only a handle this object opened itself, which set m_bCloseOnDelete, is closed here.
CFile::~CFile() {
  if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete) ::CloseHandle(m_hFile);
  m_hFile = INVALID_HANDLE_VALUE;
}

// Translates the open flags into CreateFileA arguments. The low two bits give the access, the
// share bits give the share mode, modeCreate and modeNoTruncate give the creation rule, and the
// os* flags become FILE_FLAG_* hints. On failure it fills pException when one is given and returns
// FALSE instead of throwing.
BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pException) {
  // A file still open is closed first rather than leaked.
  if (m_hFile != INVALID_HANDLE_VALUE) Abort();
  // A NULL name becomes an empty string, so it can still be passed to CreateFileA and stored in
  // the exception.
  if (lpszFileName == NULL) lpszFileName = "";
  // The text and binary type flags have no CreateFileA counterpart and are dropped.
  nOpenFlags &= ~(UINT)(typeText | typeBinary);

  // Every failure in this method passes through here. It records the Win32 code, its mapped cause
  // and the caller's name.
  auto fail = [&](DWORD dwError) {
    if (pException != NULL) {
      pException->m_lOsError = (LONG)dwError;
      pException->m_cause = CFileException::OsErrorToException((LONG)dwError);
      pException->m_strFileName = lpszFileName;
    }
    return FALSE;
  };

  DWORD dwAccess;
  // The value with both low bits set is no mode. It fails with ERROR_INVALID_PARAMETER, which maps
  // to genericException.
  switch (nOpenFlags & 3) {
    case modeRead:
      dwAccess = GENERIC_READ;
      break;
    case modeWrite:
      dwAccess = GENERIC_WRITE;
      break;
    case modeReadWrite:
      dwAccess = GENERIC_READ | GENERIC_WRITE;
      break;
    default:
      return fail(ERROR_INVALID_PARAMETER);
  }

  DWORD dwShareMode;
  // Compatibility and exclusive modes both deny all sharing. Any other combination of the share
  // bits that is not listed is rejected.
  switch (nOpenFlags & 0x70) {
    case shareCompat:
    case shareExclusive:
      dwShareMode = 0;
      break;
    case shareDenyWrite:
      dwShareMode = FILE_SHARE_READ;
      break;
    case shareDenyRead:
      dwShareMode = FILE_SHARE_WRITE;
      break;
    case shareDenyNone:
      dwShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE;
      break;
    default:
      return fail(ERROR_INVALID_PARAMETER);
  }

  SECURITY_ATTRIBUTES sa;
  sa.nLength = sizeof(sa);
  sa.lpSecurityDescriptor = NULL;
  // The handle is inheritable by child processes unless modeNoInherit is set.
  sa.bInheritHandle = (nOpenFlags & modeNoInherit) == 0;

  DWORD dwCreate;
  // With modeCreate an existing file is truncated, unless modeNoTruncate asks to open it as it is.
  // Without modeCreate the file must already exist.
  if (nOpenFlags & modeCreate)
    dwCreate = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
  else
    dwCreate = OPEN_EXISTING;

  DWORD dwFlags = FILE_ATTRIBUTE_NORMAL;
  if (nOpenFlags & osNoBuffer) dwFlags |= FILE_FLAG_NO_BUFFERING;
  if (nOpenFlags & osWriteThrough) dwFlags |= FILE_FLAG_WRITE_THROUGH;
  if (nOpenFlags & osRandomAccess) dwFlags |= FILE_FLAG_RANDOM_ACCESS;
  if (nOpenFlags & osSequentialScan) dwFlags |= FILE_FLAG_SEQUENTIAL_SCAN;

  HANDLE hFile = ::CreateFileA(lpszFileName, dwAccess, dwShareMode, &sa, dwCreate, dwFlags, NULL);
  if (hFile == INVALID_HANDLE_VALUE) return fail(::GetLastError());

  // From here on the object owns the handle, so the destructor and Close will close it. The stored
  // path is absolute.
  m_hFile = hFile;
  m_bCloseOnDelete = TRUE;
  m_strFileName = FullPath(lpszFileName);
  return TRUE;
}

// Returns the number of bytes actually read. That is fewer than nCount at the end of the file and
// 0 once past it. Only a failed ReadFile throws.
UINT CFile::Read(void* lpBuf, UINT nCount) {
  ASSERT(m_hFile != INVALID_HANDLE_VALUE);
  // A zero count returns before the buffer assertion, so a NULL buffer with count 0 is accepted.
  if (nCount == 0) return 0;
  ASSERT(lpBuf != NULL);
  DWORD dwRead = 0;
  if (!::ReadFile(m_hFile, lpBuf, nCount, &dwRead, NULL))
    CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
  return (UINT)dwRead;
}

// A WriteFile that succeeds but writes fewer bytes than asked is reported as diskFull, with -1 as
// the OS error.
void CFile::Write(const void* lpBuf, UINT nCount) {
  ASSERT(m_hFile != INVALID_HANDLE_VALUE);
  if (nCount == 0) return;
  ASSERT(lpBuf != NULL);
  DWORD dwWritten = 0;
  if (!::WriteFile(m_hFile, lpBuf, nCount, &dwWritten, NULL))
    CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
  if (dwWritten != nCount) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

// nFrom is passed straight to SetFilePointerEx as the move method, relying on begin, current and
// end equalling FILE_BEGIN, FILE_CURRENT and FILE_END. The result is the new absolute position.
ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  ASSERT(m_hFile != INVALID_HANDLE_VALUE);
  ASSERT(nFrom == begin || nFrom == current || nFrom == end);
  LARGE_INTEGER liOff, liNew;
  liOff.QuadPart = lOff;
  if (!::SetFilePointerEx(m_hFile, liOff, &liNew, nFrom))
    CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
  return (ULONGLONG)liNew.QuadPart;
}

ULONGLONG CFile::SeekToEnd() { return Seek(0, end); }
void CFile::SeekToBegin() { Seek(0, begin); }

// Moves by zero from the current position, which reads the position without changing it.
ULONGLONG CFile::GetPosition() const {
  ASSERT(m_hFile != INVALID_HANDLE_VALUE);
  LARGE_INTEGER liOff, liNew;
  liOff.QuadPart = 0;
  if (!::SetFilePointerEx(m_hFile, liOff, &liNew, FILE_CURRENT))
    CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
  return (ULONGLONG)liNew.QuadPart;
}

ULONGLONG CFile::GetLength() const {
  ASSERT(m_hFile != INVALID_HANDLE_VALUE);
  LARGE_INTEGER liSize;
  if (!::GetFileSizeEx(m_hFile, &liSize)) CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
  return (ULONGLONG)liSize.QuadPart;
}

// SetEndOfFile cuts or extends the file at the file pointer. The pointer is therefore moved to the
// new length first, and it stays there afterwards.
void CFile::SetLength(ULONGLONG dwNewLen) {
  ASSERT(m_hFile != INVALID_HANDLE_VALUE);
  Seek((LONGLONG)dwNewLen, begin);
  if (!::SetEndOfFile(m_hFile)) CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

// Splits the 64-bit position and count into low and high DWORDs for LockFile. For example,
// 4294967312 becomes low 16 and high 1.
void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  ASSERT(m_hFile != INVALID_HANDLE_VALUE);
  if (!::LockFile(m_hFile, (DWORD)dwPos, (DWORD)(dwPos >> 32), (DWORD)dwCount, (DWORD)(dwCount >> 32)))
    CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

// Splits the values the same way as LockRange. Unlocking needs the same position and count as the
// matching lock.
void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  ASSERT(m_hFile != INVALID_HANDLE_VALUE);
  if (!::UnlockFile(m_hFile, (DWORD)dwPos, (DWORD)(dwPos >> 32), (DWORD)dwCount, (DWORD)(dwCount >> 32)))
    CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

// Does nothing when no file is open. Only errors other than the two tolerated codes throw.
void CFile::Flush() {
  if (m_hFile == INVALID_HANDLE_VALUE) return;
  if (!::FlushFileBuffers(m_hFile)) {
    DWORD dwError = ::GetLastError();
    // A handle opened for reading has nothing to flush.
    if (dwError != ERROR_ACCESS_DENIED && dwError != ERROR_INVALID_HANDLE)
      CFileException::ThrowOsError((LONG)dwError, m_strFileName);
  }
}

// The state is reset before any throw. After a failed CloseHandle the object counts as closed, and
// a second Close does not touch the handle again. The name is copied first so the exception can
// still carry it.
void CFile::Close() {
  DWORD dwError = NO_ERROR;
  if (m_hFile != INVALID_HANDLE_VALUE && !::CloseHandle(m_hFile)) dwError = ::GetLastError();
  m_hFile = INVALID_HANDLE_VALUE;
  m_bCloseOnDelete = FALSE;
  CString strName = m_strFileName;
  m_strFileName.Empty();
  if (dwError != NO_ERROR) CFileException::ThrowOsError((LONG)dwError, strName);
}

// Like Close, but it ignores any error and never throws. Open relies on that to drop a handle that
// is still open.
void CFile::Abort() {
  if (m_hFile != INVALID_HANDLE_VALUE) ::CloseHandle(m_hFile);
  m_hFile = INVALID_HANDLE_VALUE;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

// Returns what follows the last backslash, slash or drive colon. For example, "C:\dir\a.txt" gives
// "a.txt". With no separator nSep stays -1, and Mid(0) returns the whole name.
CString CFile::GetFileName() const {
  int nSep = -1;
  for (int i = 0; i < m_strFileName.GetLength(); ++i) {
    char ch = m_strFileName[i];
    if (ch == '\\' || ch == '/' || ch == ':') nSep = i;
  }
  return m_strFileName.Mid(nSep + 1);
}

// Cuts at the last dot only when it is past position 0, so ".profile" stays whole and "a.b.txt"
// gives "a.b".
CString CFile::GetFileTitle() const {
  CString strName = GetFileName();
  int nDot = strName.ReverseFind('.');
  return nDot > 0 ? strName.Left(nDot) : strName;
}

CString CFile::GetFilePath() const { return m_strFileName; }

// Only the stored name changes; the open handle is untouched.
void CFile::SetFilePath(LPCSTR lpszNewName) { m_strFileName = FullPath(lpszNewName); }

// The name field is zeroed first, so a failure leaves it empty. Size, times and attributes come
// from the open handle, and the name is copied from the stored path, truncated to MAX_PATH - 1
// characters.
BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  memset(rStatus.m_szFullName, 0, sizeof(rStatus.m_szFullName));
  if (m_hFile == INVALID_HANDLE_VALUE) return FALSE;
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(m_hFile, &info)) return FALSE;
  FillStatus(rStatus, info.dwFileAttributes, info.ftCreationTime, info.ftLastAccessTime, info.ftLastWriteTime,
             info.nFileSizeHigh, info.nFileSizeLow);
  lstrcpynA(rStatus.m_szFullName, m_strFileName, MAX_PATH);
  return TRUE;
}

// Rejects NULL or empty names, names with wildcards, and full paths of MAX_PATH characters or
// more. The attributes are read by the name as given, and the full path is stored.
BOOL PASCAL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus) {
  memset(rStatus.m_szFullName, 0, sizeof(rStatus.m_szFullName));
  if (lpszFileName == NULL || *lpszFileName == '\0' || strpbrk(lpszFileName, "*?") != NULL) return FALSE;
  CString strFull = FullPath(lpszFileName);
  if (strFull.GetLength() >= MAX_PATH) return FALSE;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExA(lpszFileName, GetFileExInfoStandard, &data)) return FALSE;
  FillStatus(rStatus, data.dwFileAttributes, data.ftCreationTime, data.ftLastAccessTime, data.ftLastWriteTime,
             data.nFileSizeHigh, data.nFileSizeLow);
  lstrcpynA(rStatus.m_szFullName, strFull, MAX_PATH);
  return TRUE;
}

// On failure the exception names the old path.
void PASCAL CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName) {
  if (!::MoveFileA(lpszOldName, lpszNewName)) CFileException::ThrowOsError((LONG)::GetLastError(), lpszOldName);
}

void PASCAL CFile::Remove(LPCSTR lpszFileName) {
  if (!::DeleteFileA(lpszFileName)) CFileException::ThrowOsError((LONG)::GetLastError(), lpszFileName);
}

// ---------------------------------------------------------------------------
// CStdioFile
// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {

// The C runtime's error of the last stream call as a Win32 error code.
LONG StreamError() {
  // _doserrno holds the OS error of the last failing runtime call. When it is 0, ERROR_GEN_FAILURE
  // is used instead, so ThrowOsError, which ignores 0, still throws.
  unsigned long nDos = _doserrno;
  return nDos != 0 ? (LONG)nDos : (LONG)ERROR_GEN_FAILURE;
}

} // namespace

CStdioFile::CStdioFile() : m_pStream(NULL) {}

// As in CFile, a failure recorded by Open is thrown again, since a constructor cannot return
// FALSE.
CStdioFile::CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags) : m_pStream(NULL) {
  CFileException e;
  if (!CStdioFile::Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

// fclose also closes the descriptor and handle beneath the stream. m_hFile is reset so the CFile
// destructor, which runs afterwards, does not close the handle a second time.
CStdioFile::~CStdioFile() {
  if (m_pStream != NULL && m_bCloseOnDelete) fclose(m_pStream); // also closes m_hFile
  if (m_pStream != NULL) m_hFile = INVALID_HANDLE_VALUE;
  m_pStream = NULL;
}

// First opens the handle through CFile::Open. It then wraps the handle in a runtime descriptor and
// a stream, whose mode string and flags are built from the original open flags. If wrapping fails,
// everything is released and the result is FALSE with genericException.
BOOL CStdioFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pException) {
  if (m_pStream != NULL) Abort();
  // The type flags are dropped only for CFile; nOpenFlags keeps them for building the mode below.
  if (!CFile::Open(lpszFileName, nOpenFlags & ~(UINT)(typeText | typeBinary), pException)) return FALSE;

  // The stream mode as MFC builds it: "w" creates, "a" writes at the end of an
  // existing file, "r" reads; "+" adds the other direction.
  char szMode[4];
  int nMode = 0;
  int nFlags = 0;
  // Traced with MFC's mode values: modeRead gives "rt", modeCreate|modeWrite gives "wt", modeWrite
  // alone gives "at", and modeCreate|modeReadWrite gives "w+t", since modeReadWrite lacks the
  // modeWrite bit.
  if (nOpenFlags & modeCreate) {
    szMode[nMode++] = (nOpenFlags & modeNoTruncate) ? 'a' : 'w';
  } else if (nOpenFlags & modeWrite) {
    szMode[nMode++] = 'a';
  } else {
    szMode[nMode++] = 'r';
  }
  // In "a" mode every write goes to the end of the file, whatever the position, and _O_APPEND
  // gives the descriptor the same behaviour.
  if (szMode[0] == 'a') nFlags |= _O_APPEND;
  // "+" is added for "r" with read-write, or for "w" and "a" when the write-only bit is absent.
  // Otherwise the descriptor is read-only or write-only to match.
  if ((szMode[0] == 'r' && (nOpenFlags & modeReadWrite)) || (szMode[0] != 'r' && !(nOpenFlags & modeWrite))) {
    szMode[nMode++] = '+';
    nFlags |= _O_RDWR;
  } else if (szMode[0] == 'r') {
    nFlags |= _O_RDONLY;
  } else {
    nFlags |= _O_WRONLY;
  }
  // The stream is binary only with typeBinary. Otherwise it is text, where the runtime turns CRLF
  // into "\n" on reading.
  if (nOpenFlags & typeBinary) {
    szMode[nMode++] = 'b';
    nFlags |= _O_BINARY;
  } else {
    szMode[nMode++] = 't';
    nFlags |= _O_TEXT;
  }
  szMode[nMode] = '\0';

  // The descriptor takes over the handle and the stream takes over the descriptor, so a single
  // fclose later releases all three.
  int nHandle = _open_osfhandle((intptr_t)m_hFile, nFlags);
  if (nHandle != -1) m_pStream = _fdopen(nHandle, szMode);
  if (m_pStream == NULL) {
    if (pException != NULL) {
      pException->m_cause = CFileException::genericException;
      pException->m_lOsError = (LONG)ERROR_GEN_FAILURE;
      pException->m_strFileName = lpszFileName;
    }
    // A descriptor that was created owns the handle, so _close releases both. Without one, the
    // handle is closed directly.
    if (nHandle != -1)
      _close(nHandle); // closes m_hFile too
    else
      ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    return FALSE;
  }
  return TRUE;
}

// Reads through the stream's buffer. A short count at end of file is no error; only ferror throws,
// after the error flag is cleared so later calls start clean.
UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  ASSERT(m_pStream != NULL);
  if (nCount == 0) return 0;
  size_t nRead = fread(lpBuf, 1, nCount, m_pStream);
  if (nRead < nCount && ferror(m_pStream)) {
    clearerr(m_pStream);
    CFileException::ThrowOsError(StreamError(), m_strFileName);
  }
  return (UINT)nRead;
}

// Any short fwrite throws, after the stream's error flag is cleared.
void CStdioFile::Write(const void* lpBuf, UINT nCount) {
  ASSERT(m_pStream != NULL);
  if (nCount == 0) return;
  if (fwrite(lpBuf, 1, nCount, m_pStream) != nCount) {
    clearerr(m_pStream);
    CFileException::ThrowOsError(StreamError(), m_strFileName);
  }
}

// No line end is added. With ASSERT compiled out, a NULL string writes nothing.
void CStdioFile::WriteString(LPCSTR lpsz) {
  ASSERT(m_pStream != NULL && lpsz != NULL);
  if (lpsz == NULL) return;
  if (fputs(lpsz, m_pStream) == EOF) {
    clearerr(m_pStream);
    CFileException::ThrowOsError(StreamError(), m_strFileName);
  }
}

// fgets stores at most nMax - 1 characters and keeps the "\n". It returns NULL at end of file
// without an error.
LPSTR CStdioFile::ReadString(LPSTR lpsz, UINT nMax) {
  ASSERT(m_pStream != NULL && lpsz != NULL && nMax > 0);
  LPSTR lpszResult = fgets(lpsz, (int)nMax, m_pStream);
  if (lpszResult == NULL && ferror(m_pStream)) {
    clearerr(m_pStream);
    CFileException::ThrowOsError(StreamError(), m_strFileName);
  }
  return lpszResult;
}

// Reads 511-character pieces into rString until one ends in "\n", which is dropped. A
// 1000-character line therefore takes two pieces: 511 characters, then 489 plus the newline. The
// result is FALSE only when the file ended before anything was read.
BOOL CStdioFile::ReadString(CString& rString) {
  ASSERT(m_pStream != NULL);
  rString.Empty();
  char szBuf[512];
  BOOL bReadAny = FALSE;
  for (;;) {
    LPSTR lpszResult = fgets(szBuf, (int)sizeof(szBuf), m_pStream);
    if (lpszResult == NULL) {
      if (ferror(m_pStream)) {
        clearerr(m_pStream);
        CFileException::ThrowOsError(StreamError(), m_strFileName);
      }
      break;
    }
    bReadAny = TRUE;
    size_t nLen = strlen(szBuf);
    // A piece without a trailing "\n" means the buffer filled or the file ended, so the loop reads
    // on.
    if (nLen > 0 && szBuf[nLen - 1] == '\n') {
      rString.Append(szBuf, (int)nLen - 1);
      return TRUE;
    }
    rString.Append(szBuf, (int)nLen);
  }
  return bReadAny; // a last line without line end counts
}

// On failure the cause is badSeek with the runtime's error. The new position is read back through
// the stream.
ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
  ASSERT(m_pStream != NULL);
  ASSERT(nFrom == begin || nFrom == current || nFrom == end);
  int nOrigin = nFrom == begin ? SEEK_SET : (nFrom == end ? SEEK_END : SEEK_CUR);
  if (_fseeki64(m_pStream, lOff, nOrigin) != 0)
    AfxThrowFileException(CFileException::badSeek, StreamError(), m_strFileName);
  return GetPosition();
}

// The stream position takes buffered data into account. A negative value means the call failed.
ULONGLONG CStdioFile::GetPosition() const {
  ASSERT(m_pStream != NULL);
  __int64 nPos = _ftelli64(m_pStream);
  if (nPos < 0) AfxThrowFileException(CFileException::invalidFile, StreamError(), m_strFileName);
  return (ULONGLONG)nPos;
}

// Pending writes are flushed first, so the size read from the handle includes data still in the
// stream buffer.
ULONGLONG CStdioFile::GetLength() const {
  ASSERT(m_pStream != NULL);
  fflush(m_pStream);
  return CFile::GetLength();
}

// Flushes only the stream buffer to the handle. A failure is reported as diskFull.
void CStdioFile::Flush() {
  if (m_pStream != NULL && fflush(m_pStream) != 0)
    AfxThrowFileException(CFileException::diskFull, StreamError(), m_strFileName);
}

// fclose flushes the stream and closes the handle. As in CFile::Close, all state is cleared and
// the name saved before anything is thrown. The cause is the mapped one, with none replaced by
// genericException.
void CStdioFile::Close() {
  int nErr = 0;
  if (m_pStream != NULL) nErr = fclose(m_pStream); // closes m_hFile as well
  LONG lOsError = nErr != 0 ? StreamError() : 0;
  m_pStream = NULL;
  m_hFile = INVALID_HANDLE_VALUE;
  m_bCloseOnDelete = FALSE;
  CString strName = m_strFileName;
  m_strFileName.Empty();
  if (nErr != 0)
    AfxThrowFileException(CFileException::OsErrorToException(lOsError) == CFileException::none
                              ? CFileException::genericException
                              : CFileException::OsErrorToException(lOsError),
                          lOsError, strName);
}

// Closes the stream, and with it the handle, while ignoring errors. m_hFile is already reset, so
// CFile::Abort only clears the flag and the name.
void CStdioFile::Abort() {
  if (m_pStream != NULL) {
    fclose(m_pStream);
    m_pStream = NULL;
    m_hFile = INVALID_HANDLE_VALUE;
  }
  CFile::Abort();
}
