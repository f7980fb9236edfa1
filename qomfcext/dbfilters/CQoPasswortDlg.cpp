/*
 * Asks for a database file's password. Ask fills the prompt from string IDS_PASSWORD_PROMPT with
 * the file name, shows the dialog modally and hands back the typed text only on OK. In batch mode
 * it logs RefusedText and answers as a cancel.
 */
#include "CQoPasswortDlg.h"

#include "QoBatchMessageBox.h"
#include "QoErrorRoute.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CQoPasswortDlg, CDialog)
END_MESSAGE_MAP()

CQoPasswortDlg::CQoPasswortDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CQoPasswortDlg::~CQoPasswortDlg() {}

void CQoPasswortDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PASSWORD_EDIT, m_strPassword);
    DDX_Text(pDX, IDC_PASSWORD_PROMPT, m_strPrompt);
}

CString CQoPasswortDlg::RefusedText(const char* file)
{
    CString text;
    text.Format("Die Datenbank '%s' ist durch ein Passwort gesch\xFCtzt; das Passwort fehlt oder ist falsch.",
                file ? file : "");
    return text;
}

bool CQoPasswortDlg::Ask(const char* file, CString& password)
{
    // On cancel or in batch mode `password` is left as it was; a null file is shown as an empty
    // name.
    if (QoBatchMessageBoxGetMode()) {
        // Nobody is there to type it: the run goes on as after a cancel.
        CString text = RefusedText(file) + " (Stapelbetrieb: keine Abfrage)";
        QoHandleError(CQoException(CQoException::textError, text, nullptr), QoOnError::log);
        return false;
    }
    CString format;
    format.LoadString(IDS_PASSWORD_PROMPT);
    CQoPasswortDlg dlg;
    // The prompt must be set before DoModal, because the dialog's first data exchange copies it
    // into the prompt control.
    dlg.m_strPrompt.Format(format, file ? file : "");
    if (dlg.DoModal() != IDOK)
        return false;
    password = dlg.m_strPassword;
    return true;
}
