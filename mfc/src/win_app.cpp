// CWinApp and the start and end of an MFC program.
#include "afxpriv.h"

#include <exception>
#include <stdlib.h>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_pszAppName(NULL),
      m_pszExeName(NULL),
      m_pszHelpFilePath(NULL),
      m_pszProfileName(NULL),
      m_pszRegistryKey(NULL),
      m_hInstance(NULL),
      m_hPrevInstance(NULL),
      m_lpCmdLine(NULL),
      m_nCmdShow(SW_SHOWNORMAL),
      m_nWaitCursorCount(0),
      m_hcurWaitCursorRestore(NULL) {
  // A name passed here wins, because SetCurrentHandles fills the name only while m_pszAppName is
  // still NULL. m_pszAppName points into m_strAppName, so the two are set together.
  if (lpszAppName != NULL) {
    m_strAppName = lpszAppName;
    m_pszAppName = m_strAppName;
  }
  AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
  ASSERT(pModuleState->m_pCurrentWinApp == NULL); // one CWinApp object only
  // The module state records this object as the current application. AfxWinInit later reads it
  // back through AfxGetApp.
  pModuleState->m_pCurrentWinApp = this;
  // The application object is the thread object of the thread that constructs it.
  m_hThread = ::GetCurrentThread();
  m_nThreadID = ::GetCurrentThreadId();
  // Kept FALSE so that the auto-delete flag of the thread never deletes the application object.
  m_bAutoDelete = FALSE;
}

CWinApp::~CWinApp() {
  AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
  // The registration is cleared only when it still names this object, so destroying another
  // CWinApp leaves the registered one in place. The name pointer goes with it because it may point
  // into this object's strings.
  if (pModuleState->m_pCurrentWinApp == this) {
    pModuleState->m_pCurrentWinApp = NULL;
    pModuleState->m_lpszCurrentAppName = NULL;
  }
  m_hThread = NULL; // a pseudo handle, not closed
}

// Runs from AfxWinInit after m_hInstance is set. The resource handle is taken only if none was set
// before, so a resource module chosen earlier is kept.
void CWinApp::SetCurrentHandles() {
  AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
  pModuleState->m_hCurrentInstanceHandle = m_hInstance;
  if (pModuleState->m_hCurrentResourceHandle == NULL) pModuleState->m_hCurrentResourceHandle = m_hInstance;

  char szPath[MAX_PATH];
  DWORD n = ::GetModuleFileNameA(m_hInstance, szPath, MAX_PATH);
  // GetModuleFileNameA returns MAX_PATH when the path is cut off, and it may leave no terminator.
  // In that case the NUL goes at index 259. A failure gives n = 0 and an empty name.
  szPath[n < MAX_PATH ? n : MAX_PATH - 1] = '\0';
  const char* pszName = strrchr(szPath, '\\');
  pszName = pszName != NULL ? pszName + 1 : szPath;
  CString strExe(pszName);
  // Only the last extension is stripped, and only when the dot is not the first character. For
  // example, my.tool.exe gives my.tool, while .hidden stays .hidden.
  int nDot = strExe.ReverseFind('.');
  if (nDot > 0) strExe = strExe.Left(nDot);
  if (m_pszExeName == NULL) {
    m_strExeName = strExe;
    m_pszExeName = m_strExeName;
  }
  // The name is chosen in this order: the constructor's name, then the AFX_IDS_APP_TITLE string,
  // then the base name of the executable.
  if (m_pszAppName == NULL) {
    // The application's title string if it has one, else the executable's name.
    CString strTitle;
    // The module search comes first, so LoadString is tried only when some module holds the
    // string.
    if (AfxFindStringResourceHandle(AFX_IDS_APP_TITLE) != NULL && strTitle.LoadString(AFX_IDS_APP_TITLE))
      m_strAppName = strTitle;
    else
      m_strAppName = m_pszExeName;
    m_pszAppName = m_strAppName;
  }
  pModuleState->m_lpszCurrentAppName = m_pszAppName;
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }

// Returns the wParam of m_msgCur. For a WM_QUIT this is the code passed to PostQuitMessage, and
// AfxWinMain returns it when InitInstance fails.
int CWinApp::ExitInstance() { return (int)m_msgCur.wParam; }

int CWinApp::Run() {
  // Without a main window nothing would ever end the loop.
  if (m_pMainWnd == NULL) AfxPostQuitMessage(0);
  return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount) { return CWinThread::OnIdle(lCount); }

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
  (void)nIDPrompt;
  // Owner: the last active popup of the main window (or of the thread's active window).
  HWND hOwner = NULL;
  CWnd* pMainWnd = AfxGetMainWnd();
  if (pMainWnd != NULL && ::IsWindow(pMainWnd->m_hWnd))
    hOwner = pMainWnd->m_hWnd;
  else
    hOwner = ::GetActiveWindow();
  // Climbs to the top-level window and then takes its last active popup, so an open dialog owns
  // the box rather than hiding it. When no window is found, the box has no owner.
  if (hOwner != NULL) {
    HWND hTop = ::GetAncestor(hOwner, GA_ROOT);
    if (hTop != NULL) hOwner = hTop;
    hOwner = ::GetLastActivePopup(hOwner);
  }
  // Message boxes without an icon get MFC's default one.
  if ((nType & MB_ICONMASK) == 0) {
    // Only a type without an icon gets one. For example, MB_YESNO becomes MB_YESNO |
    // MB_ICONQUESTION, MB_OKCANCEL gets MB_ICONEXCLAMATION, and the abort/retry types stay without
    // an icon.
    switch (nType & MB_TYPEMASK) {
      case MB_OK:
      case MB_OKCANCEL:
        nType |= MB_ICONEXCLAMATION;
        break;
      case MB_YESNO:
      case MB_YESNOCANCEL:
        nType |= MB_ICONQUESTION;
        break;
      case MB_ABORTRETRYIGNORE:
      case MB_RETRYCANCEL:
        break;
    }
  }
  LPCTSTR lpszCaption = m_pszAppName != NULL ? m_pszAppName : "";
  // Keep a wait cursor from showing over the box.
  int nWait = m_nWaitCursorCount;
  if (nWait > 0) ::SetCursor(::LoadCursorA(NULL, IDC_ARROW));
  int nResult = ::MessageBoxA(hOwner, lpszPrompt, lpszCaption, nType);
  // The wait count was not changed, so DoWaitCursor(0) brings the wait cursor back once the box
  // closes.
  if (nWait > 0) DoWaitCursor(0);
  return nResult;
}

// nCode 1 begins a wait, -1 ends one and 0 reapplies it. BeginWaitCursor, EndWaitCursor and
// RestoreWaitCursor map onto these. For example, Begin, Begin, End leaves count 1 and the wait
// cursor; the second End reaches 0 and restores the cursor saved at the first Begin.
void CWinApp::DoWaitCursor(int nCode) {
  ASSERT(nCode == 0 || nCode == 1 || nCode == -1);
  m_nWaitCursorCount += nCode;
  if (m_nWaitCursorCount > 0) {
    HCURSOR hcurPrev = ::SetCursor(::LoadCursorA(NULL, IDC_WAIT));
    // Only the outermost Begin saves the cursor to restore, so nested Begins cannot overwrite it
    // with the wait cursor.
    if (nCode > 0 && m_nWaitCursorCount == 1) m_hcurWaitCursorRestore = hcurPrev;
  } else {
    m_nWaitCursorCount = 0; // unbalanced EndWaitCursor does not go negative
    ::SetCursor(m_hcurWaitCursorRestore != NULL ? m_hcurWaitCursorRestore : ::LoadCursorA(NULL, IDC_ARROW));
  }
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
  // AfxFindResourceHandle picks the module that holds the icon group, so icons in a separate
  // resource module are found as well.
  return ::LoadIconA(AfxFindResourceHandle(lpszResourceName, (LPCSTR)RT_GROUP_ICON), lpszResourceName);
}
HICON CWinApp::LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCE(nIDResource)); }
HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIconA(NULL, lpszIconName); }
HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const {
  return ::LoadCursorA(AfxFindResourceHandle(lpszResourceName, (LPCSTR)RT_GROUP_CURSOR), lpszResourceName);
}
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCE(nIDResource)); }
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursorA(NULL, lpszCursorName); }

// Starts at __argv[1], which skips the program path. Arguments starting with / or - become
// switches without that prefix. The first other argument is the file, and later ones are ignored.
// For example, app -nologo a.txt b.txt gives the switch nologo and the file a.txt.
void CWinApp::ParseCommandLine() {
  m_strCmdFile.Empty();
  m_astrSwitches.RemoveAll();
  for (int i = 1; i < __argc; ++i) {
    const char* pszArg = __argv[i];
    if (pszArg == NULL) continue;
    if (pszArg[0] == '/' || pszArg[0] == '-')
      m_astrSwitches.Add(CString(pszArg + 1));
    else if (m_strCmdFile.IsEmpty())
      m_strCmdFile = pszArg;
  }
}

// ---------------------------------------------------------------------------
// Start and end
// ---------------------------------------------------------------------------

BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
  AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
  if (hInstance == NULL) hInstance = ::GetModuleHandleA(NULL);
  pModuleState->m_hCurrentInstanceHandle = hInstance;
  if (pModuleState->m_hCurrentResourceHandle == NULL) pModuleState->m_hCurrentResourceHandle = hInstance;

  // The main thread's message queue exists from the start, as the threads'
  // queues do (win_thread.cpp): a worker may post to it before the first
  // window or message loop.
  MSG msg;
  ::PeekMessageA(&msg, NULL, WM_USER, WM_USER, PM_NOREMOVE);

  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) {
    pApp->m_hInstance = hInstance;
    pApp->m_hPrevInstance = hPrevInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    pApp->m_nThreadID = ::GetCurrentThreadId();
    pApp->SetCurrentHandles();
    // Makes the application the current thread object, which AfxWinMain then reads back through
    // AfxGetThread.
    AfxGetThreadState()->m_pCurrentThread = pApp;
  }
  return TRUE;
}

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
  int nReturnCode = -1;
  CWinThread* pThread = AfxGetThread();
  CWinApp* pApp = AfxGetApp();
  if (!AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow)) {
    AfxWinTerm();
    return nReturnCode;
  }
  // Read again because AfxWinInit has just installed the application as this thread's object.
  pThread = AfxGetThread();
  if (pThread == NULL) {
    ::MessageBoxA(NULL, "Das Programm hat kein Anwendungsobjekt.", "", MB_ICONSTOP);
    return nReturnCode;
  }
  try {
    // InitApplication runs only when an application object exists. If it returns FALSE, the
    // program ends with -1.
    if (pApp != NULL && !pApp->InitApplication()) {
      AfxWinTerm();
      return nReturnCode;
    }
    // If InitInstance fails, any main window it made is destroyed and ExitInstance supplies the
    // code. Otherwise the return value of Run becomes the exit code.
    if (!pThread->InitInstance()) {
      if (pThread->m_pMainWnd != NULL) pThread->m_pMainWnd->DestroyWindow();
      nReturnCode = pThread->ExitInstance();
    } else {
      nReturnCode = pThread->Run();
    }
  } catch (CException* e) {
    // An exception from start-up or the loop is reported, and an MFC exception is also deleted.
    // nReturnCode then stays -1, and AfxWinTerm still runs below.
    AfxProcessWndProcException(e, NULL);
    e->Delete();
  } catch (std::exception& e) {
    AfxReportForeignException(e.what());
  } catch (...) {
    AfxReportForeignException("unbekannte Ausnahme");
  }
  AfxWinTerm();
  return nReturnCode;
}

void AFXAPI AfxWinTerm() {
  AfxDeleteTempMaps();
  AFX_THREAD_STATE* pState = AfxGetThreadState();
  if (pState->m_hHookCbt != NULL) {
    ::UnhookWindowsHookEx(pState->m_hHookCbt);
    // Cleared after unhooking, so a second AfxWinTerm does not unhook the same handle again.
    pState->m_hHookCbt = NULL;
  }
}
