/*
 * Shows what a finished conversion did: how many records it wrote and where, the defective records
 * and warnings the run logged, and the folder and the log file. LastRunLog reads the tail of the
 * log file and keeps only the lines of its last run, without their time stamps. Summary builds the
 * text from the Run and those lines. The dialog reads the log once when it opens and keeps it in
 * m_log, so switching between the summary and the log rereads nothing.
 */
#include "CSummaryDlg.h"

#include <shellapi.h>

#include <cstdio>
#include <string>

BEGIN_MESSAGE_MAP(CSummaryDlg, CDialog)
    ON_BN_CLICKED(IDC_SUMMARY_LOG, OnShowLog)
    ON_BN_CLICKED(IDC_SUMMARY_FOLDER, OnOpenFolder)
END_MESSAGE_MAP()

namespace {
// The module's first line of a run (QoMain).
const char kRunStart[] = "Konvertierung von ";
// A long list of defects would bury the rest: the log has them all.
const int kMaxListed = 20;
// Only the end of a large log is read: a run's lines are there.
const long kTail = 1L << 20;

// "Dec 06 2026, 07:21:03 > text" -> "text"
std::string WithoutStamp(const std::string& line)
{
    const size_t mark = line.find(" > ");
    return mark == std::string::npos ? line : line.substr(mark + 3);
}
} // namespace

CSummaryDlg::CSummaryDlg(const Run& run, CWnd* pParent) : CDialog(IDD, pParent), m_run(run) {}

// Returns an empty string when the log cannot be opened. A 3 MiB log is read from its 2 MiB mark;
// a log of 1 MiB or less is read whole.
CString CSummaryDlg::LastRunLog(const char* logFile)
{
    FILE* file = fopen(logFile, "rb");
    if (file == NULL)
        return CString();
    std::string text;
    if (fseek(file, 0, SEEK_END) == 0) {
        const long size = ftell(file);
        if (size > kTail)
            fseek(file, size - kTail, SEEK_SET);
        else
            fseek(file, 0, SEEK_SET);
    }
    char buffer[16384];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    fclose(file);

    std::string run;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = WithoutStamp(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Each line that starts a run discards the lines gathered before it, so only the last run
        // remains; a tail with no such line is kept whole.
        if (line.compare(0, sizeof kRunStart - 1, kRunStart) == 0)
            run.clear();
        run += line + "\r\n";
        start = end + 1;
    }
    return CString(run.c_str());
}

CString CSummaryDlg::Summary(const Run& run, const CString& log)
{
    CString text;
    // An empty table means a file output, a table with no output file means an ODBC source, and
    // otherwise the records went to a table of a file database.
    if (run.table.IsEmpty())
        text.Format("%ld %s konvertiert nach\r\n%s\r\n", run.records, run.records == 1 ? "Satz" : "S\xE4tze",
                    (const char*)run.output);
    else if (run.output.IsEmpty())
        text.Format("%ld %s konvertiert in die Tabelle '%s' der ODBC-Datenquelle\r\n", run.records,
                    run.records == 1 ? "Satz" : "S\xE4tze", (const char*)run.table);
    else
        text.Format("%ld %s konvertiert in die Tabelle '%s' von\r\n%s\r\n", run.records,
                    run.records == 1 ? "Satz" : "S\xE4tze", (const char*)run.table, (const char*)run.output);

    // The defective records and the values cut, as the run logged them.
    CString defects, notes;
    int listed = 0, more = 0;
    const std::string lines = (const char*)log;
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find("\r\n", start);
        if (end == std::string::npos)
            end = lines.size();
        const std::string line = lines.substr(start, end - start);
        // At the text's end, end equals its size, so start moves past it and the loop stops.
        start = end + 2;
        const bool defect = line.compare(0, 18, "Fehlerhafter Satz ") == 0;
        // The count of records left out is said above already.
        const bool note =
            line.compare(0, 3, "W: ") == 0 && line.find(" fehlerhafte S\xE4tze ausgelassen") == std::string::npos;
        if (!defect && !note)
            continue;
        // Defects and notes share the limit: with 25 such lines, 20 are listed and the other 5 are
        // only counted.
        if (listed == kMaxListed) {
            ++more;
            continue;
        }
        ++listed;
        (defect ? defects : notes) += (line.substr(defect ? 0 : 3) + "\r\n").c_str();
    }
    text += "\r\n";
    // The run's own count of skipped records wins over the log; the all-clear line appears only
    // when neither of them shows a defect.
    if (run.skipped > 0) {
        CString count;
        count.Format("Fehlerhafte S\xE4tze: %ld ausgelassen\r\n", run.skipped);
        text += count;
    } else if (defects.IsEmpty()) {
        text += "Keine fehlerhaften S\xE4tze.\r\n";
    }
    text += defects;
    if (!notes.IsEmpty())
        text += "Hinweise:\r\n" + notes;
    if (more > 0) {
        CString rest;
        rest.Format("... und %d weitere Zeilen im Protokoll.\r\n", more);
        text += rest;
    }
    text += "\r\n";
    if (!run.folder.IsEmpty())
        text += "Ordner: " + run.folder + "\r\n";
    text += "Protokoll: " + run.logFile + "\r\n";
    return text;
}

BOOL CSummaryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_log = LastRunLog(m_run.logFile);
    SetDlgItemText(IDC_SUMMARY_TEXT, Summary(m_run, m_log));
    GetDlgItem(IDC_SUMMARY_FOLDER)->EnableWindow(!m_run.folder.IsEmpty());
    GetDlgItem(IDOK)->SetFocus();
    // Returns FALSE because the focus was set to OK above; TRUE would let the dialog move the
    // focus to its first control.
    return FALSE;
}

void CSummaryDlg::OnShowLog()
{
    // The same place shows the summary or the run's log, one click apart.
    m_bShowingLog = !m_bShowingLog;
    SetDlgItemText(IDC_SUMMARY_TEXT, m_bShowingLog ? m_log : Summary(m_run, m_log));
    SetDlgItemText(IDC_SUMMARY_LOG, m_bShowingLog ? "\xDC"
                                                    "bersicht"
                                                  : "Protokoll anzeigen");
}

void CSummaryDlg::OnOpenFolder()
{
    // The desktop's own file manager, as a double click on the folder would.
    if ((INT_PTR)ShellExecuteA(m_hWnd, "open", m_run.folder, NULL, NULL, SW_SHOWNORMAL) <= 32) {
        CString text;
        text.Format("Der Ordner '%s' kann nicht ge\xF6"
                    "ffnet werden.",
                    (const char*)m_run.folder);
        ::MessageBoxA(m_hWnd, text, "qoconvert", MB_OK | MB_ICONSTOP);
    }
}
