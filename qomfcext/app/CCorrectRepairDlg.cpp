/*
 * Edits m_strRecord in a single edit control. CCorrectRepairDlgDoIt copies the record in, runs the
 * dialog modally and, on OK, copies the edited text back. DoDataExchange lifts the edit's length
 * limit before loading the edit.
 */
#include "CCorrectRepairDlg.h"

#include "CQoString.h"
#include "CRepairRecordDlg.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CCorrectRepairDlg, CDialog)
END_MESSAGE_MAP()

CCorrectRepairDlg::CCorrectRepairDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CCorrectRepairDlg::~CCorrectRepairDlg() {}

void CCorrectRepairDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        // A record may be longer than an edit takes by typing.
        SendDlgItemMessage(IDC_REPAIR_CORRECTION, EM_LIMITTEXT, 0, 0);
    }
    DDX_Text(pDX, IDC_REPAIR_CORRECTION, m_strRecord);
}

BOOL CCorrectRepairDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRepairRecordDlg::ShowRecordName(this, RECT{7, 78, 205, 86}, SS_LEFT);
    return TRUE;
}

int CCorrectRepairDlgDoIt(CQoString& record)
{
    CCorrectRepairDlg dlg(NULL);
    dlg.m_strRecord = CString(record.GetString(), record.GetLength());
    // Any result but IDOK, cancel included, leaves record untouched and answers 0.
    if (dlg.DoModal() != IDOK)
        return 0;
    record = CQoString(dlg.m_strRecord, dlg.m_strRecord.GetLength());
    return 1;
}
