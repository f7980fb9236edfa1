// Threads started by AfxBeginThread (user-interface threads with their own
// message maps, and worker functions) and the application's wait cursor.
#include "afxwin.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

const UINT WM_JOB = WM_APP + 20;
const UINT WM_USER_FAIL = WM_APP + 21;
// Registered once; OnJob handles both this message and WM_JOB.
UINT g_nRegisteredJob = ::RegisterWindowMessageA("QoMfcWndTests.Job");

// These are shared between the test thread and the user-interface thread, so they are atomics.
std::atomic<int> g_nJobSum{0};
std::atomic<int> g_nDestroyed{0};
std::atomic<DWORD> g_dwHandlerThread{0};
// Auto-reset event: each wait consumes one SetEvent, so every job must signal it again.
HANDLE g_hJobDone = ::CreateEventA(NULL, FALSE, FALSE, NULL);

class CJobThread : public CWinThread
{
    DECLARE_DYNCREATE(CJobThread)
public:
    CJobThread() {}
    // Counts destructions, so the test can see whether the thread object deleted itself.
    virtual ~CJobThread() { g_nDestroyed++; }
    virtual BOOL InitInstance() { return TRUE; }
    // Adding 100 makes the exit code distinguishable: WM_QUIT with wParam 5 ends the thread with
    // 105.
    virtual int ExitInstance() { return CWinThread::ExitInstance() + 100; }

protected:
    afx_msg void OnJob(WPARAM wParam, LPARAM lParam)
    {
        g_dwHandlerThread = ::GetCurrentThreadId();
        // 6*7 gives 42; the later 9*1 makes 51.
        g_nJobSum += (int)(wParam * lParam);
        ::SetEvent(g_hJobDone);
    }
    // The test expects the thread to keep running and to handle the next message.
    afx_msg void OnUserFail(WPARAM, LPARAM) { AfxThrowUserException(); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CJobThread, CWinThread)

BEGIN_MESSAGE_MAP(CJobThread, CWinThread)
    ON_THREAD_MESSAGE(WM_JOB, OnJob)
    ON_REGISTERED_THREAD_MESSAGE(g_nRegisteredJob, OnJob)
    ON_THREAD_MESSAGE(WM_USER_FAIL, OnUserFail)
END_MESSAGE_MAP()

HANDLE DuplicateThreadHandle(CWinThread* pThread)
{
    // The duplicate stays valid after an auto-deleting thread object closes its own handle; the
    // caller must close it.
    HANDLE h = NULL;
    ::DuplicateHandle(::GetCurrentProcess(), pThread->m_hThread, ::GetCurrentProcess(), &h, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    return h;
}

TEST(ThreadTest, UserInterfaceThreadHandlesThreadMessagesThroughItsMapAndDeletesItselfUnlessTold)
{
    g_nJobSum = 0;
    int nDestroyedBefore = g_nDestroyed;
    // Starting the thread suspended lets the test post a message before any code of the thread
    // runs.
    CWinThread* pThread = AfxBeginThread(RUNTIME_CLASS(CJobThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, pThread);
    HANDLE hThread = DuplicateThreadHandle(pThread);
    DWORD nThreadID = pThread->m_nThreadID;

    // The queue exists already: messages posted before the start are kept.
    ASSERT_TRUE(pThread->PostThreadMessage(WM_JOB, 6, 7));
    // The event must stay unsignaled for 150 ms while the thread is suspended.
    EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(g_hJobDone, 150)) << "a suspended thread ran";
    EXPECT_EQ(0, g_nJobSum);
    pThread->ResumeThread();
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(g_hJobDone, 5000));
    EXPECT_EQ(42, g_nJobSum);
    EXPECT_EQ(nThreadID, g_dwHandlerThread);

    // An exception in a handler does not end the thread.
    ASSERT_TRUE(::PostThreadMessageA(nThreadID, WM_USER_FAIL, 0, 0));
    ASSERT_TRUE(::PostThreadMessageA(nThreadID, g_nRegisteredJob, 9, 1));
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(g_hJobDone, 5000));
    EXPECT_EQ(51, g_nJobSum);

    ASSERT_TRUE(::PostThreadMessageA(nThreadID, WM_QUIT, 5, 0));
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(hThread, 5000));
    DWORD dwExit = 0;
    ::GetExitCodeThread(hThread, &dwExit);
    EXPECT_EQ(105u, dwExit); // ExitInstance's result
    EXPECT_EQ(nDestroyedBefore + 1, g_nDestroyed.load());
    ::CloseHandle(hThread);

    // A thread object that is not auto-deleted survives its thread.
    nDestroyedBefore = g_nDestroyed;
    pThread = AfxBeginThread(RUNTIME_CLASS(CJobThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, pThread);
    // This must be set before ResumeThread, because the thread could otherwise finish and delete
    // the object first.
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    pThread->PostThreadMessage(WM_QUIT, 1, 0);
    // The object's own handle can be used here because the object outlives its thread.
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(pThread->m_hThread, 5000));
    EXPECT_EQ(nDestroyedBefore, g_nDestroyed.load());
    // Only this explicit delete runs the destructor.
    delete pThread;
    EXPECT_EQ(nDestroyedBefore + 1, g_nDestroyed.load());
}

struct WorkerParam {
    int nInput;
    int nOutput;
    CWinThread* pSelf;
};

UINT AFX_CDECL Worker(LPVOID pParam)
{
    WorkerParam* p = (WorkerParam*)pParam;
    // Input 21 gives 42, which is independent of the exit code, also 42.
    p->nOutput = p->nInput * 2;
    // AfxGetThread on the worker thread returns the object that AfxBeginThread returned.
    p->pSelf = AfxGetThread();
    return 42;
}

TEST(ThreadTest, WorkerFunctionRunsWithItsParameterAndReturnsTheExitCode)
{
    // The parameter lives on the stack, so it is read only after the thread has ended.
    WorkerParam param = {21, 0, NULL};
    CWinThread* pThread = AfxBeginThread(Worker, &param, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, pThread);
    HANDLE hThread = DuplicateThreadHandle(pThread);
    pThread->ResumeThread();
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(hThread, 5000));
    DWORD dwExit = 0;
    ::GetExitCodeThread(hThread, &dwExit);
    EXPECT_EQ(42u, dwExit);
    EXPECT_EQ(42, param.nOutput);
    EXPECT_EQ(pThread, param.pSelf); // the thread knew its own object
    ::CloseHandle(hThread);
}

TEST(ApplicationTest, WaitCursorIsCounted)
{
    CWinApp* pApp = AfxGetApp();
    HCURSOR hWait = ::LoadCursorA(NULL, IDC_WAIT);
    pApp->BeginWaitCursor();
    // Two calls leave the count at 2.
    pApp->BeginWaitCursor();
    EXPECT_EQ(hWait, ::GetCursor());
    pApp->EndWaitCursor();
    EXPECT_EQ(hWait, ::GetCursor()) << "one EndWaitCursor of two must keep the wait cursor";
    pApp->EndWaitCursor();
    EXPECT_NE(hWait, ::GetCursor());
    // One more EndWaitCursor than BeginWaitCursor leaves the count at 0 rather than negative.
    pApp->EndWaitCursor(); // unbalanced: stays at zero
    EXPECT_EQ(0, pApp->m_nWaitCursorCount);
}

} // namespace
