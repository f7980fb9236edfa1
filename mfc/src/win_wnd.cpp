// CWnd: the handle map, window creation through the creation hook, the window
// procedure of every CWnd and the dispatch of messages through message maps,
// including the reflection of notifications to the controls that sent them.
#include "afxpriv.h"
#include "win_private.h"

#include <exception>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_NCDESTROY()
END_MESSAGE_MAP()

#ifndef GET_X_LPARAM
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
#endif

namespace {

// The data of a reflected WM_CTLCOLOR*.
struct AFX_CTLCOLOR {
  // The control the message is about.
  HWND hWnd;
  HDC hDC;
  // message - WM_CTLCOLORMSGBOX, from 0 to 6.
  UINT nCtlType;
};

// Class registered by PreCreateWindow when no class name is given.
const char kDefaultClass[] = "QoAfxWnd";

LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
  AFX_THREAD_STATE* pState = AfxGetThreadState();
  // Acts only while AfxHookWindowCreate has set m_pWndInit, that is during CreateEx, and binds the
  // first window created that is not an IME window.
  if (code == HCBT_CREATEWND && pState->m_pWndInit != NULL) {
    HWND hWnd = (HWND)wParam;
    // The input method's own window may be made first on a thread: not ours.
    char szClass[16];
    // 16 characters are enough for the test; a longer name is cut and does not compare equal to
    // "IME".
    if (::GetClassNameA(hWnd, szClass, sizeof(szClass)) && lstrcmpiA(szClass, "IME") == 0)
      return ::CallNextHookEx(pState->m_hHookCbt, code, wParam, lParam);
    CWnd* pWndInit = pState->m_pWndInit;
    // Cleared before Attach so that windows created from PreSubclassWindow or the creation
    // messages are not bound to this object, and so AfxUnhookWindowCreate can see that a window
    // was made.
    pState->m_pWndInit = NULL;
    pWndInit->Attach(hWnd);
    pWndInit->PreSubclassWindow();
    // HCBT_CREATEWND comes before WM_NCCREATE, so the CWnd receives its own creation messages.
    WNDPROC pfnOld = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)&AfxWndProc);
    // If the class procedure already is AfxWndProc, the super procedure is left as it is, so
    // DefWindowProc does not call AfxWndProc again.
    if (pfnOld != &AfxWndProc) *pWndInit->GetSuperWndProcAddr() = pfnOld;
  }
  return ::CallNextHookEx(pState->m_hHookCbt, code, wParam, lParam);
}

// The control that a parent's message is about, for reflection; NULL if none.
HWND ChildOfMessage(HWND hWndParent, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM: {
      LPDRAWITEMSTRUCT p = (LPDRAWITEMSTRUCT)lParam;
      // Owner-drawn menu items have no control window.
      return p->CtlType == ODT_MENU ? NULL : p->hwndItem;
    }
    case WM_MEASUREITEM: {
      LPMEASUREITEMSTRUCT p = (LPMEASUREITEMSTRUCT)lParam;
      // WM_MEASUREITEM carries only the control ID, so the window is looked up in the parent.
      return p->CtlType == ODT_MENU ? NULL : ::GetDlgItem(hWndParent, p->CtlID);
    }
    case WM_COMPAREITEM:
      return ((LPCOMPAREITEMSTRUCT)lParam)->hwndItem;
    case WM_DELETEITEM:
      return ((LPDELETEITEMSTRUCT)lParam)->hwndItem;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
      // For these messages lParam is the control's handle; it is NULL for a window's standard
      // scroll bars, and then nothing is reflected.
      return (HWND)lParam;
    case WM_PARENTNOTIFY:
      // Only creation and destruction events carry a child handle in lParam; other events carry
      // coordinates.
      if (LOWORD(wParam) == WM_CREATE || LOWORD(wParam) == WM_DESTROY) return (HWND)lParam;
      return NULL;
  }
  return NULL;
}

// Gives the permanent CWnd of hWndChild the chance to handle its parent's message.
BOOL SendChildNotify(HWND hWndParent, HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (hWndChild == NULL || hWndChild == hWndParent) return FALSE;
  // Only a permanent object gets the message; a handle without one, or with only a temporary
  // wrapper, is not reflected.
  CWnd* pChild = CWnd::FromHandlePermanent(hWndChild);
  if (pChild == NULL) return FALSE;
  return pChild->OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT ForeignExceptionResult(UINT nMsg) { return nMsg == WM_CREATE ? -1 : 0; }

} // namespace

// ---------------------------------------------------------------------------
// The window procedure
// ---------------------------------------------------------------------------

void AFXAPI AfxHookWindowCreate(CWnd* pWnd) {
  AFX_THREAD_STATE* pState = AfxGetThreadState();
  if (pState->m_hHookCbt == NULL) {
    // Installed once per thread and kept until the thread state is destroyed.
    pState->m_hHookCbt = ::SetWindowsHookExA(WH_CBT, &AfxCbtFilterHook, NULL, ::GetCurrentThreadId());
    if (pState->m_hHookCbt == NULL) AfxThrowMemoryException();
  }
  ASSERT(pWnd != NULL && pWnd->m_hWnd == NULL);
  // One creation at a time per thread.
  ASSERT(pState->m_pWndInit == NULL);
  pState->m_pWndInit = pWnd;
}

BOOL AFXAPI AfxUnhookWindowCreate() {
  AFX_THREAD_STATE* pState = AfxGetThreadState();
  // Still set means the hook never saw the window: CreateWindowEx failed before creating it.
  if (pState->m_pWndInit != NULL) {
    pState->m_pWndInit = NULL;
    return FALSE;
  }
  return TRUE;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  // A handle that is not mapped, or mapped to an object now holding another handle, gets default
  // processing.
  if (pWnd == NULL || pWnd->m_hWnd != hWnd) return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
  return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  AFX_THREAD_STATE* pState = AfxGetThreadState();
  // Saved and restored at the end so that messages sent while this one is handled leave Default
  // and ReflectLastMsg of the outer message intact.
  MSG oldState = pState->m_lastSentMsg;
  pState->m_lastSentMsg.hwnd = hWnd;
  pState->m_lastSentMsg.message = nMsg;
  pState->m_lastSentMsg.wParam = wParam;
  pState->m_lastSentMsg.lParam = lParam;

  LRESULT lResult = 0;
  // No exception may unwind through the Win32 frames that called us.
  try {
    lResult = pWnd->WindowProc(nMsg, wParam, lParam);
  } catch (CException* e) {
    // A copy of this call's message for the exception handler.
    MSG msg = pState->m_lastSentMsg;
    lResult = AfxProcessWndProcException(e, &msg);
    e->Delete();
  } catch (std::exception& e) {
    AfxReportForeignException(e.what());
    lResult = ForeignExceptionResult(nMsg);
  } catch (...) {
    AfxReportForeignException("unbekannte Ausnahme");
    lResult = ForeignExceptionResult(nMsg);
  }

  // If OnNcDestroy ran, the object is already detached and this is skipped; otherwise the tie is
  // cut here, and any exception from it is dropped.
  if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd) {
    // The handler did not end the object's tie to the window: do it now.
    try {
      pWnd->Detach();
      pWnd->PostNcDestroy();
    } catch (...) {
    }
  }
  // Restored even after an exception, because every catch branch above ends normally.
  pState->m_lastSentMsg = oldState;
  return lResult;
}

// ---------------------------------------------------------------------------
// Construction, handle map, subclassing
// ---------------------------------------------------------------------------

CWnd::CWnd() : m_hWnd(NULL), m_pfnSuper(NULL), m_nFlags(0), m_nModalResult(0) {}

CWnd::~CWnd() {
  // Only the object that owns its window in the permanent map destroys it.
  if (m_hWnd != NULL && !(m_nFlags & WF_TEMPORARY) && FromHandlePermanent(m_hWnd) == this) {
    // A window still alive when its object goes: destroy it (derived handlers
    // no longer run at this point).
    DestroyWindow();
  }
}

// May return a temporary CWnd that lives only until AfxDeleteTempMaps on this thread.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd) { return AfxGetThreadState()->m_wndMap.FromHandle(hWnd); }

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
  if (hWnd == NULL) return NULL;
  // The maps are per thread, so a window whose object was attached on another thread is not found.
  return AfxGetThreadState()->m_wndMap.LookupPermanent(hWnd);
}

BOOL CWnd::Attach(HWND hWndNew) {
  ASSERT(m_hWnd == NULL);
  if (hWndNew == NULL) return FALSE;
  ASSERT(FromHandlePermanent(hWndNew) == NULL);
  // One permanent object per handle; a second Attach of the same handle asserts.
  AfxGetThreadState()->m_wndMap.SetPermanent(hWndNew, this);
  m_hWnd = hWndNew;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  if (hWnd != NULL) {
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    // Only the entry that belongs to this object is removed; m_hWnd is cleared in any case.
    if (pState->m_wndMap.LookupPermanent(hWnd) == this) pState->m_wndMap.RemoveHandle(hWnd);
  }
  m_hWnd = NULL;
  return hWnd;
}

WNDPROC* CWnd::GetSuperWndProcAddr() { return &m_pfnSuper; }

void CWnd::PreSubclassWindow() {}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  WNDPROC pfnOld = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)&AfxWndProc);
  // AfxWndProc is shared by all CWnds, so getting it back means another CWnd had already
  // subclassed the window; the procedure stays as it was and the map entry is removed.
  if (pfnOld == &AfxWndProc) {
    // Already the window of another CWnd: refuse.
    Detach();
    return FALSE;
  }
  *GetSuperWndProcAddr() = pfnOld;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  ASSERT(pParent != NULL && ::IsWindow(pParent->m_hWnd));
  HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, nID);
  // FALSE if the parent has no child with this ID.
  return hWndControl != NULL && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow() {
  ASSERT(::IsWindow(m_hWnd));
  WNDPROC* lplpfn = GetSuperWndProcAddr();
  // The original procedure is restored only when one is known; the super procedure is then reset
  // and the map entry removed.
  if (*lplpfn != NULL) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)*lplpfn);
  *lplpfn = NULL;
  return Detach();
}

// ---------------------------------------------------------------------------
// Creation and destruction
// ---------------------------------------------------------------------------

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // With no class given, the default class is registered on first use: double clicks, redraw on
  // resize, arrow cursor and the window background colour.
  if (cs.lpszClass == NULL) {
    WNDCLASSA wc;
    HINSTANCE hInst = AfxGetInstanceHandle();
    if (!::GetClassInfoA(hInst, kDefaultClass, &wc)) {
      memset(&wc, 0, sizeof(wc));
      wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
      wc.lpfnWndProc = ::DefWindowProcA;
      wc.hInstance = hInst;
      wc.hCursor = ::LoadCursorA(NULL, IDC_ARROW);
      // A system colour index plus 1 stands for that colour's brush in a class.
      wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
      wc.lpszClassName = kDefaultClass;
      if (!::RegisterClassA(&wc)) return FALSE;
    }
    cs.lpszClass = kDefaultClass;
  }
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  ASSERT(m_hWnd == NULL);
  CREATESTRUCTA cs;
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = dwStyle;
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  // A failed PreCreateWindow calls PostNcDestroy as if the window had been destroyed, so objects
  // that free themselves there are freed.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  qownd::ComCtl(); // the control classes, before the first window
  // The hook attaches the object during CreateWindowEx, so m_hWnd is set as soon as the window
  // exists.
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // FALSE when the hook never ran: no window was made.
  if (!AfxUnhookWindowCreate()) {
    // The window was never made (unknown class, ...): the object is done with.
    PostNcDestroy();
    return FALSE;
  }
  // A window that was made but failed in WM_CREATE gives a NULL handle here after it has been
  // destroyed.
  return hWnd != NULL;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // The rectangle becomes position and size, e.g. {10, 20, 110, 70} gives x 10, y 20, width 100,
  // height 50; for a child window the ID travels as the menu handle.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void* pContext) {
  ASSERT(pParentWnd != NULL); // a child window
  ASSERT(!(dwStyle & WS_POPUP));
  // WS_CHILD is always added.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == NULL) return FALSE;
  // Read before ::DestroyWindow because PostNcDestroy of a permanent object may delete it during
  // that call.
  BOOL bPermanent = FromHandlePermanent(m_hWnd) == this;
  BOOL bTemporary = (m_nFlags & WF_TEMPORARY) != 0;
  HWND hWnd = m_hWnd;
  BOOL bResult = ::DestroyWindow(hWnd);
  // A permanent object may be gone now (PostNcDestroy); only others are touched.
  if (!bPermanent && !bTemporary) m_hWnd = NULL;
  return bResult;
}

void CWnd::PostNcDestroy() {}

void CWnd::OnNcDestroy() {
  CWinThread* pThread = AfxGetThread();
  if (pThread != NULL) {
    // Destroying the main window posts WM_QUIT, which ends the thread's Run loop.
    if (pThread->m_pMainWnd == this) {
      // The main window ends the thread's message loop.
      AfxPostQuitMessage(0);
      pThread->m_pMainWnd = NULL;
    }
    if (pThread->m_pActiveWnd == this) pThread->m_pActiveWnd = NULL;
  }
  // Default lets the original procedure handle WM_NCDESTROY.
  WNDPROC pfnWndProc = (WNDPROC)::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC);
  Default();
  // Only if nothing changed the procedure during Default is the original put back, so a procedure
  // set by other code is not overwritten.
  if ((WNDPROC)::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) == pfnWndProc) {
    WNDPROC pfnSuper = *GetSuperWndProcAddr();
    if (pfnSuper != NULL) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)pfnSuper);
  }
  // Detached before PostNcDestroy, so AfxCallWndProc no longer finds this object and skips its own
  // cleanup.
  Detach();
  PostNcDestroy();
}

// ---------------------------------------------------------------------------
// Dispatch
// ---------------------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = 0;
  // Messages the maps do not handle go to the original procedure.
  if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
  return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC pfnSuper = *GetSuperWndProcAddr();
  // Without a super procedure the system default handles the message.
  if (pfnSuper != NULL) return ::CallWindowProcA(pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  // Uses the message saved by AfxCallWndProc, so it forwards the message being handled right now,
  // whatever arguments the calling handler received.
  const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
  return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

const MSG* PASCAL CWnd::GetCurrentMessage() {
  AFX_THREAD_STATE* pState = AfxGetThreadState();
  // Time and position come from the last message taken from the queue, which for a sent message
  // need not be the message being handled.
  pState->m_lastSentMsg.time = ::GetMessageTime();
  DWORD dwPos = ::GetMessagePos();
  pState->m_lastSentMsg.pt.x = GET_X_LPARAM(dwPos);
  pState->m_lastSentMsg.pt.y = GET_Y_LPARAM(dwPos);
  return &pState->m_lastSentMsg;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT lResult = 0;
  if (message == WM_COMMAND) {
    // A handled WM_COMMAND returns 1 to its sender.
    if (!OnCommand(wParam, lParam)) return FALSE;
    lResult = 1;
  } else if (message == WM_NOTIFY) {
    NMHDR* pNMHDR = (NMHDR*)lParam;
    // A notification without a sender window is not handled.
    if (pNMHDR->hwndFrom == NULL || !OnNotify(wParam, lParam, &lResult)) return FALSE;
  } else {
    // The control that caused the message handles it first (reflection).
    HWND hWndChild = ChildOfMessage(m_hWnd, message, wParam, lParam);
    if (hWndChild != NULL && SendChildNotify(m_hWnd, hWndChild, message, wParam, lParam, &lResult)) {
      if (pResult != NULL) *pResult = lResult;
      return TRUE;
    }
    UINT nKey = message;
    // All seven WM_CTLCOLOR* messages share one map entry under WM_CTLCOLOR.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) nKey = WM_CTLCOLOR;
    const AFX_MSGMAP_ENTRY* lpEntry = AfxFindWindowMessage(GetMessageMap(), nKey);
    if (lpEntry == NULL) return FALSE;

    MessageMapFunctions mmf;
    mmf.pfn = lpEntry->pfn;
    // Entries whose nMessage is 0xC000 are called with the signature AfxSig_lwl, taking raw wParam
    // and lParam.
    UINT_PTR nSig = lpEntry->nMessage == 0xC000 ? (UINT_PTR)AfxSig_lwl : lpEntry->nSig;
    // Coordinates are sign-extended so that positions left or above the origin stay negative: a
    // low word 0xFFF6 gives x = -10.
    CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (nSig) {
      case AfxSig_is:
        lResult = (this->*mmf.pfn_is)((LPCREATESTRUCT)lParam);
        break;
      case AfxSig_vv:
        (this->*mmf.pfn_vv)();
        break;
      case AfxSig_bv:
        lResult = (this->*mmf.pfn_bv)();
        break;
      case AfxSig_wv:
        lResult = (this->*mmf.pfn_wv)();
        break;
      case AfxSig_bD:
        lResult = (this->*mmf.pfn_bD)(CDC::FromHandle((HDC)wParam));
        break;
      case AfxSig_vwii:
        (this->*mmf.pfn_vwii)((UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam));
        break;
      case AfxSig_vii:
        (this->*mmf.pfn_vii)((short)LOWORD(lParam), (short)HIWORD(lParam));
        break;
      case AfxSig_vw:
        (this->*mmf.pfn_vw)((UINT)wParam);
        break;
      case AfxSig_vbw:
        (this->*mmf.pfn_vbw)((BOOL)wParam, (UINT)lParam);
        break;
      case AfxSig_vW:
        (this->*mmf.pfn_vW)(CWnd::FromHandle((HWND)wParam));
        break;
      case AfxSig_vwp:
        (this->*mmf.pfn_vwp)((UINT)wParam, point);
        break;
      case AfxSig_bwsp:
        lResult = (this->*mmf.pfn_bwsp)(LOWORD(wParam), (short)HIWORD(wParam), point);
        break;
      case AfxSig_vWp:
        (this->*mmf.pfn_vWp)(CWnd::FromHandle((HWND)wParam), point);
        break;
      case AfxSig_vwww:
        (this->*mmf.pfn_vwww)((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        break;
      case AfxSig_vww:
        (this->*mmf.pfn_vww)(LOWORD(wParam), HIWORD(wParam));
        break;
      case AfxSig_bWww:
        lResult = (this->*mmf.pfn_bWww)(CWnd::FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
        break;
      case AfxSig_wp:
        lResult = (this->*mmf.pfn_wp)(point);
        break;
      case AfxSig_vwwW:
        (this->*mmf.pfn_vwwW)(LOWORD(wParam), HIWORD(wParam), (CScrollBar*)CWnd::FromHandle((HWND)lParam));
        break;
      // The result is TRUE whatever the handler does.
      case AfxSig_vOWNER:
        (this->*mmf.pfn_vOWNER)((int)wParam, (void*)lParam);
        lResult = TRUE;
        break;
      case AfxSig_hDWw:
        lResult = (LRESULT)(this->*mmf.pfn_hDWw)(CDC::FromHandle((HDC)wParam), CWnd::FromHandle((HWND)lParam),
                                                 message - WM_CTLCOLORMSGBOX);
        break;
      case AfxSig_hDw: {
        // For a reflected WM_CTLCOLOR, lParam is the AFX_CTLCOLOR built by ReflectChildNotify.
        AFX_CTLCOLOR* pCtl = (AFX_CTLCOLOR*)lParam;
        HBRUSH hbr = (this->*mmf.pfn_hDw)(CDC::FromHandle(pCtl->hDC), pCtl->nCtlType);
        if (hbr == NULL) return FALSE; // the parent decides
        lResult = (LRESULT)hbr;
        break;
      }
      case AfxSig_vwWb:
        (this->*mmf.pfn_vwWb)(LOWORD(wParam), CWnd::FromHandle((HWND)lParam), (BOOL)HIWORD(wParam));
        break;
      case AfxSig_vbh:
        (this->*mmf.pfn_vbh)((BOOL)wParam, (DWORD)lParam);
        break;
      case AfxSig_vwl:
        (this->*mmf.pfn_vwl)((UINT)wParam, lParam);
        break;
      case AfxSig_vs:
        (this->*mmf.pfn_vs)((void*)lParam);
        lResult = TRUE;
        break;
      case AfxSig_vHDROP:
        (this->*mmf.pfn_vHDROP)((HDROP)wParam);
        break;
      case AfxSig_lwl:
        lResult = (this->*mmf.pfn_lwl)(wParam, lParam);
        break;
      default:
        ASSERT(FALSE); // a command entry filed under a window message
        return FALSE;
    }
  }
  if (pResult != NULL) *pResult = lResult;
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  HWND hWndCtrl = (HWND)lParam;
  int nCode = HIWORD(wParam);
  if (hWndCtrl == NULL) {
    // Menus and accelerators
    if (nID == 0) return FALSE;
    nCode = CN_COMMAND;
  } else {
    // Notifications while UpdateData fills the controls are not the user's doing.
    if (AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd) return TRUE;
    // The control handles its own notification first.
    LRESULT lResult = 0;
    // A notification the control handled itself does not reach the parent's command map.
    if (SendChildNotify(m_hWnd, hWndCtrl, WM_COMMAND, wParam, lParam, &lResult)) return TRUE;
    if (nID == 0) return FALSE;
  }
  // Without a control, nCode is CN_COMMAND.
  return OnCmdMsg(nID, nCode, NULL, NULL);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  (void)wParam;
  NMHDR* pNMHDR = (NMHDR*)lParam;
  HWND hWndCtrl = pNMHDR->hwndFrom;
  UINT nID = (UINT)pNMHDR->idFrom;
  int nCode = pNMHDR->code;
  // Notifications during UpdateData count as handled and are dropped.
  if (AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd) return TRUE;
  if (SendChildNotify(m_hWnd, hWndCtrl, WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
  AFX_NOTIFY notify;
  notify.pResult = pResult;
  notify.pNMHDR = pNMHDR;
  // The notify code goes in the low word and WM_NOTIFY in the high word, so one command map holds
  // both commands and notifications.
  return OnCmdMsg(nID, MAKELONG(nCode, WM_NOTIFY), &notify, NULL);
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
      // The reflected number is the parent's message plus WM_REFLECT_BASE, looked up in the
      // control's own map; the CWnd:: qualification skips derived overrides.
      return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND: {
      int nCode = HIWORD(wParam);
      // Reflected commands go through the command map with ID 0 and the code combined with the
      // reflected WM_COMMAND.
      if (CWnd::OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), NULL, NULL)) {
        if (pResult != NULL) *pResult = 1;
        return TRUE;
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      NMHDR* pNMHDR = (NMHDR*)lParam;
      LRESULT lDummy = 0;
      AFX_NOTIFY notify;
      // A local result, so a handler can write its result even when the caller passed NULL.
      notify.pResult = pResult != NULL ? pResult : &lDummy;
      notify.pNMHDR = pNMHDR;
      return CWnd::OnCmdMsg(0, MAKELONG(pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, NULL);
    }
  }
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    AFX_CTLCOLOR ctl;
    ctl.hWnd = m_hWnd;
    ctl.hDC = (HDC)wParam;
    ctl.nCtlType = message - WM_CTLCOLORMSGBOX;
    // ctl lives on the stack and is valid only during this call.
    return CWnd::OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, (LPARAM)&ctl, pResult);
  }
  return FALSE;
}

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
  // Meant for a parent's handler: offers the message being handled to the child's permanent
  // object.
  return SendChildNotify(msg.hwnd, hWndChild, msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::PreTranslateMessage(MSG* pMsg) {
  (void)pMsg;
  return FALSE;
}

BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  // From the message's window up through its parents; hWndStop itself is still offered before the
  // walk stops, and with hWndStop NULL it goes to the top.
  for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd)) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg)) return TRUE;
    if (hWnd == hWndStop) break;
  }
  return FALSE;
}

void CWnd::DoDataExchange(CDataExchange* pDX) { (void)pDX; }

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  ASSERT(::IsWindow(m_hWnd));
  CDataExchange dx(this, bSaveAndValidate);
  AFX_THREAD_STATE* pState = AfxGetThreadState();
  HWND hWndOldLockout = pState->m_hLockoutNotifyWindow;
  // While set, OnCommand and OnNotify drop the notifications that filling the controls causes; the
  // old value is restored after, so nested calls work.
  pState->m_hLockoutNotifyWindow = m_hWnd;
  BOOL bOK = FALSE;
  try {
    DoDataExchange(&dx);
    bOK = TRUE;
  } catch (CUserException* e) {
    // The user has been told; the focus is on the bad control.
    e->Delete();
  } catch (CException* e) {
    // Other exceptions are reported only while saving; loading fails silently.
    if (bSaveAndValidate) e->ReportError(MB_ICONSTOP, AFX_IDP_INTERNAL_FAILURE);
    e->Delete();
  }
  pState->m_hLockoutNotifyWindow = hWndOldLockout;
  return bOK;
}

// ---------------------------------------------------------------------------
// Modal loop
// ---------------------------------------------------------------------------

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

void CWnd::EndModalLoop(int nResult) {
  m_nModalResult = nResult;
  // Only a running loop is woken: the posted WM_NULL makes GetMessage return, so the loop sees the
  // cleared flag.
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    PostMessage(WM_NULL); // wakes the loop
  }
}

int CWnd::RunModalLoop(DWORD dwFlags) {
  ASSERT(::IsWindow(m_hWnd));
  ASSERT(!(m_nFlags & WF_MODALLOOP));
  BOOL bIdle = TRUE;
  LONG lIdleCount = 0;
  // Shown when the queue first runs empty, only if asked for and the window is not yet visible.
  BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
  HWND hWndSelf = m_hWnd;
  m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
  MSG msg;
  for (;;) {
    if (!ContinueModal()) break;
    while (bIdle && !::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
      if (bShowIdle) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        bShowIdle = FALSE;
      }
      // Each idle pass sends WM_KICKIDLE with the idle count 0, 1, 2 and so on; a zero reply ends
      // idle processing until the next message.
      if (!(dwFlags & MLF_NOKICKIDLE) && !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++)) bIdle = FALSE;
      // With MLF_NOKICKIDLE there is a single idle pass, which only shows the window.
      if (dwFlags & MLF_NOKICKIDLE) bIdle = FALSE;
    }
    do {
      if (!AfxPumpMessage()) {
        AfxPostQuitMessage(0); // keep WM_QUIT for the outer loop
        m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
        return -1;
      }
      if (!::IsWindow(hWndSelf)) return m_nModalResult; // destroyed meanwhile
      // The window is shown once the queue runs empty, even if idle processing was already over.
      if (bShowIdle && !::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        bShowIdle = FALSE;
      }
      if (!ContinueModal()) goto ExitModal;
      // After every message idle processing starts again with count 0.
      bIdle = TRUE;
      lIdleCount = 0;
    } while (::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE));
  }
ExitModal:
  m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
  return m_nModalResult;
}

// ---------------------------------------------------------------------------
// Default handlers: the window's own procedure
// ---------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
// Like every default handler here, this forwards the current message unchanged through Default, so
// the arguments of the call are ignored.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
UINT CWnd::OnNcHitTest(CPoint) { return (UINT)Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
// The original procedure's result is used as the brush.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return (HBRUSH)Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
BOOL CWnd::OnQueryEndSession() { return (BOOL)Default(); }
