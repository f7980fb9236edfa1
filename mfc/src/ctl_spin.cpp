// The up-down control: one common-control message per operation.
#include "afxpriv.h"
#include "afxcmn.h"

// Wraps the up-down control. Each method sends one UDM_ message through SEND, which asserts that
// the handle is a window. Position and range come in two forms: 16-bit values packed into words of
// lParam, and 32-bit values passed whole. Callers should stay with one form for a given control.
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

static inline LRESULT SendCtrl(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ASSERT(::IsWindow(hWnd));
  return ::SendMessageA(hWnd, message, wParam, lParam);
}
#define SEND(msg, w, l) SendCtrl(m_hWnd, (msg), (WPARAM)(w), (LPARAM)(l))

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(UPDOWN_CLASSA, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CSpinButtonCtrl::SetAccel(int nAccel, UDACCEL* pAccel) {
  ASSERT(nAccel >= 0 && (nAccel == 0 || pAccel != NULL));
  return (BOOL)SEND(UDM_SETACCEL, nAccel, pAccel);
}
UINT CSpinButtonCtrl::GetAccel(int nAccel, UDACCEL* pAccel) const { return (UINT)SEND(UDM_GETACCEL, nAccel, pAccel); }

int CSpinButtonCtrl::SetBase(int nBase) { return (int)SEND(UDM_SETBASE, nBase, 0); }
// Only the low word of the answer holds the base, which is 10 or 16.
UINT CSpinButtonCtrl::GetBase() const { return (UINT)LOWORD(SEND(UDM_GETBASE, 0, 0)); }

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
  // The answer is the previous buddy, wrapped by FromHandle, so it may be a temporary object, and
  // NULL detaches the buddy.
  return CWnd::FromHandle((HWND)SEND(UDM_SETBUDDY, pWndBuddy != NULL ? pWndBuddy->m_hWnd : NULL, 0));
}
CWnd* CSpinButtonCtrl::GetBuddy() const { return CWnd::FromHandle((HWND)SEND(UDM_GETBUDDY, 0, 0)); }

int CSpinButtonCtrl::SetPos(int nPos) {
  // The 16-bit message carries the position in the low word of lParam.
  return (int)(short)LOWORD(SEND(UDM_SETPOS, 0, MAKELPARAM((WORD)nPos, 0)));
}
int CSpinButtonCtrl::GetPos() const { return (int)SEND(UDM_GETPOS, 0, 0); }

int CSpinButtonCtrl::SetPos32(int nPos) { return (int)SEND(UDM_SETPOS32, 0, nPos); }
// When lpbError is not NULL, the control sets it to nonzero if it could not read the position.
int CSpinButtonCtrl::GetPos32(LPBOOL lpbError) const { return (int)SEND(UDM_GETPOS32, 0, lpbError); }

void CSpinButtonCtrl::SetRange(short nLower, short nUpper) {
  // UDM_SETRANGE takes the upper limit in the low word and the lower limit in the high word, so
  // SetRange(0, 100) sends MAKELPARAM(100, 0).
  SEND(UDM_SETRANGE, 0, MAKELPARAM((WORD)nUpper, (WORD)nLower));
}
DWORD CSpinButtonCtrl::GetRange() const { return (DWORD)SEND(UDM_GETRANGE, 0, 0); }
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  DWORD dw = GetRange();
  // This undoes that packing: the high word is the lower limit and the low word the upper limit,
  // each sign-extended through short.
  lower = (int)(short)HIWORD(dw);
  upper = (int)(short)LOWORD(dw);
}
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) { SEND(UDM_SETRANGE32, nLower, nUpper); }
// UDM_GETRANGE32 writes both limits through the two pointers and leaves nothing in the answer.
void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const { SEND(UDM_GETRANGE32, &lower, &upper); }
