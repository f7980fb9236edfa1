// CSummaryDlg - "Ergebnis der Konvertierung": what a finished run did, shown
// by the window once the output is in place. It names the records written,
// where they went (the file or table and its folder), the defective records
// that were left out or taken over repaired and the values cut, each named by
// its place in the input as the log names it, and where the log is. The log
// of the run itself is one click away in the same dialog, the output's folder
// another.
//
//     CSummaryDlg::Run run = {records, skipped, output, table, folder, log};
//     CSummaryDlg(run, this).DoModal();
#pragma once

#include <afxwin.h>

#include "resource.h"

class CSummaryDlg : public CDialog
{
public:
    enum { IDD = IDD_SUMMARY };

    struct Run {
        long records;    // written
        long skipped;    // defective records left out
        CString output;  // the output file or database file; empty for an ODBC source
        CString table;   // the output table; empty for a file
        CString folder;  // the output's folder; empty for an ODBC source
        CString logFile; // the project's log
    };

    CSummaryDlg(const Run& run, CWnd* pParent = NULL);
    CSummaryDlg(const CSummaryDlg&) = delete;
    CSummaryDlg& operator=(const CSummaryDlg&) = delete;

    // The text of the summary; `log` is the run's part of the log.
    static CString Summary(const Run& run, const CString& log);
    // The lines of the log from the last run's first line on, without their
    // time stamps (empty when the log cannot be read).
    static CString LastRunLog(const char* logFile);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnShowLog();
    afx_msg void OnOpenFolder();
    DECLARE_MESSAGE_MAP()

private:
    Run m_run;
    CString m_log;
    bool m_bShowingLog = false;
};
