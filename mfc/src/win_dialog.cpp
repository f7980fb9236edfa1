// CDialog: modal dialogs run as modeless dialogs in our own modal loop (so that
// PreTranslateMessage and message maps see every message), and modeless dialogs.
#include "afxpriv.h"
#include "win_private.h"

#include <exception>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

// The dialog procedure: everything but WM_INITDIALOG reaches the CDialog through
// AfxWndProc, which subclasses the dialog window.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  (void)lParam;
  // Only WM_INITDIALOG is handled here. Returning FALSE for every other message leaves it to the
  // default dialog processing.
  if (message != WM_INITDIALOG) return FALSE;
  // The object is found through its permanent handle mapping, which CreateDlgIndirect sets up with
  // AfxHookWindowCreate before the first message. If no CDialog is mapped, TRUE lets the system
  // set the focus.
  CDialog* pDlg = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(hWnd));
  if (pDlg == NULL) return TRUE;
  // The window rectangle is saved before OnInitDialog so the centring step below can tell whether
  // the dialog moved itself.
  RECT rcBefore;
  ::GetWindowRect(hWnd, &rcBefore);
  BOOL bResult = TRUE;
  // No exception may unwind through the system's dialog code. Each kind is reported and swallowed
  // here, and bResult stays TRUE when OnInitDialog threw.
  try {
    bResult = pDlg->OnInitDialog();
  } catch (CException* e) {
    // The handler gets the WM_INITDIALOG message that was being processed when the exception was
    // thrown.
    MSG msg = {hWnd, message, wParam, lParam, 0, {0, 0}};
    AfxProcessWndProcException(e, &msg);
    e->Delete();
  } catch (std::exception& e) {
    AfxReportForeignException(e.what());
  } catch (...) {
    AfxReportForeignException("unbekannte Ausnahme");
  }
  // A top-level dialog that did not place itself is centred on its owner.
  if (::IsWindow(hWnd)) {
    // OnInitDialog may have destroyed the window, so the style and rectangle are read only after
    // the IsWindow check.
    DWORD dwStyle = (DWORD)::GetWindowLongA(hWnd, GWL_STYLE);
    RECT rcAfter;
    ::GetWindowRect(hWnd, &rcAfter);
    // The dialog is centred only when all four hold: it is not a child, it sets neither
    // DS_ABSALIGN nor DS_CENTER, its top-left corner is unchanged, and the handle still maps to
    // the same object.
    if (!(dwStyle & (WS_CHILD | DS_ABSALIGN | DS_CENTER)) && rcBefore.left == rcAfter.left &&
        rcBefore.top == rcAfter.top && CWnd::FromHandlePermanent(hWnd) == pDlg)
      pDlg->CenterWindow();
  }
  // This is the value OnInitDialog returned, or TRUE if it threw. FALSE tells the system that the
  // dialog set the focus itself.
  return bResult;
}

// Every constructor starts from these values. DoModal picks its template source from whichever of
// the three template members is non-NULL.
void CDialog::CommonConstruct() {
  m_lpszTemplateName = NULL;
  m_hDialogTemplate = NULL;
  m_lpDialogTemplate = NULL;
  m_lpDialogInit = NULL;
  m_pParentWnd = NULL;
  m_hWndTop = NULL;
  m_nIDHelp = 0;
}

CDialog::CDialog() { CommonConstruct(); }

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  CommonConstruct();
  m_lpszTemplateName = lpszTemplateName;
  m_pParentWnd = pParentWnd;
  // A help ID is taken only from an integer resource ID. A template given by string name leaves
  // m_nIDHelp at 0.
  if (IS_INTRESOURCE(lpszTemplateName)) m_nIDHelp = (UINT)(UINT_PTR)lpszTemplateName;
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) {
  CommonConstruct();
  m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
  m_pParentWnd = pParentWnd;
  m_nIDHelp = nIDTemplate;
}

CDialog::~CDialog() {
  // The window is destroyed only while this object is its permanent owner. A handle that was
  // detached or remapped is left alone.
  if (m_hWnd != NULL && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst) {
  ASSERT(lpDialogTemplate != NULL);
  if (hInst == NULL) hInst = AfxGetResourceHandle();
  // The result stays -1 until EndDialog stores one. DoModal returns this value.
  m_nModalResult = -1;
  qownd::ComCtl(); // the control classes, before the first dialog
  // The hook attaches this object to the window while it is being created, so AfxDlgProc finds it
  // at WM_INITDIALOG. It must be unhooked on every path.
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateDialogIndirectParamA(hInst, lpDialogTemplate, pParentWnd->GetSafeHwnd(), &AfxDlgProc, 0);
  if (!AfxUnhookWindowCreate()) {
    // Never attached: the template could not be made into a window.
    return FALSE;
  }
  // A NULL handle after a successful unhook means creation failed after the object was attached.
  // The object is detached so it holds no dead handle.
  if (hWnd == NULL) {
    // Attached but destroyed during creation (a failing control, ...).
    if (m_hWnd != NULL) Detach();
    return FALSE;
  }
  // Success needs the window to still exist and to be the one attached to this object.
  return ::IsWindow(hWnd) && m_hWnd == hWnd;
}

// AfxFindResourceHandle chooses the module that holds the template. That module is returned
// through hInst so creation uses the same module.
static LPCDLGTEMPLATE LoadTemplate(LPCTSTR lpszTemplateName, HINSTANCE& hInst) {
  hInst = AfxFindResourceHandle(lpszTemplateName, (LPCSTR)RT_DIALOG);
  HRSRC hResource = ::FindResourceA(hInst, lpszTemplateName, (LPCSTR)RT_DIALOG);
  if (hResource == NULL) return NULL;
  HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
  if (hTemplate == NULL) return NULL;
  return (LPCDLGTEMPLATE)::LockResource(hTemplate);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  ASSERT(lpszTemplateName != NULL);
  m_lpszTemplateName = lpszTemplateName;
  // A help ID already set by a constructor is kept.
  if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0) m_nIDHelp = (UINT)(UINT_PTR)lpszTemplateName;
  HINSTANCE hInst = NULL;
  LPCDLGTEMPLATE lpTemplate = LoadTemplate(lpszTemplateName, hInst);
  if (lpTemplate == NULL) return FALSE;
  // A NULL parent falls back to the main window, which also becomes the stored parent.
  if (pParentWnd == NULL) pParentWnd = AfxGetMainWnd();
  m_pParentWnd = pParentWnd;
  return CreateDlgIndirect(lpTemplate, pParentWnd, hInst);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd); }

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit) {
  m_lpDialogInit = lpDialogInit;
  if (pParentWnd == NULL) pParentWnd = AfxGetMainWnd();
  m_pParentWnd = pParentWnd;
  return CreateDlgIndirect(lpDialogTemplate, pParentWnd, NULL);
}

// The memory stays locked only across creation and is unlocked whether or not creation succeeded.
BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd) {
  ASSERT(hDialogTemplate != NULL);
  LPCDLGTEMPLATE lpTemplate = (LPCDLGTEMPLATE)::GlobalLock(hDialogTemplate);
  BOOL bResult = CreateIndirect(lpTemplate, pParentWnd, NULL);
  ::GlobalUnlock(hDialogTemplate);
  return bResult;
}

// This only records the template. DoModal uses m_lpDialogTemplate when neither a template name nor
// an HGLOBAL template is set.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit) {
  ASSERT(lpDialogTemplate != NULL);
  m_lpDialogTemplate = lpDialogTemplate;
  m_pParentWnd = pParentWnd;
  m_lpDialogInit = lpDialogInit;
  return TRUE;
}

HWND CDialog::PreModal() {
  // The owner: the parent given, else the main window or the active window,
  // always a top-level window.
  HWND hWnd = m_pParentWnd->GetSafeHwnd();
  if (hWnd == NULL) {
    CWnd* pMain = AfxGetMainWnd();
    hWnd = pMain != NULL && ::IsWindow(pMain->m_hWnd) ? pMain->m_hWnd : ::GetActiveWindow();
  }
  if (hWnd != NULL) {
    // GetLastActivePopup on the root window returns its most recently active owned popup. A modal
    // dialog opened while another is up is therefore owned by that dialog.
    HWND hTop = ::GetAncestor(hWnd, GA_ROOT);
    if (hTop != NULL) hWnd = ::GetLastActivePopup(hTop);
  }
  m_hWndTop = NULL;
  return hWnd;
}

void CDialog::PostModal() { m_hWndTop = NULL; }

INT_PTR CDialog::DoModal() {
  // The template is chosen in this order: the resource name, then the HGLOBAL handle, then the
  // pointer stored by InitModalIndirect.
  LPCDLGTEMPLATE lpDialogTemplate = m_lpDialogTemplate;
  HINSTANCE hInst = AfxGetResourceHandle();
  if (m_lpszTemplateName != NULL) {
    lpDialogTemplate = LoadTemplate(m_lpszTemplateName, hInst);
  } else if (m_hDialogTemplate != NULL) {
    lpDialogTemplate = (LPCDLGTEMPLATE)::GlobalLock(m_hDialogTemplate);
  }
  // With no template the call returns -1 before the owner is touched.
  if (lpDialogTemplate == NULL) return -1;

  HWND hWndParent = PreModal();
  BOOL bEnableParent = FALSE;
  // The owner is disabled only if it is not the desktop and was enabled. bEnableParent records
  // this so only a window this call disabled is re-enabled.
  if (hWndParent != NULL && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent)) {
    ::EnableWindow(hWndParent, FALSE);
    bEnableParent = TRUE;
  }

  m_nModalResult = -1;
  // WF_CONTINUEMODAL is set before creation so an EndDialog inside OnInitDialog goes to
  // EndModalLoop. That clears the flag, and the loop below is skipped.
  m_nFlags |= WF_CONTINUEMODAL;
  if (CreateDlgIndirect(lpDialogTemplate, CWnd::FromHandle(hWndParent), hInst)) {
    // EndDialog in OnInitDialog ends the dialog before its loop starts.
    if (m_nFlags & WF_CONTINUEMODAL) {
      DWORD dwFlags = MLF_SHOWONIDLE;
      // A dialog template with DS_NOIDLEMSG adds MLF_NOIDLEMSG to the loop flags.
      if (GetStyle() & DS_NOIDLEMSG) dwFlags |= MLF_NOIDLEMSG;
      RunModalLoop(dwFlags);
    }
    // The dialog is hidden without activating anything, so the steps below can hand activation
    // back to the owner.
    if (m_hWnd != NULL)
      ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  // With both flags cleared, a later EndDialog on this object takes the modeless path.
  m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);

  // The owner is re-enabled before activation moves to it, because a disabled window cannot be
  // activated.
  if (bEnableParent) ::EnableWindow(hWndParent, TRUE);
  if (hWndParent != NULL && m_hWnd != NULL && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndParent);

  // Destroy the window; the object stays for the caller to read its members.
  if (m_hWnd != NULL) DestroyWindow();
  PostModal();
  // The unlock condition is the same one under which the HGLOBAL template was locked above.
  if (m_lpszTemplateName == NULL && m_hDialogTemplate != NULL) ::GlobalUnlock(m_hDialogTemplate);
  return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
  ASSERT(::IsWindow(m_hWnd));
  // While a modal loop runs or is about to start, the result goes to EndModalLoop. Otherwise the
  // window is hidden with ::EndDialog.
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
    EndModalLoop(nResult);
  else
    ::EndDialog(m_hWnd, nResult); // modeless: hidden, not destroyed
}

BOOL CDialog::OnInitDialog() {
  // Fills the controls from the members; a failure is not fatal here.
  UpdateData(FALSE);
  return TRUE; // the system sets the focus to the first control
}

void CDialog::OnSetFont(CFont* pFont) { (void)pFont; }

void CDialog::OnOK() {
  // When validation fails, the dialog stays open and EndDialog is not called.
  if (!UpdateData(TRUE)) return; // the focus is on the bad control
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateInput(LPMSG lpMsg) {
  ASSERT(::IsWindow(m_hWnd));
  // Only keyboard and mouse messages go to IsDialogMessageA, which handles navigation keys such as
  // Tab, the arrows, Enter and Escape.
  if ((lpMsg->message < WM_KEYFIRST || lpMsg->message > WM_KEYLAST) &&
      (lpMsg->message < WM_MOUSEFIRST || lpMsg->message > WM_MOUSELAST))
    return FALSE;
  return ::IsDialogMessageA(m_hWnd, lpMsg);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (m_hWnd == NULL || !::IsWindow(m_hWnd)) return FALSE;
  // Only messages of this dialog and its controls.
  if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
  return PreTranslateInput(pMsg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// WM_NEXTDLGCTL with lParam 0 treats wParam as a direction: 0 is next, 1 is previous. GotoDlgCtrl
// passes lParam 1, which makes wParam the control's handle.
void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl != NULL && pWndCtrl->m_hWnd != NULL) ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->m_hWnd, 1L);
}
void CDialog::SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }
// DM_GETDEFID puts DC_HASDEFID in the high word and the default button's ID in the low word.
DWORD CDialog::GetDefID() const { return (DWORD)::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0); }
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
