/*
 * Lets the user tie each outer column of an input file (read mode) or of an output (write mode) to
 * a function or a combination of functions, and shows the result in a preview list. The page keeps
 * its own record of the outer columns in m_outerColumns. DisplayReadList or DisplayWriteList
 * rebuilds the handler's columns and assignments from that record, and RefreshList hands the
 * resulting input filter to the preview and writes the caption row. Each user action edits
 * m_outerColumns, then re-runs the matching Display*List, then calls NotifyListeners. The preview
 * must drop its filter before m_pInnerInputFilter is replaced or destroyed.
 */
#include "CMultiColumnConfig.h"

#include <CQoInputFilter.h>
#include <CQoOutputSource.h>
#include <CQoOutputSourceInputFilter.h>
#include <CQoString.h>
#include <QoLimits.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "CFuncToNamesDlg.h"
#include "CFunctionManagerConfig.h"
#include "CQoInputDialog.h"
#include "resource.h"

namespace {
// The caption row: dark green, selected or not.
const DWORD kCaptionText = 0x007F00;
// Functions whose id is at or above this limit are left out of the lists and are shown as no
// function (see ShownFunction).
const long kDefaultDontShowLimit = 999999;

// These controls follow the page's enabled state in both modes. IDC_MULTI_SELECT_ALL is also
// hidden in read mode by OnInitDialog.
const UINT kAlwaysEnabled[] = {IDC_MULTI_LBL_NAME,       IDC_MULTI_NAMES,     IDC_MULTI_LBL_FUNCTIONS,
                               IDC_MULTI_EDIT_FUNCTIONS, IDC_MULTI_FUNCTIONS, IDC_MULTI_PREVIEW,
                               IDC_MULTI_SELECT_ALL};
// These buttons are enabled only when the page is enabled and in write mode.
const UINT kWriteModeButtons[] = {IDC_MULTI_NEW, IDC_MULTI_DELETE, IDC_MULTI_FUNC_TO_NAMES};
// OnInitDialog hides these in read mode and shows them in write mode. IDC_MULTI_FUNC_TO_NAMES is
// not in this list, so it stays visible but disabled in read mode.
const UINT kWriteModeOnly[] = {IDC_MULTI_SELECT_ALL, IDC_MULTI_NEW, IDC_MULTI_DELETE};

// Returns the resource string as a value, so callers can use it within one expression.
CString LoadText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

// Compares names by locale collation without regard to case, so "Street" and "STREET" count as the
// same name.
bool SameName(const CString& a, const CString& b) { return a.CollateNoCase(b) == 0; }
} // namespace

// The popup range runs from kFirstFunctionCmd through kColumnNameCmd, so it also covers kRenameCmd
// and kEditFunctionsCmd. OnPopupCmd sorts them out. The private range only carries the posted
// kOrderChangedCmd.
BEGIN_MESSAGE_MAP(CMultiColumnConfig, CModelessDialog)
    ON_BN_CLICKED(IDC_MULTI_EDIT_NAME, OnChangeName)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_MULTI_PREVIEW, OnColumnclickList)
    ON_CBN_SELCHANGE(IDC_MULTI_NAMES, OnSelchangeComboNames)
    ON_BN_CLICKED(IDC_MULTI_EDIT_FUNCTIONS, OnChangeFunctions)
    ON_CBN_SELCHANGE(IDC_MULTI_FUNCTIONS, OnSelchangeComboFunctions)
    ON_WM_CONTEXTMENU()
    ON_BN_CLICKED(IDC_MULTI_DELETE, OnDeleteName)
    ON_BN_CLICKED(IDC_MULTI_NEW, OnNewName)
    ON_BN_CLICKED(IDC_MULTI_SELECT_ALL, OnSelectAll)
    ON_BN_CLICKED(IDC_MULTI_FUNC_TO_NAMES, OnFuncToNames)
    ON_COMMAND_RANGE(CMultiColumnConfig::kFirstFunctionCmd, CMultiColumnConfig::kColumnNameCmd, OnPopupCmd)
    ON_COMMAND_RANGE(CMultiColumnConfig::kFirstPrivateCmd, CMultiColumnConfig::kLastPrivateCmd, OnPrivateCmd)
END_MESSAGE_MAP()

CMultiColumnConfig::CMultiColumnConfig(CFunctionManager& manager, CFunctionManager::CSorter& sorter, bool bReadMode,
                                       int nNotifierId, CWnd* pParent)
    : CModelessDialog(IDD_MULTICOLUMN_CONFIG, pParent), CModifiedNotifier(nNotifierId), m_functionManager(manager),
      m_pInputFilter(NULL), m_bFieldNamesEditable(!bReadMode), m_bReadMode(bReadMode),
      m_handler(bReadMode ? CMultiColumnHandler::splitInput : CMultiColumnHandler::composeOutput), m_bEnabled(true),
      m_pOutputSource(NULL), m_lDontShowLimit(kDefaultDontShowLimit), m_sorter(sorter)
{
    m_handler.SetAlwaysUseOuterNames(bReadMode);
    // Registers the page so that header drags in the preview reach ColoredListCtrlOrderChanged.
    m_list.AddListener(this);
    m_list.SetDontShowSelected(true);
    // In write mode the inner columns are the manager's plain functions, set up at once so that an
    // output source given later matches them column for column.
    if (!bReadMode)
        GetInnerColumnsFromManager();
}

CMultiColumnConfig::~CMultiColumnConfig()
{
    // Detaches from the list first, so no callback or paint reaches a filter that is about to be
    // destroyed.
    m_list.RemoveListener(this);
    m_list.SetInputFilter(NULL);
    // The preview's filter reads the composed source: it goes first.
    m_pInnerInputFilter.reset();
    m_pMultiColumnOutputSource.reset();
}

BOOL CMultiColumnConfig::Create(CWnd* pParent) { return CDialog::Create(IDD_MULTICOLUMN_CONFIG, pParent); }

void CMultiColumnConfig::DoDataExchange(CDataExchange* pDX)
{
    CModelessDialog::DoDataExchange(pDX);
    // Subclasses the controls. The IsWindow checks on m_cbFunctions, m_cbNames and m_list only
    // pass after this has run.
    DDX_Control(pDX, IDC_MULTI_FUNCTIONS, m_cbFunctions);
    DDX_Control(pDX, IDC_MULTI_NAMES, m_cbNames);
    DDX_Control(pDX, IDC_MULTI_PREVIEW, m_list);
}

BOOL CMultiColumnConfig::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    // The list is initialised before InitFunctionList and RefreshList use it.
    m_list.Init();
    // Fills the function list now, because calls made before the window existed returned early.
    InitFunctionList();
    for (UINT nId : kWriteModeOnly) {
        CWnd* pButton = GetDlgItem(nId);
        if (pButton != NULL)
            pButton->ShowWindow(m_bReadMode ? SW_HIDE : SW_SHOW);
    }
    // SetInputFilter called before Create stops short of filling the name combo. This fills it
    // from the already clamped column count.
    if (m_bReadMode) {
        // A file given before the window existed: its names are shown now.
        if (m_pInputFilter != NULL) {
            m_cbNames.ResetContent();
            for (int i = 0; i < GetNumOuterColumns(); ++i) {
                CQoString name;
                m_pInputFilter->ColName(i, name);
                m_cbNames.AddString(name.GetString());
            }
            m_cbNames.SetCurSel(0);
            OnSelchangeComboNames();
        }
    } else {
        // Re-running SetOutputSource fills the name and function lists that were skipped before
        // the window existed. The composed source already exists, so it is kept and not made
        // again.
        if (m_pOutputSource != NULL)
            SetOutputSource(m_pOutputSource);
        // Header dragging is offered only in write mode. OnPrivateCmd ignores order changes in
        // read mode.
        m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_HEADERDRAGDROP);
    }
    RefreshList();
    // Applies an enabled state that may have been set before the window existed.
    Enable(m_bEnabled);
    return TRUE;
}

void CMultiColumnConfig::Enable(bool bEnable)
{
    // Stored before the window check, so OnInitDialog can apply it later.
    m_bEnabled = bEnable;
    if (!::IsWindow(m_hWnd))
        return;
    for (UINT nId : kAlwaysEnabled) {
        CWnd* pControl = GetDlgItem(nId);
        if (pControl != NULL)
            pControl->EnableWindow(bEnable);
    }
    CWnd* pRename = GetDlgItem(IDC_MULTI_EDIT_NAME);
    if (pRename != NULL)
        pRename->EnableWindow(bEnable && m_bFieldNamesEditable);
    for (UINT nId : kWriteModeButtons) {
        CWnd* pControl = GetDlgItem(nId);
        if (pControl != NULL)
            pControl->EnableWindow(bEnable && !m_bReadMode);
    }
}

// --- the sources ----------------------------------------------------------------

void CMultiColumnConfig::SetInputFilter(CQoInputFilter* pFilter)
{
    // Stored in both modes. SetOuterColumnName writes names through it.
    m_pInputFilter = pFilter;
    if (!m_bReadMode)
        return; // an output's columns are the user's, not a file's

    // The column count comes from the file.
    int nColumns = pFilter != NULL ? pFilter->NumCols() : 0;
    // Clamps the file's count to the range 0 to qolimits::maxColumns. A count of -3 becomes 0, and
    // a count above the limit becomes the limit.
    nColumns = std::max(0, std::min(nColumns, qolimits::maxColumns));
    m_outerColumns.clear();
    for (int i = 0; i < nColumns; ++i) {
        // The start assignment is taken by index, and columns beyond it get no function. With
        // stored {5, 7} and a 3-column file, the columns hold 5, 7 and unusedFunction.
        const long lFunction = static_cast<size_t>(i) < m_outerColumnFunctions.size()
                                   ? m_outerColumnFunctions[static_cast<size_t>(i)]
                                   : CFunctionManager::unusedFunction;
        m_outerColumns.push_back(COuterColumn(i, CString(), lFunction));
    }
    // Without a filter the handler lets go of the old one too, so that nothing
    // reads a file the application may have closed.
    m_handler.SetReadFilter(pFilter);
    // Names can only be edited when the file has no header row to supply them.
    m_bFieldNamesEditable = pFilter != NULL && !pFilter->GetFirstRowHasNames();
    DisplayReadList();

    // Before Create the page stops here, and OnInitDialog fills the name combo later.
    if (!::IsWindow(m_hWnd))
        return;
    m_cbNames.ResetContent();
    for (int i = 0; i < nColumns; ++i) {
        CQoString name;
        // This loop only runs when nColumns is above 0, which needs a non-null pFilter.
        pFilter->ColName(i, name);
        m_cbNames.AddString(name.GetString());
    }
    CWnd* pRename = GetDlgItem(IDC_MULTI_EDIT_NAME);
    if (pRename != NULL)
        pRename->EnableWindow(m_bEnabled && m_bFieldNamesEditable);
    m_cbNames.SetCurSel(0);
    // Brings the function combo in line with the first column.
    OnSelchangeComboNames();
}

void CMultiColumnConfig::SetOutputSource(CQoOutputSource* pSource)
{
    // In read mode the output source is ignored.
    if (m_bReadMode)
        return; // the preview shows the split file
    m_pOutputSource = pSource;
    m_handler.SetWriteOutputSource(pSource);
    // The composed source reads whatever source the handler has now, so the
    // one made first serves every later source: a pointer the application got
    // from GetOutputSource stays valid for the page's life.
    if (!m_pMultiColumnOutputSource)
        m_pMultiColumnOutputSource.reset(m_handler.CreateMultiColumnOutputSource());

    // The list lets go of the old wrapper before reset destroys it.
    m_list.SetInputFilter(NULL);
    // Each call makes a new wrapper, but it always reads the same composed source.
    m_pInnerInputFilter.reset(new CQoOutputSourceInputFilter(m_pMultiColumnOutputSource.get()));
    RebuildNameList();
    InitFunctionList();
    DisplayWriteList();
}

// --- outer columns ------------------------------------------------------------------

void CMultiColumnConfig::GetOuterColumnName(int nIndex, CQoString& name) const
{
    m_handler.GetOuterColName(nIndex, name);
}

long CMultiColumnConfig::GetOuterFunction(int nIndex) const
{
    // Returns -1 for an index out of range, otherwise the stored function id.
    return IsOuter(nIndex) ? m_outerColumns[static_cast<size_t>(nIndex)].m_lFunction : -1;
}

long CMultiColumnConfig::GetInnerFunction(int nIndex) const { return m_handler.GetInnerFunction(nIndex); }

void CMultiColumnConfig::SetOuterColumnFunction(int nIndex, long lFunction)
{
    if (!IsOuter(nIndex))
        return;
    m_outerColumns[static_cast<size_t>(nIndex)].m_lFunction = lFunction;
    // The start assignment is updated only where it covers the index, so a later SetInputFilter
    // reuses the new function.
    if (static_cast<size_t>(nIndex) < m_outerColumnFunctions.size())
        m_outerColumnFunctions[static_cast<size_t>(nIndex)] = lFunction;
}

void CMultiColumnConfig::SetOuterColumnFunctions(const std::vector<long>& functions)
{
    m_outerColumnFunctions = functions;
}

void CMultiColumnConfig::SetOuterColumnName(int nIndex, const CQoString& name)
{
    // Only the file's column is renamed. The page's record and the handler's names are left as
    // they are.
    if (IsOuter(nIndex) && m_pInputFilter != NULL)
        m_pInputFilter->SetColName(nIndex, name);
}

void CMultiColumnConfig::SetDontShowLimit(long lLimit) { m_lDontShowLimit = lLimit; }

void CMultiColumnConfig::AddOuterColumn(const CString& strName)
{
    if (m_bReadMode)
        return;
    // Ids come from the handler, so a new column never reuses an id still held by another column,
    // even after deletions.
    const int nId = m_handler.GetNextFreeOuterColumnId();
    m_handler.AddOuterColumn(nId, strName);
    m_outerColumns.push_back(COuterColumn(nId, strName, CFunctionManager::unusedFunction));
    // Nothing is redrawn here. Callers rebuild the name list and the mapping themselves.
    NotifyListeners();
}

void CMultiColumnConfig::RemoveOuterColumn(int nIndex)
{
    // The columns of a file cannot be removed: the functions would slide onto
    // the wrong columns.
    if (m_bReadMode)
        return;
    // The handler and the page's record are both changed, so they stay parallel by index.
    m_handler.DeleteColumn(false, nIndex);
    if (IsOuter(nIndex))
        m_outerColumns.erase(m_outerColumns.begin() + nIndex);
    NotifyListeners();
}

void CMultiColumnConfig::AddInnerColumn(long lFunction, const CString& strName, int nSourceColumn)
{
    // The function id doubles as the inner column id. This lets DisplayWriteList address inner
    // columns by function id.
    m_handler.AddInnerColumn(static_cast<int>(lFunction), lFunction, strName, nSourceColumn);
}

void CMultiColumnConfig::ClearInnerFunctions()
{
    if (m_bReadMode)
        return;
    m_handler.DeleteColumns(true);
    NotifyListeners();
}

void CMultiColumnConfig::DoSelectAll(bool bQuiet)
{
    if (m_bReadMode)
        return;
    if (!bQuiet && AfxMessageBox(IDS_SELECT_ALL_WARNING, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Removes from the front until the list is empty. Each removal notifies the listeners.
    while (!m_outerColumns.empty())
        RemoveOuterColumn(0);
    const CString strFormat = LoadText(IDS_FIELD_N);
    // At most qolimits::maxColumns columns are made.
    const int nFunctions = std::min(m_functionManager.GetNumFunctions(), qolimits::maxColumns);
    for (int i = 0; i < nFunctions; ++i) {
        CFunctionManager::CFunction function(CFunctionManager::unusedFunction, CString());
        // A position the manager cannot return is skipped, but numbering follows the position. If
        // position 1 fails, the names jump from field 1 to field 3.
        if (!m_functionManager.GetFunctionAt(i, function))
            continue;
        CString strName;
        strName.Format(strFormat, i + 1);
        AddOuterColumn(strName);
        // The new column is always the last one.
        SetOuterColumnFunction(GetNumOuterColumns() - 1, function.GetId());
    }
    RebuildNameList();
    DisplayWriteList();
}

// --- filling and showing ----------------------------------------------------------------

long CMultiColumnConfig::ShownFunction(long lFunction) const
{
    // With the default limit, id 1000000 is shown as unusedFunction and id 42 is shown unchanged.
    return lFunction >= m_lDontShowLimit ? CFunctionManager::unusedFunction : lFunction;
}

std::vector<CFunctionManager::CFunction> CMultiColumnConfig::SortedFunctions()
{
    std::vector<CFunctionManager::CFunction> functions;
    for (int i = 0; i < m_functionManager.GetNumFunctions(); ++i) {
        CFunctionManager::CFunction function(CFunctionManager::unusedFunction, CString());
        // Only functions below the limit are kept, in the manager's order before sorting.
        if (m_functionManager.GetFunctionAt(i, function) && function.GetId() < m_lDontShowLimit)
            functions.push_back(function);
    }
    m_sorter.Sort(functions);
    return functions;
}

void CMultiColumnConfig::InitFunctionList()
{
    if (!::IsWindow(m_cbFunctions.m_hWnd))
        return;
    m_cbFunctions.ResetContent();
    for (const CFunctionManager::CFunction& function : SortedFunctions()) {
        const int nItem = m_cbFunctions.AddString(function.GetName());
        // Item data holds the function id, which SelectFunctionItem and OnSelchangeComboFunctions
        // read back. A failed AddString (negative index) gets no data.
        if (nItem >= 0)
            m_cbFunctions.SetItemData(nItem, static_cast<DWORD_PTR>(function.GetId()));
    }
}

void CMultiColumnConfig::DisplayReadList()
{
    // An output's mapping is built by DisplayWriteList; clearing it here would lose it.
    if (!m_bReadMode)
        return;
    // The split mapping is rebuilt from nothing on every call.
    m_handler.ClearAssignments();
    m_handler.DeleteColumns(true);
    // Inner indexes run on across all outer columns from 0. With outer 0 holding plain A and outer
    // 1 holding combination B+C, inner 0 is A, 1 is B and 2 is C. The assignments are (0,0), (1,1)
    // and (1,2) with the parts' separators.
    int nInner = -1;
    for (size_t i = 0; i < m_outerColumns.size(); ++i) {
        const int nOuter = m_outerColumns[i].m_nId;
        CFunctionManager::CFunction function(CFunctionManager::unusedFunction, CString());
        // A column whose function the manager lacks gets no inner column at all.
        if (!m_functionManager.GetFunction(m_outerColumns[i].m_lFunction, function))
            continue;
        const std::vector<CFunctionManager::CCombiPart> parts = function.GetCombination();
        if (parts.empty()) {
            ++nInner;
            m_handler.AddInnerColumn(nInner, function.GetId(), function.GetName(), -1);
            m_handler.AddAssignment(nOuter, nInner, "", false);
            continue;
        }
        for (const CFunctionManager::CCombiPart& part : parts) {
            CFunctionManager::CFunction partFunction(CFunctionManager::unusedFunction, CString());
            // An unknown part is skipped without using up an inner index.
            if (!m_functionManager.GetFunction(part.GetFunctionId(), partFunction))
                continue;
            ++nInner;
            m_handler.AddInnerColumn(nInner, partFunction.GetId(), partFunction.GetName(), -1);
            m_handler.AddAssignment(nOuter, nInner, part.GetSeparator(), part.GetAlwaysSeparate());
        }
    }
    // The list lets go of the old split filter before it is replaced.
    m_list.SetInputFilter(NULL);
    m_pInnerInputFilter.reset(m_handler.CreateMultiColumnInputFilter());
    RefreshList();
}

void CMultiColumnConfig::GetInnerColumnsFromManager()
{
    if (m_bReadMode)
        return;
    m_handler.DeleteColumns(true);
    for (int i = 0; i < m_functionManager.GetNumFunctions(); ++i) {
        CFunctionManager::CFunction function(CFunctionManager::unusedFunction, CString());
        if (!m_functionManager.GetFunctionAt(i, function))
            continue;
        const CFunctionManager::type kind = m_functionManager.Id2Type(function.GetId());
        // Only plain functions become inner columns. Combinations are built from them and are not
        // columns themselves.
        if (kind == CFunctionManager::combiType || kind == CFunctionManager::noType)
            continue;
        AddInnerColumn(function.GetId(), function.GetName(), -1);
    }
}

void CMultiColumnConfig::DisplayWriteList()
{
    // In read mode the outer columns are the file's and their parts come from DisplayReadList.
    if (m_bReadMode)
        return;
    m_handler.ClearAssignments();
    // The outer columns are re-added from the page's record, in its order. The inner columns from
    // GetInnerColumnsFromManager stay.
    m_handler.DeleteColumns(false);
    for (const COuterColumn& column : m_outerColumns) {
        m_handler.AddOuterColumn(column.m_nId, column.m_strName);
        CFunctionManager::CFunction function(CFunctionManager::unusedFunction, CString());
        if (!m_functionManager.GetFunction(column.m_lFunction, function))
            continue;
        const std::vector<CFunctionManager::CCombiPart> parts = function.GetCombination();
        if (parts.empty()) {
            // The target inner column is addressed by function id (see AddInnerColumn).
            m_handler.AddAssignment(column.m_nId, static_cast<int>(function.GetId()), "", false);
            continue;
        }
        for (const CFunctionManager::CCombiPart& part : parts) {
            CFunctionManager::CFunction partFunction(CFunctionManager::unusedFunction, CString());
            // A part the manager does not know is left out of the composition.
            if (!m_functionManager.GetFunction(part.GetFunctionId(), partFunction))
                continue;
            m_handler.AddAssignment(column.m_nId, static_cast<int>(part.GetFunctionId()), part.GetSeparator(),
                                    part.GetAlwaysSeparate());
        }
    }
    RefreshList();
}

void CMultiColumnConfig::RefreshList()
{
    // Set even before the window exists. The filter may be null.
    m_list.SetInputFilter(m_pInnerInputFilter.get());
    m_list.SetSpecialFirstRow(true, kCaptionText, kCaptionText);
    if (!::IsWindow(m_list.m_hWnd) || !m_pInnerInputFilter)
        return;
    try {
        m_list.Update();
    } catch (const std::exception&) {
        // A file that cannot be read any more shows what could be read of it.
    }
    // The column count comes from the filter and is clamped to 0 to qolimits::maxColumns.
    const int nColumns = std::max(0, std::min(m_pInnerInputFilter->NumCols(), qolimits::maxColumns));
    for (int i = 0; i < nColumns; ++i) {
        CQoString text;
        if (!m_bReadMode) {
            // In write mode the caption row lists the inner names composing outer column i.
            m_handler.GetInnerNamesOfOuterColumn(i, text);
        } else if (m_handler.GetInnerFunction(i) < m_lDontShowLimit) {
            m_handler.GetInnerColName(i, text, true);
        } else {
            // A hidden function gets the name of the manager's unusedFunction entry. If there is
            // no such entry, the caption stays empty.
            CFunctionManager::CFunction none(CFunctionManager::unusedFunction, CString());
            if (m_functionManager.GetFunction(CFunctionManager::unusedFunction, none))
                text = none.GetName().GetString();
        }
        m_list.SetSpecialText(i, text.GetString());
    }
    m_list.Update(0);
}

void CMultiColumnConfig::RebuildNameList()
{
    if (!::IsWindow(m_cbNames.m_hWnd))
        return;
    m_cbNames.ResetContent();
    // Names are read from the handler, not from m_outerColumns.
    for (int i = 0; i < m_handler.NumOuterColumns(); ++i) {
        CQoString name;
        m_handler.GetOuterColName(i, name);
        m_cbNames.AddString(name.GetString());
    }
    // Selects the first name and brings the function combo in line with it.
    m_cbNames.SetCurSel(0);
    OnSelchangeComboNames();
}

bool CMultiColumnConfig::SelectFunctionItem(long lFunction)
{
    for (int i = 0; i < m_cbFunctions.GetCount(); ++i) {
        // Finds the first item whose stored id matches. It is a linear search.
        if (static_cast<long>(m_cbFunctions.GetItemData(i)) == lFunction) {
            m_cbFunctions.SetCurSel(i);
            return true;
        }
    }
    return false;
}

// --- the user's choices ---------------------------------------------------------------------

void CMultiColumnConfig::OnSelchangeComboNames()
{
    // Before the window exists there is nothing to select.
    if (!::IsWindow(m_cbFunctions.m_hWnd))
        return;
    const int nName = m_cbNames.GetCurSel();
    if (!IsOuter(nName))
        return;
    // A column whose function the list does not offer shows none, not the
    // function of the column chosen before.
    if (!SelectFunctionItem(ShownFunction(m_outerColumns[static_cast<size_t>(nName)].m_lFunction)))
        m_cbFunctions.SetCurSel(-1);
}

void CMultiColumnConfig::OnSelchangeComboFunctions()
{
    const int nFunction = m_cbFunctions.GetCurSel();
    const int nName = m_cbNames.GetCurSel();
    if (nFunction < 0 || !IsOuter(nName))
        return;
    // Once the user picks a function, the start assignment is dropped, so a later SetInputFilter
    // starts every column at unusedFunction.
    m_outerColumnFunctions.clear();
    // The id comes from the item data, not from the item's position.
    m_outerColumns[static_cast<size_t>(nName)].m_lFunction = static_cast<long>(m_cbFunctions.GetItemData(nFunction));
    if (m_bReadMode)
        DisplayReadList();
    else
        DisplayWriteList();
    NotifyListeners();
}

void CMultiColumnConfig::OnColumnclickList(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMLISTVIEW* pNMLV = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    *pResult = 0;
    int nColumn = pNMLV->iSubItem;
    // A column index of -1 means no column was clicked.
    if (nColumn == -1)
        return;
    if (m_bReadMode) {
        CQoString name;
        // Read-mode preview columns are inner columns, so the click is mapped to the outer column
        // that owns them. In write mode the preview columns are the outer ones.
        nColumn = m_handler.GetOuterNameOfInnerColumn(nColumn, name);
        if (nColumn == -1)
            return;
    }
    m_cbNames.SetCurSel(nColumn);
    OnSelchangeComboNames();
}

bool CMultiColumnConfig::OuterNameTaken(int nIndex, const CString& strName) const
{
    for (int i = 0; i < m_handler.NumOuterColumns(); ++i) {
        // The column itself is skipped, so a column may be renamed to its own name in another
        // case.
        if (i == nIndex)
            continue;
        CQoString name;
        m_handler.GetOuterColName(i, name);
        if (SameName(name.GetString(), strName))
            return true;
    }
    return false;
}

void CMultiColumnConfig::ChangeNameTo(int nIndex, const CString& strName)
{
    // The handler is renamed first, then the page's record.
    m_handler.ChangeColumnName(true, nIndex, CQoString(strName));
    if (IsOuter(nIndex))
        m_outerColumns[static_cast<size_t>(nIndex)].m_strName = strName;
    NotifyListeners();
}

void CMultiColumnConfig::OnChangeName() { RenameSelected(); }

void CMultiColumnConfig::RenameSelected()
{
    UpdateData(TRUE);
    const int nName = m_cbNames.GetCurSel();
    if (!IsOuter(nName))
        return;
    // The column's own function: the function list may show none for it.
    const long lFunction = ShownFunction(m_outerColumns[static_cast<size_t>(nName)].m_lFunction);

    CQoString current;
    m_handler.GetOuterColName(nName, current);
    CQoInputDialog dlg(this);
    dlg.m_strTitle = LoadText(IDS_EDIT_FIELD_NAME);
    dlg.m_strPrompt = LoadText(IDS_FIELD_NAME);
    dlg.m_strValue = current.GetString();
    if (dlg.DoModal() != IDOK)
        return;
    const CString strName = dlg.m_strValue;
    if (strName.IsEmpty()) {
        AfxMessageBox(IDS_NAME_EMPTY, MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    // The function takes the column's name too, except the "no function" entry,
    // which many columns share.
    CFunctionManager::CFunction function(CFunctionManager::unusedFunction, CString());
    // The function is renamed only when the column holds a real function that the manager finds.
    const bool bRenameFunction =
        lFunction != CFunctionManager::unusedFunction && m_functionManager.GetFunction(lFunction, function);
    // Names are unique without regard to case, among the columns and among the
    // functions: a clash changes nothing at all.
    bool bTaken = OuterNameTaken(nName, strName);
    // Function names are checked only when a function will be renamed, and the function's own id
    // is excluded. For a column holding id 12 named "Street", "street" passes, but a name carried
    // by id 14 is refused.
    for (int i = 0; bRenameFunction && !bTaken && i < m_functionManager.GetNumFunctions(); ++i) {
        CFunctionManager::CFunction other(CFunctionManager::unusedFunction, CString());
        if (m_functionManager.GetFunctionAt(i, other) && other.GetId() != lFunction &&
            SameName(other.GetName(), strName))
            bTaken = true;
    }
    if (bTaken) {
        AfxMessageBox(IDS_NAME_IN_USE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    if (bRenameFunction) {
        function.SetName(strName);
        // The renamed copy is written back to the manager under its existing id.
        m_functionManager.AddFunction(function);
        // The caption row names the inner columns after their functions.
        for (int i = 0; i < m_handler.NumInnerColumns(); ++i)
            if (m_handler.GetInnerFunction(i) == lFunction)
                m_handler.ChangeColumnName(false, i, CQoString(strName));
    }
    ChangeNameTo(nName, strName);
    // The combo is refilled, then the renamed column is selected again.
    RebuildNameList();
    m_cbNames.SetCurSel(nName);
    OnSelchangeComboNames();
    RefreshList();
}

void CMultiColumnConfig::OnChangeFunctions()
{
    // Cancelling leaves the functions as they were.
    CFunctionManagerConfig dlg(m_functionManager, m_bReadMode, this);
    if (dlg.DoModal() != IDOK)
        return;
    // m_functionManager is a reference, so this overwrites the manager the caller passed in.
    m_functionManager = dlg.GetFunctionManager();
    // The function list is rebuilt before the current column's function is selected again.
    InitFunctionList();
    OnSelchangeComboNames();
    // The mapping follows the functions as they are now: a deleted one is no
    // longer split or composed, a changed combination takes its new parts.
    if (m_bReadMode)
        DisplayReadList();
    else
        DisplayWriteList();
    NotifyListeners();
}

void CMultiColumnConfig::OnNewName()
{
    if (m_bReadMode)
        return;
    // Adds the column, rebuilds the lists, selects the new last entry and then opens the rename
    // dialog. Cancelling that dialog keeps the default name.
    AddOuterColumn(LoadText(IDS_NEW_COLUMN));
    RebuildNameList();
    DisplayWriteList();
    m_cbNames.SetCurSel(m_cbNames.GetCount() - 1);
    OnSelchangeComboNames();
    RenameSelected();
}

void CMultiColumnConfig::OnDeleteName()
{
    const int nName = m_cbNames.GetCurSel();
    if (nName < 0)
        return;
    // RemoveOuterColumn returns at once in read mode, so there nothing is removed.
    RemoveOuterColumn(nName);
    RebuildNameList();
    DisplayWriteList();
    m_cbNames.SetCurSel(0);
    OnSelchangeComboNames();
    NotifyListeners();
}

void CMultiColumnConfig::OnSelectAll() { DoSelectAll(false); }

void CMultiColumnConfig::OnFuncToNames()
{
    CFuncToNamesDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    const int nSelected = m_cbNames.GetCurSel();
    // Renames either every column or only the selected one.
    const bool bAll = dlg.GetChoice() == CFuncToNamesDlg::allFields;
    if (!bAll && !IsOuter(nSelected))
        return;

    // The new names, all checked before the first is given.
    std::vector<std::pair<int, CString>> changes;
    const int nFirst = bAll ? 0 : nSelected;
    // The range stays within both the combo's entries and the page's columns.
    const int nEnd = bAll ? std::min(m_cbNames.GetCount(), GetNumOuterColumns()) : nSelected + 1;
    for (int i = nFirst; i < nEnd; ++i) {
        CFunctionManager::CFunction function(CFunctionManager::unusedFunction, CString());
        // A hidden function is looked up as unusedFunction, so its column takes that entry's name
        // when the manager has one.
        if (m_functionManager.GetFunction(ShownFunction(m_outerColumns[static_cast<size_t>(i)].m_lFunction), function))
            changes.push_back(std::make_pair(i, function.GetName()));
    }
    // Builds the complete set of names as they would be after the change.
    std::vector<CString> names;
    for (int i = 0; i < m_handler.NumOuterColumns(); ++i) {
        CQoString name;
        m_handler.GetOuterColName(i, name);
        names.push_back(name.GetString());
    }
    for (const std::pair<int, CString>& change : changes)
        if (static_cast<size_t>(change.first) < names.size())
            names[static_cast<size_t>(change.first)] = change.second;
    // Every new name is checked against all other future names. If two columns would both take the
    // name of the shared no-function entry, that clash refuses the whole change.
    for (const std::pair<int, CString>& change : changes) {
        for (size_t j = 0; j < names.size(); ++j) {
            if (static_cast<int>(j) != change.first && SameName(names[j], change.second)) {
                AfxMessageBox(IDS_NAME_IN_USE, MB_OK | MB_ICONEXCLAMATION);
                return;
            }
        }
    }

    // Names are only applied once every check has passed, so a refused change leaves every name as
    // it was.
    for (const std::pair<int, CString>& change : changes)
        ChangeNameTo(change.first, change.second);
    RebuildNameList();
    m_cbNames.SetCurSel(nSelected);
    OnSelchangeComboNames();
    RefreshList();
}

void CMultiColumnConfig::OnContextMenu(CWnd*, CPoint point)
{
    if (!m_bEnabled || !::IsWindow(m_list.m_hWnd))
        return;
    const int nColumn = m_list.ColumnAtScreenPoint(point);
    if (nColumn < 0)
        return;

    CQoString name;
    int nOuter = nColumn;
    // Read mode maps the inner column to its owner and fetches the outer name. Write mode uses the
    // column directly, if the handler has a name for it.
    if (m_bReadMode)
        nOuter = m_handler.GetOuterNameOfInnerColumn(nColumn, name);
    else if (!m_handler.GetOuterColName(nColumn, name))
        nOuter = -1;
    if (nOuter < 0)
        return;
    m_cbNames.SetCurSel(nOuter);
    OnSelchangeComboNames();

    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // The disabled title item shows the column's name. Making it the default only sets how it is
    // drawn.
    menu.AppendMenu(MF_STRING | MF_DISABLED, kColumnNameCmd, name.GetString());
    menu.SetDefaultItem(kColumnNameCmd);
    menu.AppendMenu(MF_SEPARATOR);
    // Rename is greyed out when the names come from the file's header row.
    menu.AppendMenu(MF_STRING | (m_bFieldNamesEditable ? 0 : MF_GRAYED | MF_DISABLED), kRenameCmd,
                    LoadText(IDS_EDIT_FIELD_NAME));
    menu.AppendMenu(MF_STRING, kEditFunctionsCmd, LoadText(IDS_EDIT_FUNCTIONS));
    menu.AppendMenu(MF_SEPARATOR);
    // Past these the command ids belong to the items above.
    m_menuFunctions.clear();
    for (const CFunctionManager::CFunction& function : SortedFunctions()) {
        // Capping at kMenuFunctions keeps the ids at or below 1124 (1025 + 99), which stays below
        // kRenameCmd.
        if (m_menuFunctions.size() >= static_cast<size_t>(kMenuFunctions))
            break;
        menu.AppendMenu(MF_STRING, kFirstFunctionCmd + static_cast<UINT>(m_menuFunctions.size()), function.GetName());
        m_menuFunctions.push_back(function.GetId());
    }
    // The page owns the menu, so the chosen command reaches OnPopupCmd through the message map.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CMultiColumnConfig::OnPopupCmd(UINT nID)
{
    if (nID == kRenameCmd) {
        RenameSelected();
        return;
    }
    if (nID == kEditFunctionsCmd) {
        OnChangeFunctions();
        return;
    }
    // The subtraction is unsigned. nID 1030 gives position 5, and kColumnNameCmd gives 102, which
    // is never below the list's size of at most 100, so it is ignored.
    const size_t nPos = nID - kFirstFunctionCmd;
    if (nID < kFirstFunctionCmd || nPos >= m_menuFunctions.size())
        return;
    // The menu's function, looked up by its id in the function list.
    if (SelectFunctionItem(m_menuFunctions[nPos]))
        OnSelchangeComboFunctions();
}

void CMultiColumnConfig::ColoredListCtrlOrderChanged()
{
    // The command is posted, so the order is read only after the current message has been handled.
    if (::IsWindow(m_hWnd))
        PostMessage(WM_COMMAND, kOrderChangedCmd, 0);
}

void CMultiColumnConfig::OnPrivateCmd(UINT nID)
{
    if (nID != kOrderChangedCmd || m_bReadMode || !::IsWindow(m_list.m_hWnd))
        return;
    CHeaderCtrl* pHeader = m_list.GetHeaderCtrl();
    const int nColumns = pHeader != NULL ? pHeader->GetItemCount() : 0;
    if (nColumns <= 0)
        return;
    std::vector<int> order(static_cast<size_t>(nColumns));
    // Reads the displayed position of each data column, for example {2, 0, 1}.
    if (!m_list.GetColumnOrderArray(order.data(), nColumns))
        return;
    std::vector<int> natural(static_cast<size_t>(nColumns));
    for (int i = 0; i < nColumns; ++i)
        natural[static_cast<size_t>(i)] = i;
    // Putting the order back is itself a change of the order: it arrives here
    // again in natural order and changes nothing.
    if (order == natural)
        return;

    // The order must be one of exactly the page's columns; anything else is put
    // back without moving data.
    std::vector<int> sorted(order);
    std::sort(sorted.begin(), sorted.end());
    // The header goes back to natural order, and the data is moved instead, so display column i
    // always shows outer column i.
    m_list.SetColumnOrderArray(nColumns, natural.data());
    if (nColumns != GetNumOuterColumns() || sorted != natural) {
        RefreshList();
        return;
    }
    // Copies are taken so that every slot is filled from the old order. With order {2, 0, 1}, new
    // column 0 is old column 2, new 1 is old 0, and new 2 is old 1.
    const std::vector<COuterColumn> columns(m_outerColumns);
    const std::vector<long> functions(m_outerColumnFunctions);
    for (size_t i = 0; i < order.size(); ++i) {
        const size_t from = static_cast<size_t>(order[i]);
        m_outerColumns[i] = columns[from];
        // The start assignment is reordered the same way wherever it covers both indexes.
        if (i < functions.size() && from < functions.size())
            m_outerColumnFunctions[i] = functions[from];
    }
    // The mapping and names are rebuilt in the new order, and the listeners are told.
    DisplayWriteList();
    RebuildNameList();
    NotifyListeners();
}
