/*
 * Runs the folder-picking dialog: the tree is filled along the start directory once the dialog's
 * windows exist, and the selected path is read back while the dialog is destroyed, so GetDirectory
 * holds it however the dialog was closed.
 */
#include "CDirectoryChooser.h"

#include "resource.h"

IMPLEMENT_DYNAMIC(CDirectoryChooser, CDialog)

BEGIN_MESSAGE_MAP(CDirectoryChooser, CDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDirectoryChooser::CDirectoryChooser(const char* lpszText, CWnd* pParent, const char* lpszStartDir)
    : CDialog(IDD, pParent), m_strText(lpszText != NULL ? lpszText : ""),
      m_strDirectory(lpszStartDir != NULL ? lpszStartDir : "")
{}

CDirectoryChooser::~CDirectoryChooser() {}

void CDirectoryChooser::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DIRECTORY_TREE, m_tree);
    DDX_Text(pDX, IDC_DIRECTORY_TEXT, m_strText);
}

BOOL CDirectoryChooser::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tree.InitDirectoryTreeCtrl(m_strDirectory);
    return TRUE;
}

void CDirectoryChooser::OnDestroy()
{
    CDialog::OnDestroy();
    // Child windows still exist while the parent handles WM_DESTROY, so the tree can still answer
    // here.
    m_strDirectory = m_tree.GetSelectedPath();
}
