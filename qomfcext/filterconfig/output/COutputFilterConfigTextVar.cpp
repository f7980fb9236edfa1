/*
 * The page for delimited text output: it turns the filter's setting characters into combo box
 * texts and back, writes the page's settings and the source's column names into the filter, and
 * previews by running the filter itself over the first rows. OnInitDialog fills the boxes, loads
 * the page from the filter and then applies. The refresh button, Enter, DefaultAction and
 * RefreshDisplay all go through OnApply, which saves the page into the filter and then builds the
 * preview, so the preview never shows settings that the filter does not hold.
 */
#include "COutputFilterConfigTextVar.h"

#include <CQoException.h>
#include <CQoFile.h>
#include <CQoOutputFilterTextVar.h>
#include <CQoOutputSource.h>

#include "COutputCharSetChoice.h"
#include "QoBatchMessageBox.h"
#include "resource.h"

namespace {

const char kTab[] = "[TAB]";

// The text of a setting character; character 0 ("none") is the empty text.
CString TextOf(char ch)
{
    CString text;
    if (ch != 0)
        text = CString(ch, 1);
    return text;
}

// Only the first character of a longer text counts, e.g. "ab" gives 'a'; the empty text gives 0,
// the counterpart of TextOf.
char CharOf(const CString& text) { return text.IsEmpty() ? 0 : text[0]; }

// Puts the value into a combo box with an edit field exactly as it is. The
// platform's selection by text matches prefixes, and the empty text is a
// prefix of every entry: an escape character "none" would come back as the
// first entry of the list and be written into the filter at the next apply.
void ShowComboText(CWnd* pDlg, int nIDC, const CString& value)
{
    CComboBox* pCombo = static_cast<CComboBox*>(pDlg->GetDlgItem(nIDC));
    // An empty value skips the lookup and selects nothing (CB_ERR clears the selection), so the
    // edit field then shows the empty text.
    const int index = value.IsEmpty() ? CB_ERR : pCombo->FindStringExact(-1, value);
    pCombo->SetCurSel(index);
    if (index == CB_ERR)
        pCombo->SetWindowText(value);
}

// Refills the box, caps its edit field when limit is positive, and preselects the entry at index
// select.
void FillCombo(CWnd* pDlg, int nIDC, int limit, const char* const* items, int count, int select)
{
    CComboBox* pCombo = static_cast<CComboBox*>(pDlg->GetDlgItem(nIDC));
    pCombo->ResetContent();
    if (limit > 0)
        pCombo->LimitText(limit);
    for (int i = 0; i < count; ++i)
        pCombo->AddString(items[i]);
    pCombo->SetCurSel(select);
}

} // namespace

IMPLEMENT_DYNAMIC(COutputFilterConfigTextVar, COutputFilterConfig)

BEGIN_MESSAGE_MAP(COutputFilterConfigTextVar, COutputFilterConfig)
    ON_BN_CLICKED(IDC_OUTVAR_REFRESH, OnApply)
END_MESSAGE_MAP()

COutputFilterConfigTextVar::COutputFilterConfigTextVar(int nNotifierId, CWnd* pParent)
    : COutputFilterConfig(nNotifierId, IDD_OUTPUT_TEXTVAR, pParent), m_nCharSet(-1), m_bByteOrderMark(FALSE),
      m_bAlwaysEnclose(FALSE), m_bNamesFirstLine(FALSE), m_bCharSetHintShown(false)
{}

COutputFilterConfigTextVar::~COutputFilterConfigTextVar() {}

int COutputFilterConfigTextVar::Create(CWnd* pParent) { return CDialog::Create(IDD_OUTPUT_TEXTVAR, pParent); }

// The dynamic_cast yields NULL when the assigned filter is of another kind, and every caller then
// returns early.
CQoOutputFilterTextVar* COutputFilterConfigTextVar::Filter() const
{
    return dynamic_cast<CQoOutputFilterTextVar*>(m_pOutputFilter);
}

void COutputFilterConfigTextVar::DoDataExchange(CDataExchange* pDX)
{
    COutputFilterConfig::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OUTVAR_PREVIEW, m_strPreview);
    DDX_CBIndex(pDX, IDC_OUTVAR_CHARSET, m_nCharSet);
    // Saving reads the box's text, whether it was picked or typed; loading goes through
    // ShowComboText for the reason given there.
    if (pDX->m_bSaveAndValidate) {
        DDX_CBString(pDX, IDC_OUTVAR_DELIMITER, m_strDelimiter);
        DDX_CBString(pDX, IDC_OUTVAR_ENCLOSER, m_strEncloser);
        DDX_CBString(pDX, IDC_OUTVAR_ESCAPE, m_strEscape);
    } else {
        ShowComboText(this, IDC_OUTVAR_DELIMITER, m_strDelimiter);
        ShowComboText(this, IDC_OUTVAR_ENCLOSER, m_strEncloser);
        ShowComboText(this, IDC_OUTVAR_ESCAPE, m_strEscape);
    }
    DDX_Check(pDX, IDC_OUTVAR_ALWAYS_ENCLOSE, m_bAlwaysEnclose);
    DDX_Check(pDX, IDC_OUTVAR_NAMES_FIRST, m_bNamesFirstLine);
    DDX_Check(pDX, IDC_OUTVAR_BOM, m_bByteOrderMark);
}

BOOL COutputFilterConfigTextVar::OnInitDialog()
{
    CDialog::OnInitDialog();
    static const char* const delimiters[] = {kTab, ";", ",", "~", "|"};
    // These preselections (";", the double quote, the backslash) last only until
    // UpdateOutputFilter(0) below shows the filter's own values.
    FillCombo(this, IDC_OUTVAR_DELIMITER, 1, delimiters, 5, 1);
    static const char* const enclosers[] = {"\"", "'"};
    FillCombo(this, IDC_OUTVAR_ENCLOSER, 1, enclosers, 2, 0);
    static const char* const escapes[] = {"\\"};
    FillCombo(this, IDC_OUTVAR_ESCAPE, 1, escapes, 1, 0);
    COutputCharSetChoice::Fill(*static_cast<CComboBox*>(GetDlgItem(IDC_OUTVAR_CHARSET)));

    // Loading comes first so that OnApply writes the filter's values back unchanged, and the first
    // preview shows what the filter already holds.
    UpdateOutputFilter(0);
    OnApply();
    return TRUE;
}

void COutputFilterConfigTextVar::Enable(bool bOn)
{
    // The page can be told to enable before Create or after its window is gone; nothing happens
    // then.
    if (!::IsWindow(m_hWnd))
        return;
    static const int ids[] = {IDC_OUTVAR_LBL_DELIMITER,
                              IDC_OUTVAR_LBL_ENCLOSER,
                              IDC_OUTVAR_LBL_ESCAPE,
                              IDC_OUTVAR_LBL_CHARSET,
                              IDC_OUTVAR_DELIMITER,
                              IDC_OUTVAR_ENCLOSER,
                              IDC_OUTVAR_ESCAPE,
                              IDC_OUTVAR_CHARSET,
                              IDC_OUTVAR_ALWAYS_ENCLOSE,
                              IDC_OUTVAR_NAMES_FIRST,
                              IDC_OUTVAR_REFRESH,
                              IDC_OUTVAR_PREVIEW,
                              IDC_OUTVAR_BOM};
    for (int id : ids)
        if (CWnd* pCtrl = GetDlgItem(id))
            pCtrl->EnableWindow(bOn);
}

void COutputFilterConfigTextVar::DefaultAction() { OnApply(); }

void COutputFilterConfigTextVar::RefreshDisplay() { OnApply(); }

// Enter builds a preview instead of running CDialog::OnOK, which would end the dialog.
void COutputFilterConfigTextVar::OnOK() { DefaultAction(); }

void COutputFilterConfigTextVar::UpdateOutputFilter(int nSave)
{
    CQoOutputFilterTextVar* pFilter = Filter();
    if (pFilter == NULL)
        return;
    // nSave 0 loads the page from the filter; any other value saves the page into it.
    if (nSave == 0) {
        m_strDelimiter = pFilter->Delimiter() == '\t' ? CString(kTab) : TextOf(pFilter->Delimiter());
        m_strEncloser = TextOf(pFilter->Encloser());
        m_strEscape = TextOf(pFilter->Escape());
        m_nCharSet = COutputCharSetChoice::IndexOf(pFilter->FileCharSet());
        m_bByteOrderMark = pFilter->ByteOrderMark() ? TRUE : FALSE;
        m_bAlwaysEnclose = pFilter->ForceEncloser() ? TRUE : FALSE;
        m_bNamesFirstLine = pFilter->WriteHeaderFlag() ? TRUE : FALSE;
        // Before Create only the members change; OnInitDialog loads them again into the controls.
        if (::IsWindow(m_hWnd))
            UpdateData(FALSE);
        return;
    }
    // Without a source nothing is saved at all, not even the characters and switches below.
    if (m_pOutputSource == NULL)
        return;
    if (::IsWindow(m_hWnd))
        UpdateData(TRUE);
    try {
        // The loop bound is the count the filter reports after NumCols(n), not n itself.
        const int n = m_pOutputSource->GetNumColumns();
        pFilter->NumCols(n);
        for (int i = 0; i < pFilter->NumCols(); ++i) {
            CQoString name;
            m_pOutputSource->GetColumnName(i, name);
            pFilter->ColumnName(i, name);
        }
    } catch (CQoException const& e) {
        // A failure is reported, but the character settings below are still written.
        QoBatchMessageBox(0, IDOK, e.Message(), MB_OK | MB_ICONEXCLAMATION);
    }
    // Only the exact text "[TAB]" becomes '\t'; otherwise ";" gives ';' and an empty box gives 0.
    pFilter->Delimiter(m_strDelimiter == kTab ? '\t' : CharOf(m_strDelimiter));
    pFilter->Encloser(CharOf(m_strEncloser));
    pFilter->Escape(CharOf(m_strEscape));
    pFilter->FileCharSet(COutputCharSetChoice::CharSetOf(m_nCharSet));
    pFilter->ByteOrderMark(m_bByteOrderMark == 1);
    pFilter->ForceEncloser(m_bAlwaysEnclose == 1);
    pFilter->WriteHeaderFlag(m_bNamesFirstLine == 1);
}

void COutputFilterConfigTextVar::OnApply()
{
    CQoOutputFilterTextVar* pFilter = Filter();
    if (pFilter == NULL || m_pOutputSource == NULL)
        return;
    UpdateOutputFilter(1);
    // The hint shows at most once per page object, the first time an apply finds index 1 in the
    // character set box.
    if (m_nCharSet == 1 && !m_bCharSetHintShown) {
        // Marked first: a preview asked for while the box is open does not show it again.
        m_bCharSetHintShown = true;
        QoBatchMessageBox(0, IDOK, (UINT)IDS_PREVIEW_DOS_HINT, MB_OK);
    }
    BuildPreview(pFilter);
    // Puts the new preview into its edit field and shows the settings again from the members.
    if (::IsWindow(m_hWnd))
        UpdateData(FALSE);
}

void COutputFilterConfigTextVar::BuildPreview(CQoOutputFilterTextVar* pFilter)
{
    // Emptied first, so that an early return leaves nothing but the problem text.
    m_strPreview.Empty();
    // The filter refuses to write such a file; a preview of it would deceive.
    if (const char* problem = pFilter->SettingsProblem()) {
        m_strPreview = problem;
        return;
    }
    try {
        CQoString line;
        pFilter->WriteHeader(&line);
        m_strPreview += line.GetString();
        const int columns = pFilter->NumCols();
        // At most min(GetNumRows(), previewRows) rows: a source of 3 rows gives the header and 3
        // lines, one of 500 rows gives 50.
        for (long r = 0; r < m_pOutputSource->GetNumRows() && r < previewRows; ++r) {
            // Each row starts with InitRow; value c of the source becomes value c of the filter,
            // for the filter's column count that UpdateOutputFilter set.
            pFilter->InitRow();
            for (int c = 0; c < columns; ++c) {
                CQoString value;
                m_pOutputSource->GetValue(r, c, value);
                pFilter->Value(c, value);
            }
            pFilter->WriteRow(&line);
            m_strPreview += line.GetString();
        }
    } catch (CQoException const& e) {
        // The rows so far, then why the next one cannot be written.
        m_strPreview += e.Message();
    }
}
