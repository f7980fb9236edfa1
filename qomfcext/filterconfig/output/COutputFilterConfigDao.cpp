/*
 * Edits the database output's target table name and, for each output column, its field type, text
 * length and index flag. The settings live in m_arrColumns between calls. UpdateOutputFilter(0)
 * copies the filter into the page. A nonzero nSave takes the controls through DDX and, when the
 * page holds fewer columns than the filter, reloads them from the source. WriteToFilter then
 * checks the table name and every column before it changes the filter.
 */
#include "COutputFilterConfigDao.h"

#include <afxcmn.h>

#include <CQoException.h>
#include <CQoOutputFilterDB.h>
#include <CQoOutputSource.h>
#include <QoLimits.h>

#include <vector>

#include "QoBatchMessageBox.h"
#include "resource.h"

namespace {

// The page's controls: the list of the columns, and what Enable switches.
const COutputFilterConfigColumns::SLayout layout = {
    IDD_OUTPUT_DAO,
    IDC_OUTDAO_LIST,
    IDC_OUTDAO_FIELDLEN,
    IDC_OUTDAO_TYPE,
    {{"Feld", LVCFMT_LEFT, 45},
     {"Typ", LVCFMT_LEFT, 20},
     {"L\xE4nge", LVCFMT_RIGHT, 20},
     {"indiziert", LVCFMT_LEFT, 15}},
    {IDC_OUTDAO_LBL_TABLE, IDC_OUTDAO_INSTRUCTION, IDC_OUTDAO_INSTRUCTION2, IDC_OUTDAO_LBL_TYPE,
     IDC_OUTDAO_LBL_FIELDLEN, IDC_OUTDAO_TABLE, IDC_OUTDAO_TYPE, IDC_OUTDAO_FIELDLEN, IDC_OUTDAO_INDEXED,
     IDC_OUTDAO_APPLY, IDC_OUTDAO_LIST}};

} // namespace

// The message map sends the type combo's selection change and the apply button to the handlers
// this page inherits.
IMPLEMENT_DYNAMIC(COutputFilterConfigDao, COutputFilterConfigColumns)

BEGIN_MESSAGE_MAP(COutputFilterConfigDao, COutputFilterConfigColumns)
    ON_CBN_SELCHANGE(IDC_OUTDAO_TYPE, OnSelchangeType)
    ON_BN_CLICKED(IDC_OUTDAO_APPLY, OnApply)
END_MESSAGE_MAP()

COutputFilterConfigDao::COutputFilterConfigDao(int nNotifierId, CWnd* pParent)
    : COutputFilterConfigColumnsOf(nNotifierId, layout, pParent), m_bIndexed(FALSE)
{}

COutputFilterConfigDao::~COutputFilterConfigDao() {}

// Beyond the inherited exchange, this adds the table name and the index checkbox; m_bIndexed is
// what TakeSelectedColumn copies into the selected column.
void COutputFilterConfigDao::DoDataExchange(CDataExchange* pDX)
{
    COutputFilterConfigColumns::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OUTDAO_TABLE, m_strTableName);
    DDX_Text(pDX, IDC_OUTDAO_FIELDLEN, m_nFieldLen);
    DDX_CBIndex(pDX, IDC_OUTDAO_TYPE, m_nFieldType);
    DDX_Check(pDX, IDC_OUTDAO_INDEXED, m_bIndexed);
}

BOOL COutputFilterConfigDao::OnInitDialog()
{
    COutputFilterConfigColumns::OnInitDialog();
    InitTypeCombo();
    // The index checkbox stays disabled until ShowColumn gets a row of 0 or more.
    GetDlgItem(IDC_OUTDAO_INDEXED)->EnableWindow(FALSE);

    // A filter loaded before the window existed keeps its table name.
    if (m_strTableName.IsEmpty())
        m_strTableName = "Tabelle";
    SetDlgItemText(IDC_OUTDAO_TABLE, m_strTableName);
    CWnd* pTable = GetDlgItem(IDC_OUTDAO_TABLE);
    pTable->SetFocus();
    // Selecting from 0 to -1 marks the whole name, so typing replaces it.
    pTable->SendMessage(EM_SETSEL, 0, -1);
    return FALSE; // the focus is set
}

// Column 3 is the index column; the other columns go through TypedCellText.
bool COutputFilterConfigDao::CellText(int row, int col, CString& text) const
{
    const SCol& column = m_arrColumns[row];
    if (col == 3)
        text = column.bIndexed ? "ja" : "nein";
    else
        TypedCellText(col, column.strName, column.nType, column.nLength, text);
    return false;
}

void COutputFilterConfigDao::ShowColumn(int row)
{
    ShowTypedColumn(row, m_arrColumns);
    // A row below 0 means nothing is selected: the checkbox keeps its state and is only disabled.
    if (row >= 0) {
        m_bIndexed = m_arrColumns[row].bIndexed ? TRUE : FALSE;
        CheckDlgButton(IDC_OUTDAO_INDEXED, m_bIndexed);
    }
    GetDlgItem(IDC_OUTDAO_INDEXED)->EnableWindow(row >= 0);
}

bool COutputFilterConfigDao::TakeSelectedColumn()
{
    SCol& col = m_arrColumns[m_nSelIndex];
    // When type or length is refused, the index flag is not taken either, so the column stays
    // unchanged.
    if (!TakeTypeAndLength(col, maxTextLen))
        return false;
    col.bIndexed = m_bIndexed != 0;
    return true;
}

bool COutputFilterConfigDao::LoadColumnsFromSource()
{
    // A column new to the page gets defaultType 2 (text) and defaultLen 255.
    return LoadColumns(m_arrColumns, TypedColumn<SCol>(defaultType, defaultLen), false);
}

void COutputFilterConfigDao::UpdateOutputFilter(int nSave)
{
    CQoOutputFilterDB* pFilter = Filter();
    if (pFilter == NULL || m_pOutputSource == NULL)
        return;
    // Both directions need a filter and a source; without either, the call does nothing.
    if (nSave == 0) {
        m_strTableName = pFilter->GetTableName().GetString();
        if (m_strTableName.IsEmpty())
            m_strTableName = "Tabelle";
        const int n = pFilter->NumCols();
        m_arrColumns.SetSize(n);
        for (int i = 0; i < n; ++i) {
            CQoString name;
            pFilter->GetColumnName(i, name);
            SCol& col = m_arrColumns[i];
            col.strName = name.GetString();
            col.bIndexed = pFilter->GetIndexed(i);
            col.nLength = pFilter->GetLength(i);
            col.nType = pFilter->GetType(i);
            // -1 marks the source's data length as not recorded; the filter does not keep it.
            col.nDataLength = -1;
        }
        // Before the window exists, only the members are filled; OnInitDialog shows m_strTableName
        // later.
        if (::IsWindow(m_hWnd)) {
            SetDlgItemText(IDC_OUTDAO_TABLE, m_strTableName);
            ListItemChanged();
            m_list.Invalidate();
        }
        return;
    }
    // When a DDX check fails, UpdateData returns FALSE and nothing is written.
    if (::IsWindow(m_hWnd) && !UpdateData(TRUE))
        return;
    // If the page holds fewer columns than the filter, it reloads from the source first; a failed
    // load stops the save.
    if (GetColumnCount() < pFilter->NumCols() && !LoadColumnsFromSource())
        return;
    WriteToFilter();
}

bool COutputFilterConfigDao::WriteToFilter()
{
    CQoOutputFilterDB* pFilter = Filter();
    CString problem;
    CString table = m_strTableName;
    table.TrimLeft();
    table.TrimRight();
    // Only this check uses the trimmed copy: a name of blanks is refused.
    if (table.IsEmpty())
        problem = "Bitte geben Sie den Namen der Tabelle an, in die geschrieben wird.";
    try {
        // A CQoException from this limit check or from the source lands in the catch below, is
        // shown and ends with false.
        const int n = qolimits::Checked("Spalten", m_pOutputSource->GetNumColumns(), 0, qolimits::maxColumns);
        // The source and every column are checked first: a refusal leaves the
        // filter as it was.
        std::vector<CQoString> names(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            m_pOutputSource->GetColumnName(i, names[static_cast<size_t>(i)]);
        // The check stops at the first problem. Source columns past the page's array are not
        // checked; they get the defaults below. For example, with 3 page columns and 5 source
        // columns, columns 3 and 4 become text of 255 without index.
        for (int i = 0; i < n && i < GetColumnCount() && problem.IsEmpty(); ++i) {
            const SCol& col = m_arrColumns[i];
            const char* name = names[static_cast<size_t>(i)].GetString();
            // Only 1 (numeric) and 2 (text) pass; a column with type 0 gets the unknown-type
            // message.
            if (col.nType != 1 && col.nType != 2)
                problem.Format("Das Feld '%s' hat einen unbekannten Feldtyp (%d). Bitte w\xE4hlen Sie "
                               "'Text' oder 'numerisch'.",
                               name, col.nType);
            else if (col.nType == 2)
                problem = TextLengthProblem(name, col.nLength, maxTextLen);
        }
        if (!problem.IsEmpty()) {
            QoBatchMessageBox(0, IDOK, problem, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        // The filter first changes here, after every check has passed.
        pFilter->NumCols(n);
        for (int i = 0; i < n; ++i) {
            pFilter->ColumnName(i, names[static_cast<size_t>(i)]);
            if (i < GetColumnCount()) {
                const SCol& col = m_arrColumns[i];
                pFilter->SetLength(i, col.nLength);
                pFilter->SetType(i, col.nType);
                pFilter->SetIndexed(i, col.bIndexed);
            } else {
                pFilter->SetLength(i, defaultLen);
                pFilter->SetType(i, defaultType);
                pFilter->SetIndexed(i, false);
            }
        }
        pFilter->SetTableName(static_cast<const char*>(m_strTableName));
    } catch (CQoException const& e) {
        QoBatchMessageBox(0, IDOK, e.Message(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}
