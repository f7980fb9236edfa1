// Command routing through message maps, and the command user-interface state.
#include "afxpriv.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() {}
CCmdTarget::~CCmdTarget() {}

// The base of the message-map chain holds only the terminator entry and has a NULL base, so walks
// up the base chain stop here.
const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY _messageEntries[] = {{0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}};
  static const AFX_MSGMAP messageMap = {NULL, &_messageEntries[0]};
  return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Scans linearly up to the AfxSig_end terminator and returns the first match, or NULL when none
// matches. The ID range is inclusive, so an entry for 100 to 105 matches nID 103.
const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID) {
  for (; lpEntry->nSig != AfxSig_end; ++lpEntry) {
    if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID && nID <= lpEntry->nLastID)
      return lpEntry;
  }
  return NULL;
}

const AFX_MSGMAP_ENTRY* AfxFindWindowMessage(const AFX_MSGMAP* pMap, UINT nMsg) {
  // Maps are searched from the most derived class towards its bases, so a derived handler hides a
  // base handler for the same message.
  for (; pMap != NULL; pMap = pMap->pfnGetBaseMap != NULL ? pMap->pfnGetBaseMap() : NULL) {
    if (nMsg >= 0xC000 && nMsg <= 0xFFFF) {
      // Registered messages: the entry holds the address of the variable with the number.
      for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->nSig != AfxSig_end; ++p) {
        if (p->nMessage == 0xC000 && *(const UINT*)p->nSig == nMsg) return p;
      }
      continue;
    }
    // Ordinary window messages are looked up with code 0 and ID 0, so only entries whose ID range
    // includes 0 match.
    if (const AFX_MSGMAP_ENTRY* p = AfxFindMessageEntry(pMap->lpEntries, nMsg, 0, 0)) return p;
  }
  return NULL;
}

// Calls the handler through the member-pointer type its signature names. It returns TRUE when the
// command counts as handled, and void handlers always count as handled.
static BOOL DispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra, UINT_PTR nSig) {
  MessageMapFunctions mmf;
  mmf.pfn = pfn;
  BOOL bResult = TRUE;
  switch (nSig) {
    case AfxSigCmd_v:
      (pTarget->*mmf.pfnCmd_v_v)();
      break;
    case AfxSigCmd_b:
      bResult = (pTarget->*mmf.pfnCmd_b_v)();
      break;
    case AfxSigCmd_RANGE:
      (pTarget->*mmf.pfnCmd_v_u)(nID);
      break;
    case AfxSigCmd_EX:
      bResult = (pTarget->*mmf.pfnCmd_b_u)(nID);
      break;
    case AfxSigCmdUI: {
      CCmdUI* pCmdUI = (CCmdUI*)pExtra;
      ASSERT(pCmdUI != NULL);
      // A CmdUI handler sets m_bContinueRouting to let later targets see the item. The flag is
      // cleared before and after the call, so each target starts fresh.
      pCmdUI->m_bContinueRouting = FALSE;
      (pTarget->*mmf.pfnCmdUI)(pCmdUI);
      bResult = !pCmdUI->m_bContinueRouting;
      pCmdUI->m_bContinueRouting = FALSE;
      break;
    }
    case AfxSigNotify_v: {
      AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
      ASSERT(pNotify != NULL);
      (pTarget->*mmf.pfnNotify_v)(pNotify->pNMHDR, pNotify->pResult);
      break;
    }
    case AfxSigNotify_b: {
      AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
      ASSERT(pNotify != NULL);
      bResult = (pTarget->*mmf.pfnNotify_b)(pNotify->pNMHDR, pNotify->pResult);
      break;
    }
    case AfxSigNotify_RANGE: {
      AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
      ASSERT(pNotify != NULL);
      (pTarget->*mmf.pfnNotify_RANGE)(nID, pNotify->pNMHDR, pNotify->pResult);
      break;
    }
    case AfxSigNotify_EX: {
      AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
      ASSERT(pNotify != NULL);
      bResult = (pTarget->*mmf.pfnNotify_EX)(nID, pNotify->pNMHDR, pNotify->pResult);
      break;
    }
    default:
      ASSERT(FALSE); // a window-message entry filed under WM_COMMAND/WM_NOTIFY
      bResult = FALSE;
      break;
  }
  (void)nCode;
  return bResult;
}

// Returns TRUE at the first matching entry and FALSE when there is none, so a caller can pass the
// command on to another target.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT nMsg = 0;
  UINT nCodeKey = (UINT)nCode;
  // Codes other than CN_UPDATE_COMMAND_UI carry the message in the high word and the notification
  // code in the low word, and a high word of 0 means WM_COMMAND. For example, BN_CLICKED (0) gives
  // WM_COMMAND with key 0, and MAKELONG(5, WM_NOTIFY) gives WM_NOTIFY with key 5.
  if ((UINT)nCode != CN_UPDATE_COMMAND_UI) {
    nMsg = HIWORD(nCode);
    nCodeKey = LOWORD(nCode);
  }
  if (nMsg == 0) nMsg = WM_COMMAND;

  for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != NULL;
       pMap = pMap->pfnGetBaseMap != NULL ? pMap->pfnGetBaseMap() : NULL) {
    const AFX_MSGMAP_ENTRY* lpEntry = AfxFindMessageEntry(pMap->lpEntries, nMsg, nCodeKey, nID);
    if (lpEntry == NULL) continue;
    // With pHandlerInfo, the call only reports which target and function would handle the command
    // and calls nothing. DoUpdate uses this to test whether a handler exists.
    if (pHandlerInfo != NULL) {
      pHandlerInfo->pTarget = this;
      pHandlerInfo->pmf = lpEntry->pfn;
      return TRUE;
    }
    return DispatchCmdMsg(this, nID, (int)nCodeKey, lpEntry->pfn, pExtra, lpEntry->nSig);
  }
  return FALSE;
}

void CCmdTarget::BeginWaitCursor() {
  // Without an application object, the wait-cursor calls do nothing.
  if (CWinApp* pApp = AfxGetApp()) pApp->DoWaitCursor(1);
}
void CCmdTarget::EndWaitCursor() {
  if (CWinApp* pApp = AfxGetApp()) pApp->DoWaitCursor(-1);
}
void CCmdTarget::RestoreWaitCursor() {
  if (CWinApp* pApp = AfxGetApp()) pApp->DoWaitCursor(0);
}

// ---------------------------------------------------------------------------
// CCmdUI
// ---------------------------------------------------------------------------

CCmdUI::CCmdUI()
    : m_nID(0),
      m_nIndex(0),
      m_pMenu(NULL),
      m_pSubMenu(NULL),
      m_pOther(NULL),
      m_nIndexMax(0),
      m_bEnableChanged(FALSE),
      m_bContinueRouting(FALSE) {}

// Acts on a menu item by its position when m_pMenu is set, and otherwise on the control m_pOther.
void CCmdUI::Enable(BOOL bOn) {
  if (m_pMenu != NULL) {
    if (m_pSubMenu != NULL) return; // popups are not enabled through their items
    m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  } else if (m_pOther != NULL) {
    // Move the focus away from a control that is about to be disabled.
    if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
      // WM_NEXTDLGCTL with wParam 0 and lParam FALSE moves the focus to the next control of the
      // parent, so the focus does not stay on a disabled window.
      HWND hParent = ::GetParent(m_pOther->m_hWnd);
      if (hParent != NULL) ::SendMessageA(hParent, WM_NEXTDLGCTL, 0, FALSE);
    }
    m_pOther->EnableWindow(bOn);
  }
  // Set even when neither a menu nor a control is attached. DoUpdate reads it to learn that a
  // handler called Enable.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
  if (m_pMenu != NULL) {
    if (m_pSubMenu != NULL) return;
    m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther != NULL) {
    // Only controls that report DLGC_BUTTON get BM_SETCHECK, so a check request on any other
    // control has no effect.
    if (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON) m_pOther->SendMessage(BM_SETCHECK, nCheck);
  }
}

// Shown as an ordinary check mark, with 1 for on and 0 for off.
void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(LPCTSTR lpszText) {
  ASSERT(lpszText != NULL);
  if (m_pMenu != NULL) {
    if (m_pSubMenu != NULL) return;
    // ModifyMenu would reset the item's state, so the grayed, disabled and checked bits are read
    // first and passed back with the new text.
    UINT nState = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | nState, m_nID, lpszText);
  } else if (m_pOther != NULL) {
    AfxSetWindowText(m_pOther->m_hWnd, lpszText);
  }
}

// Returns TRUE for ID 0 and for IDs whose low word is 0xFFFF without asking any target. Otherwise
// it returns whether an update handler took the item.
BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE; // separators and invalid ids
  m_bEnableChanged = FALSE;
  BOOL bResult = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, NULL);
  // If no update handler called Enable, the item is enabled exactly when some target has a
  // CN_COMMAND handler for its ID. That handler is found by a probe that does not call it.
  if (bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info = {NULL, NULL};
    BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
    Enable(bHandler);
  }
  return bResult;
}
