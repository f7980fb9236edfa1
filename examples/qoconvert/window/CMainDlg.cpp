#include "CMainDlg.h"

#include <afxdlgs.h>

#include <CColoredInputFilterListCtrl.h>
#include <CDirectoryChooser.h>
#include <CInputFilterConfig.h>
#include <COutputFilterConfigDao.h>
#include <COutputFilterConfigDbase.h>
#include <COutputFilterConfigTextFix.h>
#include <COutputFilterConfigTextVar.h>
#include <CQoOutputFilterDB.h>
#include <CQoOutputFilterDbase.h>
#include <CQoOutputFilterTextFix.h>
#include <CQoConfigFile.h>
#include <CQoException.h>
#include <CQoFile.h>
#include <CQoLog.h>

#include "CColumnsDlg.h"
#include "COdbcInputPage.h"
#include "CSummaryDlg.h"
#include "QoConvertApp.h"
#include "../conversion/QoConvertRun.h"

#include <commctrl.h>

BEGIN_MESSAGE_MAP(CMainDlg, CDialog)
    ON_BN_CLICKED(IDC_CONVERT, OnConvert)
    ON_BN_CLICKED(IDC_PROJECT_BROWSE, OnBrowseProject)
    ON_BN_CLICKED(IDC_INPUT_BROWSE, OnBrowseInput)
    ON_BN_CLICKED(IDC_OUTPUT_BROWSE, OnBrowseOutput)
    ON_EN_KILLFOCUS(IDC_INPUT_FILE, OnInputPlaceChanged)
    ON_EN_KILLFOCUS(IDC_INPUT_TABLE, OnInputPlaceChanged)
    ON_EN_KILLFOCUS(IDC_OUTPUT_FILE, OnOutputFileChanged)
    ON_CBN_SELCHANGE(IDC_INPUT_KIND, OnInputKindChanged)
    ON_CBN_SELCHANGE(IDC_OUTPUT_FORMAT, OnFormatChanged)
    ON_BN_CLICKED(IDC_COLUMNS, OnColumns)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_ABORT, OnAbort)
    ON_MESSAGE(WM_QOCONVERT_START, OnRunStart)
    ON_MESSAGE(WM_QOCONVERT_PROGRESS, OnRunProgress)
    ON_MESSAGE(WM_QOCONVERT_RESULT, OnRunResult)
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_DROPFILES()
    ON_BN_CLICKED(IDC_PROJECT_RECENT, OnRecentProjects)
END_MESSAGE_MAP()

namespace {
bool IsStatement(const CString& text)
{
    CString start = text.Left(7);
    start.MakeUpper();
    return start == "SELECT ";
}

// The window's fields and the job's sides exchange data directly.
void DDX_Kind(CDataExchange* pDX, int nIDC, CJobSide& side)
{
    int kind = side.KindIndex();
    DDX_CBIndex(pDX, nIDC, kind);
    if (pDX->m_bSaveAndValidate)
        side.SetKind(kind);
}

void DDX_Location(CDataExchange* pDX, int nIDC, CJobSide& side)
{
    CString text = (const char*)side.Location();
    DDX_Text(pDX, nIDC, text);
    if (pDX->m_bSaveAndValidate)
        side.SetLocation(CQoString((const char*)text));
}

// An ODBC source's table or statement, in one field; the other kinds take
// their table from the page.
void DDX_TableOrStatement(CDataExchange* pDX, int nIDC, CJobInput& input)
{
    CString text = (const char*)(input.sql.IsEmpty() ? input.table : input.sql);
    DDX_Text(pDX, nIDC, text);
    if (!pDX->m_bSaveAndValidate || input.Where() != CJobSide::inOdbcSource)
        return;
    const bool statement = IsStatement(text);
    (statement ? input.sql : input.table) = (const char*)text;
    (statement ? input.table : input.sql).Empty();
}

void FillKinds(CComboBox* combo, const CJobSide& side)
{
    int count = 0;
    const CJobSide::Kind* kinds = side.Kinds(count);
    for (int k = 0; k < count; ++k)
        combo->AddString(kinds[k].name);
}

// Each with a mnemonic of its own side (the pages use B, E and T).
const char* LocationLabel(const CJobSide& side, bool output)
{
    switch (side.Where()) {
    case CJobSide::inOdbcSource:
        return output ? "Verbindun&g:" : "&Verbindung:";
    case CJobSide::inDatabaseFile:
        return output ? "Datenban&k:" : "&Datenbank:";
    default:
        return output ? "Date&i:" : "&Datei:";
    }
}
} // namespace

CMainDlg::CMainDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_hCancel(NULL), m_llInputSize(-1), m_bCloseWhenDone(false), m_bRebuilding(false),
      m_preview(CColoredInputFilterListCtrl::kMaxRows)
{}

CMainDlg::~CMainDlg() = default;

BOOL CMainDlg::OnInitDialog()
{
    FillKinds((CComboBox*)GetDlgItem(IDC_INPUT_KIND), m_job.Input());
    FillKinds((CComboBox*)GetDlgItem(IDC_OUTPUT_FORMAT), m_job.Output());
    CDialog::OnInitDialog();
    GetDlgItem(IDC_PROGRESS)->SendMessage(PBM_SETRANGE32, 0, 10000);
    // A frame to size it by; files dropped from the shell are taken.
    ModifyStyle(0, WS_THICKFRAME | WS_MAXIMIZEBOX, SWP_FRAMECHANGED);
    DragAcceptFiles(TRUE);
    LoadProject();
    EnableForRun(false);
    return TRUE;
}

void CMainDlg::LoadProject()
{
    CString problem;
    if (GetFileAttributesA(theApp.m_projectFile) == INVALID_FILE_ATTRIBUTES) {
        problem = "Neues Projekt: es wird mit \"Konvertieren\" gespeichert.";
    } else {
        CQoConfigFile config;
        if (!config.Open(theApp.m_projectFile)) {
            problem = "Die Projektdatei kann nicht gelesen werden.";
        } else {
            try {
                m_job.ReadConfig(config);
            } catch (const CQoException& e) {
                problem = e.Message(); // the user picks a valid set below
            }
        }
    }
    ShowJob();
    MakeInputPage();
    MakeOutputPage();
    m_memory.OpenedProject(theApp.m_projectFolder);
    if (!problem.IsEmpty())
        Status(problem);
}

void CMainDlg::ShowJob()
{
    m_project = (const char*)theApp.m_projectFolder;
    UpdateData(FALSE);
    ShowKinds();
}

void CMainDlg::ShowKinds()
{
    const CJobInput& input = m_job.Input();
    const bool odbcIn = input.Where() == CJobSide::inOdbcSource;
    SetDlgItemText(IDC_INPUT_FILE_LABEL, LocationLabel(input, false));
    GetDlgItem(IDC_INPUT_TABLE_LABEL)->ShowWindow(odbcIn ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_INPUT_TABLE)->ShowWindow(odbcIn ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_INPUT_BROWSE)->EnableWindow(input.GetKind().files != nullptr);
    const CJobOutput& output = m_job.Output();
    SetDlgItemText(IDC_OUTPUT_FILE_LABEL, LocationLabel(output, true));
    GetDlgItem(IDC_OUTPUT_BROWSE)->EnableWindow(output.GetKind().files != nullptr);
}

void CMainDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PROJECT, m_project);
    // The kind first: another kind forgets the previous one's table.
    DDX_Kind(pDX, IDC_INPUT_KIND, m_job.Input());
    DDX_Location(pDX, IDC_INPUT_FILE, m_job.Input());
    DDX_TableOrStatement(pDX, IDC_INPUT_TABLE, m_job.Input());
    DDX_Kind(pDX, IDC_OUTPUT_FORMAT, m_job.Output());
    DDX_Location(pDX, IDC_OUTPUT_FILE, m_job.Output());
}

void CMainDlg::OnDestroy()
{
    RememberWindowSize();
    if (m_hCancel != NULL) {
        // Only after the run ended (OnCancel waits for it); the handle goes.
        CloseHandle(m_hCancel);
        m_hCancel = NULL;
    }
    // The pages are children of this window: they go before it does.
    if (m_outputPage && ::IsWindow(m_outputPage->m_hWnd))
        m_outputPage->DestroyWindow();
    if (m_inputPage && ::IsWindow(m_inputPage->m_hWnd))
        m_inputPage->DestroyWindow();
    CDialog::OnDestroy();
}

void CMainDlg::OnOK()
{
    // Enter outside the pages converts nothing by accident.
}

void CMainDlg::Status(const CString& text) { SetDlgItemText(IDC_STATUS, text); }

CString CMainDlg::NotText(const CJobInput& input, CQoInputFilter& filter)
{
    // A picture or a program read as text gives a record of garbage per line,
    // and each would be a message of its own; the text pages refuse such a
    // file when they apply it. A NUL near the start is no text in any of the
    // program's character sets but UTF-16.
    if (input.Where() != CJobSide::inFile || input.GetKind().format > 2 || input.Location().IsEmpty() ||
        filter.CharSet() == CQoFile::utf16)
        return CString();
    const CString file = (const char*)CJobSide::InFolder(theApp.m_projectFolder, input.Location());
    HANDLE handle = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return CString(); // opening says why
    unsigned char head[4096];
    DWORD got = 0;
    const BOOL read = ReadFile(handle, head, sizeof head, &got, NULL);
    CloseHandle(handle);
    const bool utf16 = got >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF));
    if (!read || utf16 || memchr(head, 0, got) == NULL)
        return CString();
    CString text;
    text.Format("Die Datei '%s' ist keine Textdatei.", (const char*)file);
    return text;
}

void CMainDlg::MakeInputPage()
{
    m_bRebuilding = true;
    if (m_inputPage && ::IsWindow(m_inputPage->m_hWnd))
        m_inputPage->DestroyWindow();
    m_inputPage.reset();
    Status("");
    const CJobInput& input = m_job.Input();
    m_input = input.NewFilter();
    CString problem = NotText(input, *m_input);
    if (!problem.IsEmpty())
        m_input = input.NewFilter();
    try {
        if (!input.Location().IsEmpty() && problem.IsEmpty())
            input.Open(*m_input, theApp.m_projectFolder);
    } catch (const CQoException& e) {
        // Said once, in the status line: a page over the filter that failed
        // would say it again in a box whenever it reads, even while the user
        // types the next name. The page shows an unread filter instead.
        problem = e.Message();
        m_input = input.NewFilter();
    }
    // The library has a page for each kind of file and file database; an
    // ODBC source's records are shown on the program's own.
    CInputFilterConfig* page = CInputFilterConfig::GetAppropriateConfig(m_input.get(), idInputPage);
    m_inputPage.reset(page != NULL ? page : new COdbcInputPage(m_input.get(), idInputPage));
    m_inputPage->Create(this);
    m_inputPage->AddModifiedListener(this);
    // The file database's page lists the tables when it opens and selects
    // the filter's table only when asked; the other pages have read their
    // filter already.
    if (input.Where() == CJobSide::inDatabaseFile)
        m_inputPage->UpdateInputFilter(0);
    m_bRebuilding = false;
    FollowInput();
    Arrange();
    if (!problem.IsEmpty())
        Status(problem);
}

void CMainDlg::FollowInput()
{
    // The output sees what a conversion of the project would read: the
    // rows of the page's own filter, copied, since the input page goes on
    // moving it.
    m_job.Input().TakeSettings(*m_input);
    m_preview.Take(m_input.get());
    // The output columns follow the input's.
    m_job.Columns().Build(m_preview);
    if (m_outputPage && ::IsWindow(m_outputPage->m_hWnd))
        m_outputPage->RefreshDisplay();
}

namespace {
// The page of a filter's kind; a table of a file database and one of an
// ODBC source share one: name, field types, lengths and indexes.
COutputFilterConfig* NewOutputPage(CQoOutputFilter& filter, int notifierId, CWnd* parent)
{
    if (dynamic_cast<CQoOutputFilterDB*>(&filter) != nullptr)
        return new COutputFilterConfigDao(notifierId, parent);
    if (dynamic_cast<CQoOutputFilterDbase*>(&filter) != nullptr)
        return new COutputFilterConfigDbase(notifierId, parent);
    if (dynamic_cast<CQoOutputFilterTextFix*>(&filter) != nullptr)
        return new COutputFilterConfigTextFix(notifierId, parent);
    return new COutputFilterConfigTextVar(notifierId, parent);
}
} // namespace

void CMainDlg::MakeOutputPage()
{
    if (m_outputPage && ::IsWindow(m_outputPage->m_hWnd))
        m_outputPage->DestroyWindow();
    m_outputPage.reset();
    m_output = m_job.Output().NewFilter();
    CJobOutput::FitColumns(*m_output, m_job.Columns().View(), true);
    m_outputPage.reset(NewOutputPage(*m_output, idOutputPage, this));
    m_outputPage->SetSourceAndFilter(&m_job.Columns().View(), m_output.get());
    m_outputPage->Create(this);
    m_outputPage->UpdateOutputFilter(0);
    m_outputPage->RefreshDisplay();
    Arrange();
}

namespace {
CRect ChildRect(CWnd* parent, CWnd* child)
{
    CRect rect;
    child->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    return rect;
}
} // namespace

void CMainDlg::Arrange()
{
    // Laid out from the smallest size; the size the user gave the window
    // follows at the end.
    if (m_layout.IsCaptured())
        RememberWindowSize();
    m_layout.Restore();
    // Each group is as wide as its page needs; the output side moves to the
    // right of the input group, and everything below the groups moves under
    // the taller page.
    CRect unit(0, 0, 4, 8);
    MapDialogRect(&unit);
    const int margin = unit.right * 2;
    CWnd* inputGroup = GetDlgItem(IDC_INPUT_GROUP);
    CWnd* outputGroup = GetDlgItem(IDC_OUTPUT_GROUP);
    CRect in = ChildRect(this, inputGroup);
    CRect out = ChildRect(this, outputGroup);
    CRect inMarker = ChildRect(this, GetDlgItem(IDC_INPUT_PAGE));
    CRect outMarker = ChildRect(this, GetDlgItem(IDC_OUTPUT_PAGE));
    CRect inPage, outPage;
    if (m_inputPage && ::IsWindow(m_inputPage->m_hWnd))
        m_inputPage->GetWindowRect(&inPage);
    if (m_outputPage && ::IsWindow(m_outputPage->m_hWnd))
        m_outputPage->GetWindowRect(&outPage);

    int inWidth = std::max(in.Width(), int(inMarker.left - in.left + inPage.Width() + margin));
    int shift = in.left + inWidth + unit.right * 2 - out.left;
    // The output side: every control that starts within its group.
    for (CWnd* child = GetWindow(GW_CHILD); child != NULL; child = child->GetWindow(GW_HWNDNEXT)) {
        if (child == m_inputPage.get() || child == m_outputPage.get())
            continue;
        CRect rect = ChildRect(this, child);
        if (rect.left >= out.left && rect.top >= out.top && rect.top < out.bottom)
            child->SetWindowPos(NULL, rect.left + shift, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    out.OffsetRect(shift, 0);
    outMarker.OffsetRect(shift, 0);
    int outWidth = std::max(out.Width(), int(outMarker.left - out.left + outPage.Width() + margin));
    int groupBottom = std::max(inMarker.top + inPage.Height(), outMarker.top + outPage.Height()) + margin;
    inputGroup->SetWindowPos(NULL, 0, 0, inWidth, groupBottom - in.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    outputGroup->SetWindowPos(NULL, 0, 0, outWidth, groupBottom - out.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_inputPage && ::IsWindow(m_inputPage->m_hWnd)) {
        m_inputPage->SetWindowPos(NULL, inMarker.left, inMarker.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_inputPage->ShowWindow(SW_SHOW);
    }
    if (m_outputPage && ::IsWindow(m_outputPage->m_hWnd)) {
        m_outputPage->SetWindowPos(NULL, outMarker.left, outMarker.top, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_outputPage->ShowWindow(SW_SHOW);
    }

    // The status line at the left, the buttons at the right, under the groups.
    const int right = out.left + outWidth;
    const int top = groupBottom + unit.bottom;
    // From the right: Beenden, Abbrechen, Konvertieren, the progress bar.
    CRect status = ChildRect(this, GetDlgItem(IDC_STATUS));
    CRect convert = ChildRect(this, GetDlgItem(IDC_CONVERT));
    CRect quit = ChildRect(this, GetDlgItem(IDCANCEL));
    CRect abort = ChildRect(this, GetDlgItem(IDC_ABORT));
    CRect bar = ChildRect(this, GetDlgItem(IDC_PROGRESS));
    const UINT place = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    int x = right - quit.Width();
    GetDlgItem(IDCANCEL)->SetWindowPos(NULL, x, top, 0, 0, place);
    x -= unit.right + abort.Width();
    GetDlgItem(IDC_ABORT)->SetWindowPos(NULL, x, top, 0, 0, place);
    x -= unit.right + convert.Width();
    GetDlgItem(IDC_CONVERT)->SetWindowPos(NULL, x, top, 0, 0, place);
    x -= 2 * unit.right + bar.Width();
    GetDlgItem(IDC_PROGRESS)->SetWindowPos(NULL, x, top + (convert.Height() - bar.Height()) / 2, 0, 0, place);
    GetDlgItem(IDC_STATUS)
        ->SetWindowPos(NULL, status.left, top + (convert.Height() - status.Height()) / 2, x - unit.right - status.left,
                       status.Height(), SWP_NOZORDER | SWP_NOACTIVATE);

    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    SetWindowPos(NULL, 0, 0, right + in.left + (window.Width() - client.Width()),
                 top + convert.Height() + unit.bottom + (window.Height() - client.Height()),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    FitToUserSize();
}

int CMainDlg::ModifiedListenerSetModified(int /*bModified*/, int nNotifierId)
{
    if (nNotifierId == idInputPage && !m_bRebuilding)
        FollowInput();
    return 1;
}

bool CMainDlg::Browse(CJobSide& side, bool open)
{
    // A table goes into an existing database file: no question of overwriting it.
    DWORD flags = OFN_HIDEREADONLY;
    if (open)
        flags |= OFN_FILEMUSTEXIST;
    else if (side.Where() == CJobSide::inFile)
        flags |= OFN_OVERWRITEPROMPT;
    CFileDialog dialog(open, NULL, (const char*)side.Location(), flags, side.GetKind().files, this);
    // A side without a file yet starts where the user picked the last one.
    const CQoString lastFolder = m_memory.LastFolder();
    if (side.Location().IsEmpty() && !lastFolder.IsEmpty())
        dialog.m_ofn.lpstrInitialDir = lastFolder;
    if (dialog.DoModal() != IDOK)
        return false;
    side.SetLocation(CQoString((const char*)dialog.GetPathName()));
    m_memory.SetLastFileIn(side.Location());
    return true;
}

void CMainDlg::OnBrowseProject()
{
    CDirectoryChooser chooser("In welchem Ordner liegt das Projekt (qoconvert.ini)?", this,
                              CString((const char*)theApp.m_projectFolder) + "\\");
    if (chooser.DoModal() != IDOK)
        return;
    // A folder without a project starts with what is shown, its files
    // named in full, as the previous project found them.
    OpenProjectFolder(CQoString((const char*)chooser.GetDirectory()));
}

void CMainDlg::OnBrowseInput()
{
    UpdateData(TRUE);
    if (!Browse(m_job.Input(), true))
        return;
    m_job.Input().GuessSettings(theApp.m_projectFolder);
    UpdateData(FALSE);
    MakeInputPage();
    FitOutputToInput();
}

void CMainDlg::OnBrowseOutput()
{
    UpdateData(TRUE);
    if (Browse(m_job.Output(), false)) {
        UpdateData(FALSE);
        // Picked by the user: the name stays whatever kind follows.
        SendDlgItemMessage(IDC_OUTPUT_FILE, EM_SETMODIFY, TRUE, 0);
    }
}

void CMainDlg::ApplyInputPage()
{
    if (m_inputPage && ::IsWindow(m_inputPage->m_hWnd)) {
        m_bRebuilding = true;
        m_inputPage->DefaultAction();
        m_bRebuilding = false;
    }
    m_job.Input().TakeSettings(*m_input);
}

void CMainDlg::ApplyOutputPage()
{
    if (m_outputPage && ::IsWindow(m_outputPage->m_hWnd) && m_output) {
        m_outputPage->UpdateOutputFilter(1);
        CJobOutput::SizeNumbers(*m_output, m_job.Columns().View());
        m_job.Output().TakeSettings(*m_output);
    }
}

void CMainDlg::FitOutputToInput()
{
    // Fields sized to the values of another file would cut the new one's
    // or waste space: a dBase output is fitted anew, keeping what the user
    // set for columns that are still there.
    if (m_job.Output().KindIndex() != CJobOutput::kindDbase)
        return;
    ApplyOutputPage();
    MakeOutputPage();
}

void CMainDlg::OnInputPlaceChanged()
{
    const CJobInput& input = m_job.Input();
    CString file, table;
    GetDlgItemText(IDC_INPUT_FILE, file);
    GetDlgItemText(IDC_INPUT_TABLE, table);
    if (file == (const char*)input.Location() &&
        (input.Where() != CJobSide::inOdbcSource ||
         table == (const char*)(input.sql.IsEmpty() ? input.table : input.sql)))
        return;
    // The settings made on the page so far stay for the new file; then the
    // new place may forget the old one's table, and a new text file gets
    // what its first lines tell.
    const bool newFile = file != (const char*)input.Location();
    ApplyInputPage();
    UpdateData(TRUE);
    if (newFile)
        m_job.Input().GuessSettings(theApp.m_projectFolder);
    MakeInputPage();
    if (newFile)
        FitOutputToInput();
}

void CMainDlg::OnInputKindChanged()
{
    // The kind left keeps what its page set, for the way back.
    ApplyInputPage();
    UpdateData(TRUE);
    // A source of another kind starts without a table.
    m_job.Input().table.Empty();
    m_job.Input().sql.Empty();
    UpdateData(FALSE);
    ShowKinds();
    MakeInputPage();
}

void CMainDlg::OnOutputFileChanged() { UpdateData(TRUE); }

void CMainDlg::OnFormatChanged()
{
    const int previous = m_job.Output().KindIndex();
    // The kind left keeps what its page set, for the way back.
    ApplyOutputPage();
    UpdateData(TRUE);
    FollowOutputName(previous);
    ShowKinds();
    MakeOutputPage();
}

void CMainDlg::OnColumns()
{
    CColumnsDlg dialog(m_job.Columns(), m_preview, this);
    if (dialog.DoModal() != IDOK)
        return;
    // The output filter takes the new columns as the page shows them.
    m_outputPage->RefreshDisplay();
    m_outputPage->UpdateOutputFilter(1);
}

void CMainDlg::OnConvert()
{
    if (!UpdateData(TRUE))
        return;
    // What the pages show is what is converted.
    ApplyInputPage();
    m_outputPage->UpdateOutputFilter(1);
    CJobOutput::SizeNumbers(*m_output, m_job.Columns().View());
    const CJobInput& input = m_job.Input();
    CJobOutput& output = m_job.Output();
    output.TakeSettings(*m_output);
    if (output.IsDatabase() && output.table.IsEmpty()) {
        Status("Der Name der Ausgabetabelle fehlt (Tabellenname auf der Ausgabeseite).");
        return;
    }
    if (input.IsDatabase() && input.table.IsEmpty() && input.sql.IsEmpty()) {
        Status("Es ist keine Eingabetabelle gew\xE4hlt.");
        return;
    }

    // The project keeps what the user chose. A project file that cannot be
    // read is not written over: its other settings would be lost.
    CQoConfigFile config;
    if (GetFileAttributesA(theApp.m_projectFile) != INVALID_FILE_ATTRIBUTES && !config.Open(theApp.m_projectFile)) {
        Status("Die Projektdatei kann nicht gelesen werden.");
        return;
    }
    m_job.WriteConfig(config);
    if (!config.Write(theApp.m_projectFile)) {
        // Nothing is converted with settings that were not kept.
        DWORD attributes = GetFileAttributesA(theApp.m_projectFile);
        CString text;
        text.Format(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)
                        ? "Die Projektdatei '%s' ist schreibgesch\xFCtzt; nicht gespeichert, nicht konvertiert."
                        : "Die Projektdatei '%s' kann nicht gespeichert werden; nicht konvertiert.",
                    (const char*)theApp.m_projectFile);
        Status(text);
        return;
    }

    // The module converts on a thread of its own; this window stays live,
    // shows its progress and may set the event that stops it.
    static LONG runs = 0;
    CString name;
    name.Format("qoconvert-abbrechen-%lu-%ld", GetCurrentProcessId(), InterlockedIncrement(&runs));
    m_hCancel = CreateEventA(NULL, TRUE, FALSE, name);
    if (m_hCancel == NULL) {
        Status("Die Konvertierung kann nicht gestartet werden.");
        return;
    }
    m_llInputSize = -1;
    m_bRunResult = false;
    GetDlgItem(IDC_PROGRESS)->SendMessage(PBM_SETPOS, 0, 0);
    EnableForRun(true);
    Status("Konvertierung l\xE4uft...");
    if (!theApp.StartConversion(m_hWnd, name)) {
        CloseHandle(m_hCancel);
        m_hCancel = NULL;
        EnableForRun(false);
        Status("Die Konvertierung kann nicht gestartet werden.");
    }
}

void CMainDlg::EnableForRun(bool running)
{
    // Nothing that would open another project or change the job under the run.
    const int controls[] = {IDC_PROJECT_BROWSE, IDC_PROJECT_RECENT, IDC_INPUT_KIND, IDC_INPUT_FILE, IDC_INPUT_TABLE,
                            IDC_OUTPUT_FORMAT,  IDC_OUTPUT_FILE,    IDC_COLUMNS,    IDC_CONVERT};
    for (int id : controls)
        GetDlgItem(id)->EnableWindow(!running);
    // Nothing to browse for an ODBC source.
    GetDlgItem(IDC_INPUT_BROWSE)->EnableWindow(!running && m_job.Input().GetKind().files != nullptr);
    GetDlgItem(IDC_OUTPUT_BROWSE)->EnableWindow(!running && m_job.Output().GetKind().files != nullptr);
    if (m_inputPage && ::IsWindow(m_inputPage->m_hWnd))
        m_inputPage->EnableWindow(!running);
    if (m_outputPage && ::IsWindow(m_outputPage->m_hWnd))
        m_outputPage->EnableWindow(!running);
    GetDlgItem(IDC_ABORT)->EnableWindow(running);
    GetDlgItem(IDC_PROGRESS)->ShowWindow(running ? SW_SHOW : SW_HIDE);
}

void CMainDlg::OnAbort()
{
    if (m_hCancel != NULL) {
        SetEvent(m_hCancel);
        Status("Wird abgebrochen...");
    }
}

void CMainDlg::OnCancel()
{
    // Closing while the module runs would end it in the middle of a record:
    // it is stopped first, and the window closes when it is over.
    if (m_hCancel != NULL) {
        m_bCloseWhenDone = true;
        OnAbort();
        return;
    }
    CDialog::OnCancel();
}

LRESULT CMainDlg::OnRunStart(WPARAM, LPARAM lParam)
{
    m_llInputSize = (long long)lParam;
    return 0;
}

LRESULT CMainDlg::OnRunProgress(WPARAM wParam, LPARAM lParam)
{
    if (m_hCancel == NULL)
        return 0; // a late message of a run that is over
    long long position = (long long)lParam;
    CString text;
    text.Format("Konvertierung l\xE4uft: %lu S\xE4tze", (unsigned long)wParam);
    if (m_llInputSize > 0 && position >= 0) {
        int permyriad = (int)(position >= m_llInputSize ? 10000 : position * 10000 / m_llInputSize);
        GetDlgItem(IDC_PROGRESS)->SendMessage(PBM_SETPOS, permyriad, 0);
        CString share;
        share.Format(" (%d %%)", permyriad / 100);
        text += share;
    }
    if (WaitForSingleObject(m_hCancel, 0) == WAIT_OBJECT_0)
        text = "Wird abgebrochen...";
    Status(text);
    return 0;
}

void CMainDlg::ConversionDone(int code)
{
    if (m_hCancel != NULL) {
        CloseHandle(m_hCancel);
        m_hCancel = NULL;
    }
    _theLog << "Ergebnis der Konvertierung: " << (long)code << " - " << (const char*)CQoConvertApp::ResultText(code)
            << CQoLog::endl;
    EnableForRun(false);
    Status(CQoConvertApp::ResultText(code));
    if (m_bCloseWhenDone)
        EndDialog(IDCANCEL);
    else if (m_bRunResult && (code == qoConvertDone || code == qoConvertSkipped))
        ShowSummary();
}

LRESULT CMainDlg::OnRunResult(WPARAM wParam, LPARAM lParam)
{
    m_bRunResult = true;
    m_lRunRecords = (long)wParam;
    m_lRunSkipped = (long)lParam;
    return 0;
}

void CMainDlg::ShowSummary()
{
    // Named as the run found them: relative names in the project's folder.
    const CJobOutput& output = m_job.Output();
    CSummaryDlg::Run run;
    run.records = m_lRunRecords;
    run.skipped = m_lRunSkipped;
    run.logFile = (const char*)(theApp.m_projectFolder + "\\qoconvert.log");
    if (output.Where() == CJobSide::inOdbcSource) {
        // A connect string may hold a password: the table names the output.
    } else {
        CString full = (const char*)CJobSide::InFolder(theApp.m_projectFolder, output.Location());
        char resolved[MAX_PATH];
        DWORD n = GetFullPathNameA(full, MAX_PATH, resolved, NULL);
        if (n > 0 && n < MAX_PATH)
            full = resolved;
        run.output = full;
        run.folder = full.Left(full.ReverseFind('\\'));
    }
    if (output.IsDatabase())
        run.table = (const char*)output.table;
    CString status;
    status.Format("%ld %s konvertiert nach %s", run.records, run.records == 1 ? "Satz" : "S\xE4tze",
                  (const char*)(run.table.IsEmpty() ? run.output : run.table));
    if (run.skipped > 0) {
        CString skipped;
        skipped.Format("; %ld fehlerhafte ausgelassen", run.skipped);
        status += skipped;
    }
    Status(status);
    CSummaryDlg(run, this).DoModal();
}

namespace {
// The extensions a file kind's dialog offers ("*.txt;*.csv" -> ".txt", ".csv").
bool KindHasExtension(const CJobSide::Kind& kind, const CString& extension)
{
    if (kind.files == nullptr || extension.IsEmpty())
        return false;
    CString patterns = kind.files;
    int bar = patterns.Find('|');
    patterns = bar >= 0 ? patterns.Mid(bar + 1) : patterns;
    bar = patterns.Find('|');
    if (bar >= 0)
        patterns = patterns.Left(bar);
    patterns = ";" + patterns + ";";
    patterns.MakeLower();
    CString wanted = ";*" + extension + ";";
    wanted.MakeLower();
    return patterns.Find(wanted) >= 0;
}

CString FirstExtension(const CJobSide::Kind& kind)
{
    if (kind.files == nullptr)
        return CString();
    CString patterns = kind.files;
    const int bar = patterns.Find('|');
    if (bar < 0)
        return CString();
    patterns = patterns.Mid(bar + 1);
    const int end = patterns.FindOneOf(";|");
    if (end >= 0)
        patterns = patterns.Left(end);
    return patterns.Left(2) == "*." && patterns.Find('*', 1) < 0 ? patterns.Mid(1) : CString();
}
} // namespace

void CMainDlg::FollowOutputName(int previousKind)
{
    // A name the user typed (the field's own modified flag) or picked stays:
    // the user chose it. Any other name - from the project, or none yet in
    // this kind's terms - would otherwise keep the old kind's extension, and
    // a later run would write text into "x.dbf".
    CJobOutput& output = m_job.Output();
    if (SendDlgItemMessage(IDC_OUTPUT_FILE, EM_GETMODIFY, 0, 0) != 0 || previousKind == output.KindIndex())
        return;
    int count = 0;
    const CJobSide::Kind* kinds = output.Kinds(count);
    if (previousKind < 0 || previousKind >= count)
        return;
    const CJobSide::Kind& before = kinds[previousKind];
    const CJobSide::Kind& now = output.GetKind();
    // A database's location is no file of the kind.
    if (before.place != CJobSide::inFile || now.place != CJobSide::inFile)
        return;
    CString name = (const char*)output.Location();
    const int slash = std::max(name.ReverseFind('\\'), name.ReverseFind('/'));
    const int dot = name.ReverseFind('.');
    if (name.IsEmpty() || dot <= slash)
        return;
    const CString extension = name.Mid(dot);
    const CString wanted = FirstExtension(now);
    if (!KindHasExtension(before, extension) || KindHasExtension(now, extension) || wanted.IsEmpty())
        return;
    output.SetLocation(CQoString((const char*)(name.Left(dot) + wanted)));
    SetDlgItemText(IDC_OUTPUT_FILE, (const char*)output.Location());
}
