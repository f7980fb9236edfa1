// COleVariant, COleDateTime and COleCurrency over oleaut32. Text variants hold
// single-byte Windows-1252 text in a BSTR (see afxdisp.h), so conversions that
// oleaut32 would do on wide text go through a wide copy here.
#include "afxdisp.h"

#include <math.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <string>

namespace {

// Widens NUL-terminated Windows-1252 text to UTF-16 for oleaut32 calls; callers pass "" in place
// of NULL.
std::wstring Wide1252(LPCSTR lpsz) {
  int nLength = lstrlenA(lpsz);
  if (nLength == 0) return std::wstring();
  int nWide = MultiByteToWideChar(1252, 0, lpsz, nLength, NULL, 0);
  std::wstring wide((size_t)nWide, L'\0');
  MultiByteToWideChar(1252, 0, lpsz, nLength, &wide[0], nWide);
  return wide;
}

// Narrows nLength UTF-16 units, as SysStringLen counts them, to a Windows-1252 CString.
CString Narrow1252(const WCHAR* pwch, UINT nLength) {
  if (nLength == 0) return CString();
  int nBytes = WideCharToMultiByte(1252, 0, pwch, (int)nLength, NULL, 0, NULL, NULL);
  CString str;
  LPSTR p = str.GetBuffer(nBytes);
  WideCharToMultiByte(1252, 0, pwch, (int)nLength, p, nBytes, NULL, NULL);
  str.ReleaseBuffer(nBytes);
  return str;
}

// A DATE's calendar fields; FALSE outside the range OLE dates cover.
BOOL SplitDate(DATE dt, SYSTEMTIME& st) {
  // Both bounds are exclusive, and the test is negated so that a NaN also returns FALSE.
  if (!(dt > -657435.0 && dt < 2958466.0)) return FALSE;
  // VariantTimeToSystemTime rounds to whole seconds as MFC's date does.
  return VariantTimeToSystemTime(dt, &st);
}

} // namespace

// ---------------------------------------------------------------------------
// COleCurrency
// ---------------------------------------------------------------------------

COleCurrency::COleCurrency() : m_status(valid) { m_cur.int64 = 0; }

COleCurrency::COleCurrency(CURRENCY cySrc) : m_cur(cySrc), m_status(valid) {}

COleCurrency::COleCurrency(long nUnits, long nFractionalUnits) : m_status(valid) {
  // CURRENCY counts ten-thousandths, so (5, 2500) stores 52500, that is 5.25.
  m_cur.int64 = (LONGLONG)nUnits * 10000 + nFractionalUnits;
}

// Any variant that oleaut32 can convert to VT_CY gives its value; otherwise the value stays zero
// and the status becomes invalid.
COleCurrency::COleCurrency(const VARIANT& varSrc) : m_status(valid) {
  m_cur.int64 = 0;
  VARIANT v;
  VariantInit(&v);
  if (FAILED(VariantChangeType(&v, const_cast<VARIANT*>(&varSrc), 0, VT_CY)))
    m_status = invalid;
  else
    m_cur = V_CY(&v);
  // Frees whatever the conversion put into the temporary variant.
  VariantClear(&v);
}

CString COleCurrency::Format(DWORD dwFlags, LCID lcid) const {
  if (m_status == null) return CString();
  // A null value formats as an empty string and an invalid one as a fixed text; a failed
  // conversion also yields an empty string.
  if (m_status == invalid) return CString("Invalid currency");
  BSTR bstr = NULL;
  if (FAILED(VarBstrFromCy(m_cur, lcid, dwFlags, &bstr))) return CString();
  CString str = Narrow1252(bstr, SysStringLen(bstr));
  SysFreeString(bstr);
  return str;
}

BOOL COleCurrency::ParseCurrency(LPCTSTR lpszCurrency, DWORD dwFlags, LCID lcid) {
  std::wstring wide = Wide1252(lpszCurrency != NULL ? lpszCurrency : "");
  CY cy;
  // On failure only the status changes, to invalid, and the previous amount stays in m_cur.
  if (FAILED(VarCyFromStr(const_cast<OLECHAR*>(wide.c_str()), lcid, dwFlags, &cy))) {
    m_status = invalid;
    return FALSE;
  }
  m_cur = cy;
  m_status = valid;
  return TRUE;
}

// ---------------------------------------------------------------------------
// COleDateTime
// ---------------------------------------------------------------------------

COleDateTime::COleDateTime() : m_dt(0), m_status(valid) {}

COleDateTime::COleDateTime(DATE dtSrc) : m_dt(dtSrc), m_status(valid) {}

// Value and status are set through SetDateTime, so bad fields give an invalid zero date.
COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) : m_dt(0), m_status(valid) {
  SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime::COleDateTime(const VARIANT& varSrc) : m_dt(0), m_status(valid) {
  VARIANT v;
  VariantInit(&v);
  if (FAILED(VariantChangeType(&v, const_cast<VARIANT*>(&varSrc), 0, VT_DATE)))
    m_status = invalid;
  else
    m_dt = V_DATE(&v);
  VariantClear(&v);
}

// Gives local time to the second; the milliseconds of SYSTEMTIME are dropped.
COleDateTime COleDateTime::GetCurrentTime() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return COleDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  SYSTEMTIME st = {};
  st.wYear = (WORD)nYear;
  st.wMonth = (WORD)nMonth;
  st.wDay = (WORD)nDay;
  st.wHour = (WORD)nHour;
  st.wMinute = (WORD)nMin;
  st.wSecond = (WORD)nSec;
  // SystemTimeToVariantTime carries over days past the month's end: MFC
  // calls such a date invalid, and so do we.
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Only years 100..9999 pass. February is allowed 29 days here, and the leap-year rule below
  // narrows that.
  BOOL bOk = nYear >= 100 && nYear <= 9999 && nMonth >= 1 && nMonth <= 12 && nDay >= 1 && nDay <= kDays[nMonth - 1] &&
             nHour >= 0 && nHour <= 23 && nMin >= 0 && nMin <= 59 && nSec >= 0 && nSec <= 59;
  // For example, 1900-02-29 fails (divisible by 100 but not 400), 2000-02-29 passes and 2023-02-29
  // fails.
  if (bOk && nMonth == 2 && nDay == 29) bOk = (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
  DATE dt = 0;
  if (bOk && SystemTimeToVariantTime(&st, &dt)) {
    m_dt = dt;
    m_status = valid;
    return 0;
  }
  // Any failed field check or conversion leaves the date zero and invalid and returns 1; success
  // returns 0.
  m_dt = 0;
  m_status = invalid;
  return 1;
}

// Each getter returns its calendar field, or -1 when the status is not valid or the date lies
// outside SplitDate's range.
#define QO_DATE_PART(name, field)                                         \
  int COleDateTime::name() const {                                        \
    SYSTEMTIME st;                                                        \
    return m_status == valid && SplitDate(m_dt, st) ? (int)st.field : -1; \
  }
QO_DATE_PART(GetYear, wYear)
QO_DATE_PART(GetMonth, wMonth)
QO_DATE_PART(GetDay, wDay)
QO_DATE_PART(GetHour, wHour)
QO_DATE_PART(GetMinute, wMinute)
QO_DATE_PART(GetSecond, wSecond)
#undef QO_DATE_PART

CString COleDateTime::Format(LPCTSTR lpszFormat) const {
  if (m_status == null) return CString();
  SYSTEMTIME st;
  if (m_status != valid || !SplitDate(m_dt, st)) return CString("Invalid DateTime");
  struct tm t = {};
  t.tm_year = st.wYear - 1900;
  t.tm_mon = st.wMonth - 1;
  t.tm_mday = st.wDay;
  t.tm_hour = st.wHour;
  t.tm_min = st.wMinute;
  t.tm_sec = st.wSecond;
  // tm_yday and tm_isdst stay zero, since nothing here computes them.
  t.tm_wday = st.wDayOfWeek;
  char szOut[512];
  // strftime returns 0 when the result does not fit the 512 bytes, which then yields an empty
  // string; a NULL format also gives an empty one.
  size_t n = strftime(szOut, sizeof(szOut), lpszFormat != NULL ? lpszFormat : "", &t);
  return CString(szOut, (int)n);
}

BOOL COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, LCID lcid) {
  std::wstring wide = Wide1252(lpszDate != NULL ? lpszDate : "");
  DATE dt = 0;
  // An empty string is rejected before oleaut32 sees it. On failure only the status changes, and
  // m_dt keeps its previous value.
  if (wide.empty() || FAILED(VarDateFromStr(const_cast<OLECHAR*>(wide.c_str()), lcid, dwFlags, &dt))) {
    m_status = invalid;
    return FALSE;
  }
  m_dt = dt;
  m_status = valid;
  return TRUE;
}

// ---------------------------------------------------------------------------
// COleVariant
// ---------------------------------------------------------------------------

COleVariant::COleVariant() { VariantInit(this); }

COleVariant::COleVariant(const VARIANT& varSrc) {
  VariantInit(this);
  VariantCopy(this, const_cast<VARIANT*>(&varSrc));
}

// The base is value-initialised, then VariantCopy makes an independent copy, including a new BSTR
// or array.
COleVariant::COleVariant(const COleVariant& varSrc) : tagVARIANT() {
  VariantInit(this);
  VariantCopy(this, const_cast<COleVariant*>(&varSrc));
}

COleVariant::COleVariant(LPCTSTR lpszSrc, VARTYPE vtSrc) {
  VariantInit(this);
  ASSERT(vtSrc == VT_BSTR || vtSrc == VT_BSTRT);
  LPCSTR p = lpszSrc != NULL ? lpszSrc : "";
  vt = VT_BSTR;
  // VT_BSTRT keeps the given bytes unchanged in a byte-length BSTR, while VT_BSTR widens them to
  // UTF-16. Both are tagged VT_BSTR.
  if (vtSrc == VT_BSTRT) {
    bstrVal = SysAllocStringByteLen(p, (UINT)lstrlenA(p));
  } else {
    std::wstring wide = Wide1252(p);
    bstrVal = SysAllocStringLen(wide.data(), (UINT)wide.size());
  }
  // A failed allocation throws rather than leaving a VT_BSTR with a NULL string.
  if (bstrVal == NULL) AfxThrowMemoryException();
}

// Unlike the VT_BSTRT form, a CString is always widened to UTF-16.
COleVariant::COleVariant(const CString& strSrc) {
  VariantInit(this);
  vt = VT_BSTR;
  std::wstring wide = Wide1252(strSrc);
  bstrVal = SysAllocStringLen(wide.data(), (UINT)wide.size());
  if (bstrVal == NULL) AfxThrowMemoryException();
}

COleVariant::COleVariant(BYTE nSrc) {
  VariantInit(this);
  vt = VT_UI1;
  bVal = nSrc;
}

COleVariant::COleVariant(short nSrc, VARTYPE vtSrc) {
  VariantInit(this);
  ASSERT(vtSrc == VT_I2 || vtSrc == VT_BOOL);
  if (vtSrc == VT_BOOL) {
    vt = VT_BOOL;
    // Any nonzero value becomes VARIANT_TRUE, so 2 and -1 give the same boolean.
    boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
  } else {
    vt = VT_I2;
    iVal = nSrc;
  }
}

COleVariant::COleVariant(long lSrc, VARTYPE vtSrc) {
  VariantInit(this);
  ASSERT(vtSrc == VT_I4 || vtSrc == VT_ERROR || vtSrc == VT_BOOL);
  if (vtSrc == VT_BOOL) {
    vt = VT_BOOL;
    boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (vtSrc == VT_ERROR) {
    vt = VT_ERROR;
    // With VT_ERROR, lSrc is stored as the SCODE.
    scode = lSrc;
  } else {
    vt = VT_I4;
    lVal = lSrc;
  }
}

COleVariant::COleVariant(float fltSrc) {
  VariantInit(this);
  vt = VT_R4;
  fltVal = fltSrc;
}

COleVariant::COleVariant(double dblSrc) {
  VariantInit(this);
  vt = VT_R8;
  dblVal = dblSrc;
}

COleVariant::COleVariant(const COleCurrency& curSrc) {
  VariantInit(this);
  vt = VT_CY;
  cyVal = curSrc.m_cur;
}

COleVariant::COleVariant(const COleDateTime& timeSrc) {
  VariantInit(this);
  vt = VT_DATE;
  date = timeSrc.m_dt;
}

COleVariant::~COleVariant() { VariantClear(this); }

COleVariant& COleVariant::operator=(const VARIANT& varSrc) {
  // Self-assignment is skipped because clearing first would free the very source about to be
  // copied.
  if (static_cast<const VARIANT*>(this) != &varSrc) {
    VariantClear(this);
    // If the copy fails after the clear, a memory exception is thrown.
    if (FAILED(VariantCopy(this, const_cast<VARIANT*>(&varSrc)))) AfxThrowMemoryException();
  }
  return *this;
}

COleVariant& COleVariant::operator=(const COleVariant& varSrc) {
  return operator=(static_cast<const VARIANT&>(varSrc));
}

void COleVariant::Clear() { VariantClear(this); }

void COleVariant::ChangeType(VARTYPE vartype, LPVARIANT pSrc) {
  // A NULL source means this variant is converted in place; if it already has the requested type,
  // nothing is done.
  if (pSrc == NULL) pSrc = this;
  if (pSrc == this && vartype == vt) return;
  VARIANT result;
  VariantInit(&result);
  HRESULT hr;
  // A BSTR holding single-byte text is read as SysStringByteLen bytes and widened before oleaut32
  // converts it, since oleaut32 takes a BSTR's contents as UTF-16.
  if (V_VT(pSrc) == VT_BSTR && vartype != VT_BSTR) {
    // The text is single-byte here: oleaut32 reads BSTRs as wide text.
    UINT nBytes = SysStringByteLen(V_BSTR(pSrc));
    std::string bytes((const char*)V_BSTR(pSrc), nBytes);
    std::wstring wide = Wide1252(bytes.c_str());
    VARIANT wideSrc;
    VariantInit(&wideSrc);
    V_VT(&wideSrc) = VT_BSTR;
    V_BSTR(&wideSrc) = SysAllocStringLen(wide.data(), (UINT)wide.size());
    hr = VariantChangeType(&result, &wideSrc, 0, vartype);
    VariantClear(&wideSrc);
  } else if (V_VT(pSrc) != VT_BSTR && vartype == VT_BSTR) {
    hr = VariantChangeType(&result, pSrc, 0, VT_BSTR);
    if (SUCCEEDED(hr)) {
      CString str = Narrow1252(V_BSTR(&result), SysStringLen(V_BSTR(&result)));
      VariantClear(&result);
      V_VT(&result) = VT_BSTR;
      V_BSTR(&result) = SysAllocStringByteLen(str, (UINT)str.GetLength());
    }
  } else {
    // Here either neither side is text or both are, so oleaut32 converts directly.
    hr = VariantChangeType(&result, pSrc, 0, vartype);
  }
  if (FAILED(hr)) {
    VariantClear(&result);
    // On failure the temporary is freed and this variant is left unchanged.
    AfxThrowInvalidArgException(); // the subset has no COleException
  }
  // The result's contents move into this without a copy, so result must not be cleared afterwards.
  VariantClear(this);
  *static_cast<VARIANT*>(this) = result;
}

void COleVariant::SetBytes(const void* pData, UINT nBytes) {
  VariantClear(this);
  // This is a zero-based, one-dimensional byte array. When nBytes is zero it is still created,
  // empty, so the variant holds an empty array rather than nothing.
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, nBytes);
  if (psa == NULL) AfxThrowMemoryException();
  if (nBytes > 0) {
    void* pDest = NULL;
    SafeArrayAccessData(psa, &pDest);
    memcpy(pDest, pData, nBytes);
    SafeArrayUnaccessData(psa);
  }
  vt = VT_ARRAY | VT_UI1;
  parray = psa;
}
