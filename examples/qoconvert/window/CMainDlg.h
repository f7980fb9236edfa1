// CMainDlg - the sample program's main window. The user picks what is read
// (delimited or fixed-length text, fixed-column lines, a dBase file, a file
// database - Access-type, .mdb, .xlsx, .xls - or an ODBC source) and configures it
// on the library's page for its filter, with a live preview; picks what is
// written (delimited or fixed-length text, a dBase file, a table of a file
// database or an ODBC source) and configures it on its output page, whose
// preview shows the records as they will be written; and converts.
// "Spalten..." opens the output columns: composed of the input's columns
// (combinations such as street and town in one column), chosen and ordered.
// The project (a folder, chosen with "...") keeps the filters' settings, so
// that the same project converts from the command line.
#pragma once

#include <afxwin.h>

#include <CModifiedListener.h>
#include <CQoInputFilter.h>
#include <CQoOutputFilter.h>

#include <algorithm>
#include <memory>

#include "../conversion/CConversion.h"
#include "../columns/CPreviewRecords.h"
#include "CWindowLayout.h"
#include "CWindowMemory.h"
#include "resource.h"

class CInputFilterConfig;
class COutputFilterConfig;

class CMainDlg : public CDialog, public CModifiedListener
{
public:
    enum { IDD = IDD_MAIN };
    // The notifier ids of the two pages.
    enum { idInputPage = 1, idOutputPage = 2 };

    CMainDlg(CWnd* pParent = NULL);
    ~CMainDlg() override;

    // A page changed its filter: the output side follows the input's settings.
    int ModifiedListenerSetModified(int bModified, int nNotifierId) override;
    // The conversion started by "Konvertieren" is over (the module's result code).
    void ConversionDone(int code);

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    afx_msg void OnConvert();
    afx_msg void OnBrowseInput();
    afx_msg void OnBrowseOutput();
    afx_msg void OnBrowseProject();
    afx_msg void OnInputPlaceChanged();
    afx_msg void OnInputKindChanged();
    afx_msg void OnOutputFileChanged();
    afx_msg void OnFormatChanged();
    afx_msg void OnColumns();
    afx_msg void OnDestroy();
    afx_msg void OnAbort();
    virtual void OnCancel();
    afx_msg LRESULT OnRunStart(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRunProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRunResult(WPARAM wParam, LPARAM lParam);
    // As a desktop window (CMainDlgDesktop.cpp).
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnDropFiles(HDROP drop);
    afx_msg void OnRecentProjects();
    DECLARE_MESSAGE_MAP()

private:
    // Reads the project of the program's folder into the job and shows it;
    // a folder without a project keeps what is shown.
    void LoadProject();
    void ShowJob();
    // A new input filter of the job's kind on its file or source, with its
    // page; what cannot be read is named in the status line.
    void MakeInputPage();
    // Why a text input's file is no text (empty: it may be).
    static CString NotText(const CJobInput& input, CQoInputFilter& filter);
    // What the input page set goes into the job, and the output side shows
    // the records as a conversion of the project would read them.
    void FollowInput();
    void MakeOutputPage();
    // Takes what the input page shows into the job, as its own apply would.
    void ApplyInputPage();
    // The same for the output page.
    void ApplyOutputPage();
    // After a new input file: the output's fields fitted to its records.
    void FitOutputToInput();
    // The labels and fields that the kinds of input and output need.
    void ShowKinds();
    // Places the pages below their file rows and fits the window around them.
    void Arrange();
    bool Browse(CJobSide& side, bool open);
    void Status(const CString& text);
    // While a conversion runs only "Abbrechen" takes input.
    void EnableForRun(bool running);
    // What the finished run did, in the window's summary dialog.
    void ShowSummary();
    // A file output's name that the user has not typed or picked takes the
    // extension of the new kind of output.
    void FollowOutputName(int previousKind);

    // The layout just laid out is the smallest; the controls follow the
    // window's size from it, and the window takes the size the user gave it.
    void CaptureLayout();
    void FitToUserSize();
    void RememberWindowSize();
    void OpenProjectFolder(const CQoString& folder);

    CWindowLayout m_layout;
    CWindowMemory m_memory;

    HANDLE m_hCancel;        // the running conversion's cancel event, else NULL
    long long m_llInputSize; // of the running conversion's input; -1 unknown
    bool m_bCloseWhenDone;
    // The module's result of the running conversion (WM_QOCONVERT_RESULT).
    bool m_bRunResult = false;
    long m_lRunRecords = 0;
    long m_lRunSkipped = 0;

    // What the window shows and edits (its fields exchange data with it).
    CConversion m_job;
    CString m_project;
    bool m_bRebuilding; // the pages' notifications are not followed

    std::unique_ptr<CQoInputFilter> m_input; // configured on the input page
    CPreviewRecords m_preview;               // its first rows, for the output side
    std::unique_ptr<CQoOutputFilter> m_output;
    std::unique_ptr<CInputFilterConfig> m_inputPage;
    std::unique_ptr<COutputFilterConfig> m_outputPage;
};
