// CMainDlg as a desktop window: it grows with its frame (the pages' lists
// take the room, the fields and buttons keep their places), remembers its
// size, the folder files were picked from and the projects opened, and takes
// files dropped from the shell onto its input and output sides.
#include "CMainDlg.h"

#include <CInputFilterConfig.h>
#include <COutputFilterConfig.h>

#include "QoConvertApp.h"

#include <shellapi.h>

namespace {
// The page's largest list or text box: its preview, or the list of its
// columns.
HWND LargestList(CWnd* page)
{
    HWND largest = NULL;
    long area = 0;
    for (HWND child = ::GetWindow(page->m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = "";
        ::GetClassNameA(child, name, sizeof name);
        // The window itself may not be shown yet: the list's own style counts.
        const LONG style = ::GetWindowLongA(child, GWL_STYLE);
        const bool list =
            lstrcmpiA(name, "SysListView32") == 0 || (lstrcmpiA(name, "Edit") == 0 && (style & ES_MULTILINE));
        if (!list || !(style & WS_VISIBLE))
            continue;
        RECT rect;
        ::GetWindowRect(child, &rect);
        const long size = long(rect.right - rect.left) * long(rect.bottom - rect.top);
        if (size > area) {
            area = size;
            largest = child;
        }
    }
    return largest;
}

CRect RectIn(HWND parent, HWND child)
{
    CRect rect;
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// A page grows with its side (`share` of the extra width, all of the extra
// height); in it the list grows, what lies below it moves down, what lies
// to its right moves along.
void FollowPage(CWindowLayout& layout, CWnd* page, double moveX, double share)
{
    layout.Follow(page->m_hWnd, moveX, 0, share, 1);
    HWND list = LargestList(page);
    if (list == NULL)
        return;
    const CRect listRect = RectIn(page->m_hWnd, list);
    for (HWND child = ::GetWindow(page->m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child == list) {
            layout.Follow(child, 0, 0, share, 1);
            continue;
        }
        const CRect rect = RectIn(page->m_hWnd, child);
        const double below = rect.top >= listRect.bottom ? 1 : 0;
        const double right = rect.left >= listRect.right ? share : 0;
        if (below != 0 || right != 0)
            layout.Follow(child, right, below, 0, 0);
    }
}
} // namespace

void CMainDlg::CaptureLayout()
{
    // Each side takes half of the extra width and all of the extra height.
    m_layout.Capture(this);
    const CRect outputGroup = RectIn(m_hWnd, GetDlgItem(IDC_OUTPUT_GROUP)->m_hWnd);
    const CRect inputGroup = RectIn(m_hWnd, GetDlgItem(IDC_INPUT_GROUP)->m_hWnd);
    for (CWnd* child = GetWindow(GW_CHILD); child != NULL; child = child->GetWindow(GW_HWNDNEXT)) {
        if (child == m_inputPage.get() || child == m_outputPage.get())
            continue;
        const CRect rect = RectIn(m_hWnd, child->m_hWnd);
        switch (child->GetDlgCtrlID()) {
        case IDC_INPUT_GROUP:
            m_layout.Follow(child->m_hWnd, 0, 0, 0.5, 1);
            break;
        case IDC_OUTPUT_GROUP:
            m_layout.Follow(child->m_hWnd, 0.5, 0, 0.5, 1);
            break;
        case IDC_STATUS:
            m_layout.Follow(child->m_hWnd, 0, 1, 1, 0);
            break;
        case IDC_PROGRESS:
        case IDC_CONVERT:
        case IDC_ABORT:
        case IDCANCEL:
            m_layout.Follow(child->m_hWnd, 1, 1, 0, 0);
            break;
        default:
            // The output side's fields move with their group; the input
            // side's and the project's row stay.
            if (rect.left >= outputGroup.left && rect.top >= outputGroup.top && rect.top < inputGroup.bottom)
                m_layout.Follow(child->m_hWnd, 0.5, 0, 0, 0);
            break;
        }
    }
    if (m_inputPage && ::IsWindow(m_inputPage->m_hWnd))
        FollowPage(m_layout, m_inputPage.get(), 0, 0.5);
    if (m_outputPage && ::IsWindow(m_outputPage->m_hWnd))
        FollowPage(m_layout, m_outputPage.get(), 0.5, 0.5);
}

void CMainDlg::FitToUserSize()
{
    CaptureLayout();
    // The size the user gave the window, never smaller than its layout
    // needs nor larger than the screen.
    int width = 0, height = 0;
    if (!m_memory.WindowSize(width, height))
        return;
    const CSize smallest = m_layout.SmallestWindow();
    width = std::max<int>(width, smallest.cx);
    height = std::max<int>(height, smallest.cy);
    // A size remembered on a larger screen is cut to this one's work area.
    RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    width = std::min<int>(width, std::max<int>(smallest.cx, work.right - work.left));
    height = std::min<int>(height, std::max<int>(smallest.cy, work.bottom - work.top));
    if (width == smallest.cx && height == smallest.cy)
        return;
    SetWindowPos(NULL, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
}

void CMainDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED)
        m_layout.Apply(cx, cy);
}

void CMainDlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CDialog::OnGetMinMaxInfo(info);
    if (m_layout.IsCaptured()) {
        info->ptMinTrackSize.x = m_layout.SmallestWindow().cx;
        info->ptMinTrackSize.y = m_layout.SmallestWindow().cy;
    }
}

void CMainDlg::RememberWindowSize()
{
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (!::GetWindowPlacement(m_hWnd, &placement))
        return;
    // The size to come back to: the one the window has when it is neither
    // maximised nor minimised.
    const RECT& normal = placement.rcNormalPosition;
    m_memory.SetWindowSize(normal.right - normal.left, normal.bottom - normal.top);
}

void CMainDlg::OnDropFiles(HDROP drop)
{
    char path[MAX_PATH] = "";
    const UINT length = ::DragQueryFileA(drop, 0, path, sizeof path);
    POINT at = {0, 0};
    ::DragQueryPoint(drop, &at);
    ::DragFinish(drop);
    if (length == 0 || length >= sizeof path || m_hCancel != NULL)
        return; // nothing usable, or a run that the fields must not change under
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        OpenProjectFolder(CQoString(path));
        return;
    }
    // The side the file was dropped on: the output group and what lies to
    // its right are the output's.
    const CRect outputGroup = RectIn(m_hWnd, GetDlgItem(IDC_OUTPUT_GROUP)->m_hWnd);
    const bool output = at.x >= outputGroup.left;
    CJobSide& side = output ? static_cast<CJobSide&>(m_job.Output()) : m_job.Input();
    if (side.GetKind().files == nullptr) {
        Status(output ? "Die Ausgabe ist eine ODBC-Datenquelle: eine Datei kann hier nicht abgelegt werden."
                      : "Die Eingabe ist eine ODBC-Datenquelle: eine Datei kann hier nicht abgelegt werden.");
        return;
    }
    m_memory.SetLastFileIn(CQoString(path));
    if (output) {
        SetDlgItemText(IDC_OUTPUT_FILE, path);
        UpdateData(TRUE);
        return;
    }
    // As if the user had typed it: the input follows, and a text file
    // comes with what its first lines tell.
    SetDlgItemText(IDC_INPUT_FILE, path);
    OnInputPlaceChanged();
}

void CMainDlg::OpenProjectFolder(const CQoString& folder)
{
    // As "..." does: a folder without a project starts with what is shown.
    UpdateData(TRUE);
    m_job.PlaceInFolder(theApp.m_projectFolder);
    theApp.SetProjectFolder(folder);
    LoadProject();
}

void CMainDlg::OnRecentProjects()
{
    const std::vector<CQoString>& projects = m_memory.Projects();
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    UINT id = 1;
    for (const CQoString& project : projects) {
        CString name = (const char*)project;
        name.Replace("&", "&&"); // an ampersand of a folder's name is no mnemonic
        CString text = name;
        // The first nine are reached by their digit.
        if (id <= 9)
            text.Format("&%u  %s", id, (const char*)name);
        menu.AppendMenu(MF_STRING, id++, text);
    }
    if (projects.empty())
        menu.AppendMenu(MF_STRING | MF_GRAYED, 0, "(noch keine Projekte)");
    CRect button;
    GetDlgItem(IDC_PROJECT_RECENT)->GetWindowRect(&button);
    const UINT chosen = ::TrackPopupMenu(menu.m_hMenu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, button.left,
                                         button.bottom, 0, m_hWnd, NULL);
    if (chosen == 0 || chosen > projects.size())
        return;
    const CQoString folder = projects[chosen - 1]; // the list changes when it opens
    OpenProjectFolder(folder);
}
