// CObject, run-time class records and their process-wide registry, and the
// diagnostics behind ASSERT and TRACE.
#include "afx.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

// ---------------------------------------------------------------------------
// Diagnostics
// ---------------------------------------------------------------------------

BOOL AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine) {
  // The 600-byte buffer bounds the message: snprintf truncates an overlong file name instead of
  // overflowing, and a NULL name prints as "?".
  char szMessage[600];
  snprintf(szMessage, sizeof(szMessage), "Assertion failed: %s(%d)\n", lpszFileName != NULL ? lpszFileName : "?",
           nLine);
  ::OutputDebugStringA(szMessage);
  // The text also goes to stderr and is flushed at once, so it is visible without a debugger and
  // before AfxDebugBreak can end the process.
  fputs(szMessage, stderr);
  fflush(stderr);
  // Always TRUE, so callers that test the result, such as AfxAssertValidObject, go on to
  // AfxDebugBreak.
  return TRUE;
}

void AFXAPI AfxDebugBreak() {
  // With a debugger attached the breakpoint stops there first; without one the process is
  // terminated directly.
  if (::IsDebuggerPresent()) ::DebugBreak();
  // No dialog (batch runs must not block) and no further code of a broken
  // program. The status is the one an unhandled breakpoint ends a process
  // with: small codes are results that callers of a program read as their own.
  ::TerminateProcess(::GetCurrentProcess(), (UINT)STATUS_BREAKPOINT);
}

void AFX_CDECL AfxTrace(LPCSTR lpszFormat, ...) {
  // A NULL format writes nothing instead of reaching FormatV.
  if (lpszFormat == NULL) return;
  va_list args;
  va_start(args, lpszFormat);
  CString str;
  // Formatting goes through CString, so the message length is not limited by a fixed buffer.
  str.FormatV(lpszFormat, args);
  va_end(args);
  ::OutputDebugStringA(str);
}

void AFXAPI AfxAssertValidObject(const CObject* pOb, LPCSTR lpszFileName, int nLine) {
  // A NULL object counts as a failed assertion at the caller's file and line; otherwise the check
  // is left to the object's own AssertValid override.
  if (pOb == NULL) {
    if (AfxAssertFailedLine(lpszFileName, nLine)) AfxDebugBreak();
    return;
  }
  pOb->AssertValid();
}

BOOL AFXAPI AfxIsValidAddress(const void* lp, UINT_PTR nBytes, BOOL bReadWrite) {
  (void)nBytes;
  (void)bReadWrite;
  // Only a NULL pointer is reported as invalid.
  return lp != NULL;
}

BOOL AFXAPI AfxIsValidString(LPCSTR lpsz, int nLength) {
  (void)nLength;
  return lpsz != NULL;
}

CDumpContext afxDump;

CDumpContext::CDumpContext() : m_nDepth(0) {}

CDumpContext& CDumpContext::operator<<(LPCSTR lpsz) {
  ::OutputDebugStringA(lpsz != NULL ? lpsz : "(NULL)");
  return *this;
}
CDumpContext& CDumpContext::operator<<(const CString& str) { return *this << (LPCSTR)str; }

// Each numeric operator<< below passes its value with a matching printf format, e.g. 42 with "%d"
// becomes "42", and writes it through the LPCSTR overload.
template <class T>
static CDumpContext& DumpFormatted(CDumpContext& dc, LPCSTR lpszFormat, T value) {
  CString str;
  str.Format(lpszFormat, value);
  return dc << str;
}

CDumpContext& CDumpContext::operator<<(const void* lp) { return DumpFormatted(*this, "$%p", lp); }
CDumpContext& CDumpContext::operator<<(int n) { return DumpFormatted(*this, "%d", n); }
CDumpContext& CDumpContext::operator<<(UINT n) { return DumpFormatted(*this, "%u", n); }
CDumpContext& CDumpContext::operator<<(LONG n) { return DumpFormatted(*this, "%ld", n); }
CDumpContext& CDumpContext::operator<<(DWORD n) { return DumpFormatted(*this, "%lu", n); }
CDumpContext& CDumpContext::operator<<(LONGLONG n) { return DumpFormatted(*this, "%lld", n); }
CDumpContext& CDumpContext::operator<<(ULONGLONG n) { return DumpFormatted(*this, "%llu", n); }
CDumpContext& CDumpContext::operator<<(double d) { return DumpFormatted(*this, "%g", d); }
void CDumpContext::Flush() {}

// ---------------------------------------------------------------------------
// The registry of run-time classes for FromName. Every module registers its
// classes while it is loaded and removes them when it is unloaded.
// ---------------------------------------------------------------------------

namespace {

// Class records in registration order, read and changed only while cs is held.
struct ClassRegistry {
  CRITICAL_SECTION cs;
  std::vector<CRuntimeClass*> classes;
  ClassRegistry() { ::InitializeCriticalSection(&cs); }
};

ClassRegistry& Registry() {
  // Never destroyed: modules may unregister during process exit in any order.
  static ClassRegistry* pRegistry = new ClassRegistry;
  return *pRegistry;
}

// Scoped lock on the registry's critical section, so the early return in FromName still leaves it.
struct RegistryLock {
  RegistryLock() { ::EnterCriticalSection(&Registry().cs); }
  ~RegistryLock() { ::LeaveCriticalSection(&Registry().cs); }
};

} // namespace

// Each static AFX_CLASSINIT adds its class when constructed and removes it when destroyed, so a
// class can be found by name while that object lives.
AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) : m_pClass(pNewClass) {
  RegistryLock lock;
  Registry().classes.push_back(pNewClass);
}

AFX_CLASSINIT::~AFX_CLASSINIT() {
  RegistryLock lock;
  std::vector<CRuntimeClass*>& classes = Registry().classes;
  // Removes only the first matching entry; a record registered twice keeps one entry.
  auto it = std::find(classes.begin(), classes.end(), m_pClass);
  if (it != classes.end()) classes.erase(it);
}

// Linear, case-sensitive search; with duplicate names the earliest registered record wins, and a
// NULL name gives NULL.
CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (lpszClassName == NULL) return NULL;
  RegistryLock lock;
  for (CRuntimeClass* pClass : Registry().classes)
    if (strcmp(pClass->m_lpszClassName, lpszClassName) == 0) return pClass;
  return NULL;
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  CRuntimeClass* pClass = FromName(lpszClassName);
  return pClass == NULL ? NULL : pClass->CreateObject();
}

CObject* CRuntimeClass::CreateObject() {
  // A class without a factory function cannot be created by name; TRACE reports it and NULL is
  // returned.
  if (m_pfnCreateObject == NULL) {
    TRACE("CRuntimeClass::CreateObject: %s is not DECLARE_DYNCREATE\n", m_lpszClassName);
    return NULL;
  }
  // A CException thrown by the factory is deleted and turned into NULL; exceptions of any other
  // type propagate.
  try {
    return (*m_pfnCreateObject)();
  } catch (CException* e) {
    e->Delete();
    return NULL;
  }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  ASSERT(pBaseClass != NULL);
  // Walks this class and its ancestors through each record's base-class function until there is
  // none, as for CObject, e.g. derived, then its base, then CObject, then NULL.
  for (const CRuntimeClass* pClass = this; pClass != NULL;
       pClass = pClass->m_pfnGetBaseClass != NULL ? (*pClass->m_pfnGetBaseClass)() : NULL) {
    if (pClass == pBaseClass) return TRUE;
  }
  return FALSE;
}

// ---------------------------------------------------------------------------
// CObject
// ---------------------------------------------------------------------------

const CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), 0xFFFF, NULL, NULL, NULL};
// Registers CObject's own record so FromName("CObject") finds it; the const_cast is needed because
// the registry stores non-const pointers.
static AFX_CLASSINIT _init_CObject(const_cast<CRuntimeClass*>(&CObject::classCObject));

CRuntimeClass* PASCAL CObject::GetThisClass() { return const_cast<CRuntimeClass*>(&classCObject); }
CRuntimeClass* PASCAL CObject::_GetBaseClass() { return NULL; }
CRuntimeClass* CObject::GetRuntimeClass() const { return GetThisClass(); }

CObject::CObject() {}
CObject::~CObject() {}

// A schema of 0xFFFF marks a class as not serializable; classCObject carries that value, so a
// plain CObject reports FALSE.
BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

// Uses the dynamic class from the virtual GetRuntimeClass, so an object matches its own class and
// each of its ancestors.
BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext& dc) const {
  // Prints e.g. "a CObject at $" followed by the address, through the const void* overload.
  dc << "a " << GetRuntimeClass()->m_lpszClassName << " at " << (const void*)this << "\n";
}

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
  // NULL when pObject is NULL or not of the class.
  return pObject != NULL && pObject->IsKindOf(pClass) ? pObject : NULL;
}

CObject* AFXAPI AfxStaticDownCast(CRuntimeClass* pClass, CObject* pObject) {
  // Checked only by ASSERT; the pointer is returned unchanged in every case.
  ASSERT(pObject == NULL || pObject->IsKindOf(pClass));
  return pObject;
}
