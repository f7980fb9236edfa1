// The program's real window, driven from outside as a user would: qoconvert.exe
// is started on a project folder made here, its controls are found by their
// ids, clicks and keys go to them, and what it then shows (the status line,
// the repair and error dialogs, the summary) and logs is read back.
#include <windows.h>

#include <gtest/gtest.h>

#include <Capture.h>
#include <DialogDriver.h>
#include <Input.h>

#include <fstream>
#include <functional>
#include <string>

#include "../conversion/QoConvertRun.h"
#include "../window/resource.h"

namespace {

// Ids of the library's dialogs that the program opens.
const int kRepairIgnore = 4124;     // "Satz ignorieren"
const int kRepairRecordName = 4125; // which record it is

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// 1200 customers, after the names line; record 1100 has a field too many,
// the name of record 1150 does not fit the fixed-length output's 10
// characters. Both lie beyond the rows the window's previews read.
const std::string kCustomers = [] {
    std::string text = "Nr;Name;Ort\r\n";
    for (int i = 1; i <= 1200; ++i) {
        const std::string nr = std::to_string(i);
        text += nr + (i == 1150 ? ";Schmidt-Rottluff;Chemnitz" : ";Meier;Bonn") + (i == 1100 ? ";zuviel" : "") + "\r\n";
    }
    return text;
}();
const char kFixedIni[] =
    "[Eingabe]\r\nDatei=kunden.txt\r\n[Eingabefilter]\r\ndelimiter=59\r\nencloser=34\r\nfirstrownames=1\r\n"
    "[Ausgabe]\r\nDatei=kunden.fix\r\nFormat=1\r\n[Ausgabefilter]\r\ncrlf=1\r\ncolumns=3\r\n"
    "column0_len=4\r\ncolumn1_len=10\r\ncolumn2_len=10\r\n";

// A fresh project folder with its qoconvert.ini and the customers as
// kunden.txt.
std::string Project(const std::string& name, const std::string& ini)
{
    // In the temporary folder rather than the checkout: the summary's picture
    // shows the folder, and it must be the same from every checkout.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "qoconvert-fenster";
    CreateDirectoryA(folder.c_str(), NULL);
    folder += "\\" + name;
    CreateDirectoryA(folder.c_str(), NULL);
    DeleteFileA((folder + "\\qoconvert.log").c_str());
    WriteFile(folder + "\\qoconvert.ini", ini);
    WriteFile(folder + "\\kunden.txt", kCustomers);
    return folder;
}

// qoconvert.exe from beside this test, started with `args`.
PROCESS_INFORMATION Start(const std::string& args)
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string line = "\"" + std::string(path, strrchr(path, '\\')) + "\\qoconvert.exe\" " + args;
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    if (CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        CloseHandle(pi.hThread);
    return pi;
}

DWORD ProcessOf(HWND hwnd)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

// The first visible top-level window that `match` takes, waited for until
// `ms` have passed (NULL if none came).
HWND WaitForWindow(const std::function<bool(HWND)>& match, DWORD ms)
{
    std::pair<const std::function<bool(HWND)>*, HWND> found{&match, NULL};
    qotest::WaitFor(
        [&] {
            EnumWindows(
                [](HWND hwnd, LPARAM param) -> BOOL {
                    auto& f = *reinterpret_cast<std::pair<const std::function<bool(HWND)>*, HWND>*>(param);
                    if (IsWindowVisible(hwnd) && (*f.first)(hwnd))
                        f.second = hwnd;
                    return f.second == NULL;
                },
                reinterpret_cast<LPARAM>(&found));
            return found.second != NULL;
        },
        ms);
    return found.second;
}

// A control's text as WM_GETTEXT answers it: GetWindowText does not ask
// the controls of another process.
std::string TextOf(HWND control)
{
    if (control == NULL)
        return std::string();
    std::string text(SendMessageA(control, WM_GETTEXTLENGTH, 0, 0) + 1, '\0');
    text.resize(SendMessageA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0])));
    return text;
}

std::string TextOf(HWND dialog, int id) { return TextOf(GetDlgItem(dialog, id)); }

// Every text a dialog shows, one control a line.
std::string AllTexts(HWND dialog)
{
    std::string text;
    for (HWND c = GetWindow(dialog, GW_CHILD); c != NULL; c = GetWindow(c, GW_HWNDNEXT))
        text += TextOf(c) + "\n";
    return text;
}

// qoconvert.exe with its window on a project folder; ended at the end.
class Program
{
public:
    explicit Program(const std::string& folder) : m_folder(folder), m_process(Start("\"" + folder + "\""))
    {
        if (m_process.hProcess != NULL)
            m_main = Dialog("qoconvert", 20000, IDC_CONVERT);
    }
    ~Program()
    {
        if (m_process.hProcess == NULL)
            return;
        if (m_main != NULL)
            PostMessageA(m_main, WM_COMMAND, IDCANCEL, 0);
        if (WaitForSingleObject(m_process.hProcess, 5000) != WAIT_OBJECT_0)
            TerminateProcess(m_process.hProcess, 99);
        WaitForSingleObject(m_process.hProcess, 5000);
        CloseHandle(m_process.hProcess);
    }
    HWND Main() const { return m_main; }
    DWORD Pid() const { return m_process.dwProcessId; }
    qotest::Dialog Window() const { return qotest::Dialog(m_main); }
    // A dialog of the program besides its main window (any title: null).
    HWND Dialog(const char* title, DWORD ms = 10000, int control = 0) const
    {
        return WaitForWindow(
            [&](HWND hwnd) {
                char cls[16] = "";
                GetClassNameA(hwnd, cls, sizeof cls);
                return ProcessOf(hwnd) == Pid() && hwnd != m_main && strcmp(cls, "#32770") == 0 &&
                       (title == nullptr || qotest::WindowText(hwnd) == title) &&
                       (control == 0 || GetDlgItem(hwnd, control) != NULL);
            },
            ms);
    }
    std::string Status() const { return TextOf(m_main, IDC_STATUS); }
    // Waits until the window's run is over (Konvertieren enabled again).
    bool RunOver(DWORD ms = 20000) const
    {
        return qotest::WaitFor([&] { return IsWindowEnabled(GetDlgItem(m_main, IDC_CONVERT)) != FALSE; }, ms);
    }
    std::string Log() const { return ReadFile(m_folder + "\\qoconvert.log"); }
    // The module's result code as the window logged it.
    bool Logged(int code) const
    {
        return Log().find("Ergebnis der Konvertierung: " + std::to_string(code)) != std::string::npos;
    }

private:
    std::string m_folder;
    PROCESS_INFORMATION m_process;
    HWND m_main = NULL;
};

TEST(QoConvertWindow, SummaryNamesWhatTheRunDidAndRecordsByTheirPlaceInTheInput)
{
    const std::string folder = Project("summary", kFixedIni);
    Program program(folder);
    ASSERT_NE(nullptr, program.Main());
    program.Window().Press(IDC_CONVERT);

    // The user skips the defective record in the repair dialog.
    HWND repair = program.Dialog("Daten korrigieren...");
    ASSERT_NE(nullptr, repair);
    qotest::Dialog(repair).Press(kRepairIgnore);

    HWND summary = program.Dialog("Ergebnis der Konvertierung");
    ASSERT_NE(nullptr, summary);
    qotest::Dialog dialog(summary);
    const std::string text = TextOf(summary, IDC_SUMMARY_TEXT);
    const std::string expected[] = {
        "1199 S\xE4tze konvertiert nach\r\n" + folder + "\\kunden.fix\r\n",
        "Fehlerhafte S\xE4tze: 1 ausgelassen\r\n",
        // Named by place and line whatever was skipped before.
        "Fehlerhafter Satz \xFC"
        "bersprungen: Satz 1100 (Zeile 1101): ",
        "1 Wert auf die L\xE4nge des Ausgabefeldes gek\xFCrzt, der erste in Satz 1150 (Zeile 1151)",
        "Ordner: " + folder + "\r\n",
        "Protokoll: " + folder + "\\qoconvert.log\r\n",
    };
    for (const std::string& part : expected)
        EXPECT_NE(std::string::npos, text.find(part)) << "missing: " << part << "\nin:\n" << text;
    EXPECT_EQ(text.find("ausgelassen"), text.rfind("ausgelassen")) << "said twice:\n" << text;
    // The status line keeps the gist once the dialog has gone.
    EXPECT_EQ("1199 S\xE4tze konvertiert nach " + folder + "\\kunden.fix; 1 fehlerhafte ausgelassen", program.Status());

    if (const char* dir = getenv("QO_CAPTURE_DIR"))
        qotest::CaptureWindow(summary, (std::string(dir) + "\\qoconvert-summary.png").c_str());

    // The run's log in the same place, and back.
    dialog.Press(IDC_SUMMARY_LOG);
    EXPECT_TRUE(
        qotest::WaitFor([&] { return TextOf(summary, IDC_SUMMARY_TEXT).find("Konvertierung von ") == 0; }, 3000))
        << TextOf(summary, IDC_SUMMARY_TEXT);
    EXPECT_NE(std::string::npos, TextOf(summary, IDC_SUMMARY_TEXT).find("Konvertierung beendet mit 3"));
    EXPECT_EQ("\xDC"
              "bersicht",
              TextOf(summary, IDC_SUMMARY_LOG));
    dialog.Press(IDC_SUMMARY_LOG);
    EXPECT_TRUE(qotest::WaitFor([&] { return TextOf(summary, IDC_SUMMARY_TEXT) == text; }, 3000));
    // The folder opens in the desktop's file manager, a program of its own.
    dialog.Press(IDC_SUMMARY_FOLDER);
    const std::string name = folder.substr(folder.rfind('\\') + 1);
    HWND other = WaitForWindow(
        [&](HWND hwnd) {
            return ProcessOf(hwnd) != program.Pid() && ProcessOf(hwnd) != GetCurrentProcessId() &&
                   qotest::WindowText(hwnd).find(name) != std::string::npos;
        },
        15000);
    EXPECT_NE(nullptr, other) << "no window shows " << name;
    if (other != NULL)
        PostMessageA(other, WM_CLOSE, 0, 0);
    dialog.Press(IDOK);
    EXPECT_TRUE(qotest::WaitFor([&] { return !IsWindow(summary); }, 3000));
    EXPECT_TRUE(program.Logged(qoConvertSkipped));
}

// The repair dialog says which record it shows, by the name the log uses: its
// place among all records, the skipped ones counted, and its line. The
// sample's large file, cut short after its second defect.
TEST(QoConvertWindow, RepairDialogNamesTheRecordAsTheLogDoes)
{
    const std::string folder = Project(
        "repair-name", "[Eingabe]\r\nDatei=kunden-gross.txt\r\n[Eingabefilter]\r\ndelimiter=59\r\nencloser=34\r\n"
                       "firstrownames=1\r\n[Ausgabe]\r\nDatei=kunden-gross-aus.txt\r\nFormat=0\r\n");
    std::string text = "Nr;Name;Vorname;Anschrift;PLZ;Ort;Telefon;Firma;Betrag;Bemerkung\r\n";
    for (int i = 1; i <= 50010; ++i)
        text += std::to_string(i) +
                ";M\xFCller;J\xFCrgen;Am Bach 1;10115;K\xF6ln;030-1234;\"M\xFCller; S\xF6hne\";12,50;" +
                (i == 5000 || i == 50000 ? "Stammkunde;zu viel" : "Stammkunde") + "\r\n";
    WriteFile(folder + "\\kunden-gross.txt", text);
    Program program(folder);
    ASSERT_NE(nullptr, program.Main());
    program.Window().Press(IDC_CONVERT);

    // The first one is skipped; at the second the user stops the reading.
    const std::pair<const char*, int> answers[] = {{"Satz 5000 (Zeile 5001)", kRepairIgnore},
                                                   {"Satz 50000 (Zeile 50001)", IDCANCEL}};
    for (const auto& [name, button] : answers) {
        SCOPED_TRACE(name);
        HWND repair = program.Dialog("Daten korrigieren...", 60000);
        ASSERT_NE(nullptr, repair);
        EXPECT_EQ(name, TextOf(repair, kRepairRecordName)) << AllTexts(repair);
        if (const char* dir = getenv("QO_CAPTURE_DIR"); dir != nullptr && button == IDCANCEL)
            qotest::CaptureWindow(repair, (std::string(dir) + "\\qoconvert-repair-name.png").c_str());
        qotest::Dialog(repair).Press(button);
        ASSERT_TRUE(qotest::WaitFor([&] { return !IsWindow(repair); }, 5000));
    }
    ASSERT_TRUE(program.RunOver());
    // The log names it the same way.
    EXPECT_NE(std::string::npos, program.Log().find("Satz 50000 (Zeile 50001): 11 Felder statt 10")) << program.Log();
}

// A run that ends while the window's thread is in a loop of the system (here
// the window's system menu; a message box does the same) is still seen to
// end: its result shows and the next run can start. What would open another
// project is shut during the run.
TEST(QoConvertWindow, ARunEndingWhileAMenuIsOpenIsSeenToEnd)
{
    const std::string folder =
        Project("menu-open", "[Eingabe]\r\nDatei=viele.txt\r\n[Eingabefilter]\r\ndelimiter=59\r\n"
                             "firstrownames=1\r\n[Ausgabe]\r\nDatei=viele-aus.txt\r\nFormat=0\r\n");
    std::string text = "Nr;Name;Ort\r\n";
    for (int i = 1; i <= 100000; ++i)
        text += std::to_string(i) + ";Meier;Bonn\r\n";
    WriteFile(folder + "\\viele.txt", text);
    Program program(folder);
    ASSERT_NE(nullptr, program.Main());
    program.Window().Press(IDC_CONVERT);
    EXPECT_TRUE(
        qotest::WaitFor([&] { return !IsWindowEnabled(GetDlgItem(program.Main(), IDC_PROJECT_RECENT)); }, 5000));
    PostMessageA(program.Main(), WM_SYSCOMMAND, SC_KEYMENU, ' ');
    // The module is over and its end is on the way; only then the menu closes.
    ASSERT_TRUE(
        qotest::WaitFor([&] { return program.Log().find("Konvertierung beendet mit") != std::string::npos; }, 60000))
        << program.Log();
    Sleep(1000);
    PostMessageA(program.Main(), WM_CANCELMODE, 0, 0);
    ASSERT_TRUE(program.RunOver()) << program.Status();
    EXPECT_TRUE(program.Logged(qoConvertDone)) << program.Log();
    HWND summary = program.Dialog("Ergebnis der Konvertierung");
    ASSERT_NE(nullptr, summary);
    qotest::Dialog(summary).Press(IDOK);
    EXPECT_TRUE(qotest::WaitFor([&] { return !IsWindow(summary); }, 3000));
}

// The stops and refusals a user meets: each says what happened in the user's
// terms and ends with the code a caller tells apart; in batch mode, the code
// and the reason reach the calling program and the log.
TEST(QoConvertWindow, StopsAndRefusalsSayWhatHappened)
{
    const char kSkipPastEnd[] =
        "[Eingabe]\r\nDatei=kunden.txt\r\n[Eingabefilter]\r\ndelimiter=59\r\nskip=5000\r\nfirstrownames=1\r\n"
        "[Ausgabe]\r\nDatei=kunden.fix\r\nFormat=1\r\n";
    struct Case {
        const char* name;
        const char* ini;
        // In the repair dialog: its "Einlesen abbrechen", or the window's
        // "Abbrechen" while it is open; or no repair dialog at all.
        enum { stopInDialog, abortInWindow, noDialog } how;
        int code;
        const char* status;
        const char* error; // the error dialog's text, if one is expected
    } const cases[] = {
        {"stop", kFixedIni, Case::stopInDialog, qoConvertCancelled, "Abgebrochen; die Ausgabedatei ist unver\xE4ndert.",
         nullptr},
        {"abort", kFixedIni, Case::abortInWindow, qoConvertCancelled,
         "Abgebrochen; die Ausgabedatei ist unver\xE4ndert.", nullptr},
        {"skip-past-end", kSkipPastEnd, Case::noDialog, qoConvertFailed, "Fehlgeschlagen.",
         "hat keine S\xE4tze: nach den 5000 Zeilen, die \xFC"
         "bersprungen werden, folgt keine mehr."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Project(c.name, c.ini);
        WriteFile(folder + "\\kunden.fix", "vorher");
        Program program(folder);
        ASSERT_NE(nullptr, program.Main());
        program.Window().Press(IDC_CONVERT);
        if (c.how != Case::noDialog) {
            HWND repair = program.Dialog("Daten korrigieren...");
            ASSERT_NE(nullptr, repair);
            if (c.how == Case::stopInDialog)
                qotest::Dialog(repair).Press(IDCANCEL);
            else
                program.Window().Press(IDC_ABORT);
            EXPECT_TRUE(qotest::WaitFor([&] { return !IsWindow(repair); }, 2000)) << "the repair dialog stays open";
        } else {
            HWND error = program.Dialog(nullptr);
            ASSERT_NE(nullptr, error);
            const std::string text = AllTexts(error);
            EXPECT_NE(std::string::npos, text.find(c.error)) << text;
            EXPECT_EQ(std::string::npos, text.find("::")) << text;
            EXPECT_EQ(std::string::npos, text.find("Spalten")) << text;
            PostMessageA(error, WM_COMMAND, IDOK, 0);
            qotest::WaitFor([&] { return !IsWindow(error); }, 3000);
        }
        ASSERT_TRUE(program.RunOver());
        EXPECT_EQ(c.status, program.Status());
        EXPECT_TRUE(program.Logged(c.code)) << program.Log();
        EXPECT_EQ("vorher", ReadFile(folder + "\\kunden.fix"));
        // Nothing else was left open: no error dialog after a stop.
        EXPECT_EQ(nullptr, program.Dialog(nullptr, 500));
    }

    const std::string folder = Project("batch-skip", kSkipPastEnd);
    const PROCESS_INFORMATION batch = Start("/batch \"" + folder + "\"");
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(batch.hProcess, 60000));
    DWORD code = 0;
    GetExitCodeProcess(batch.hProcess, &code);
    CloseHandle(batch.hProcess);
    EXPECT_EQ(DWORD(qoConvertFailed), code);
    const std::string log = ReadFile(folder + "\\qoconvert.log");
    EXPECT_NE(std::string::npos, log.find("hat keine S\xE4tze: nach den 5000 Zeilen")) << log;
    EXPECT_EQ(std::string::npos, log.find("CConversion::")) << log;
}

// What the user types into the file fields: an output name the user did not
// type takes the new kind's extension, a typed one stays; a missing or
// unreadable input is said once, and what the user types next arrives whole.
TEST(QoConvertWindow, OutputNameFollowsTheKindUnlessTypedAndBadInputIsSaidOnce)
{
    const std::string folder =
        Project("typed", "[Eingabe]\r\nDatei=kunden.txt\r\n[Ausgabe]\r\nDatei=kunden.dbf\r\nFormat=2\r\n");
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7) & 0xFF);
    WriteFile(folder + "\\bild.txt", binary);
    Program program(folder);
    ASSERT_NE(nullptr, program.Main());
    qotest::Dialog window = program.Window();
    ASSERT_EQ(2, window.Selection(IDC_OUTPUT_FORMAT));
    ASSERT_EQ("kunden.dbf", TextOf(program.Main(), IDC_OUTPUT_FILE)) << program.Status();
    const std::pair<int, const char*> steps[] = {
        {0, "kunden.txt"}, {1, "kunden.txt"}, {2, "kunden.dbf"}, {0, "kunden.txt"}};
    for (const auto& step : steps) {
        window.Select(IDC_OUTPUT_FORMAT, step.first);
        EXPECT_EQ(step.second, TextOf(program.Main(), IDC_OUTPUT_FILE)) << "kind " << step.first;
    }
    // Typed by the user: the name is the user's.
    HWND field = window.Item(IDC_OUTPUT_FILE);
    qotest::BringToFront(program.Main());
    RECT r;
    GetClientRect(field, &r);
    qotest::Click(field, r.right - 4, r.bottom / 2);
    qotest::KeyPress(VK_END);
    for (int i = 0; i < 3; ++i)
        qotest::KeyPress(VK_BACK);
    qotest::TypeText("csv");
    EXPECT_EQ("kunden.csv", TextOf(program.Main(), IDC_OUTPUT_FILE));
    window.Select(IDC_OUTPUT_FORMAT, 2);
    EXPECT_EQ("kunden.csv", TextOf(program.Main(), IDC_OUTPUT_FILE));

    field = window.Item(IDC_INPUT_FILE);
    std::string before;
    for (const std::string name : {"fehlt.txt", "bild.txt", "auch-fehlt.txt"}) {
        SCOPED_TRACE(name);
        window.SetText(IDC_INPUT_FILE, "");
        qotest::BringToFront(program.Main());
        qotest::Click(field, 4, 4);
        qotest::TypeText(name);
        qotest::KeyPress(VK_TAB);
        // Every message box that comes, answered; then the status line.
        int boxes = 0;
        std::string said;
        for (HWND box; (box = program.Dialog(nullptr, 1500)) != NULL;) {
            ++boxes;
            said += AllTexts(box);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
            qotest::WaitFor([&] { return !IsWindow(box); }, 2000);
        }
        said += program.Status();
        EXPECT_EQ(1, boxes + (program.Status().empty() ? 0 : 1)) << "said: " << said;
        // About this name, not the one before.
        EXPECT_NE(std::string::npos, said.find("\\" + name)) << said;
        if (!before.empty()) {
            EXPECT_EQ(std::string::npos, said.find("\\" + before)) << said;
        }
        before = name;
        // The user types the next name: nothing comes between the keys.
        qotest::Click(field, 4, 4);
        qotest::KeyPress(VK_END);
        qotest::TypeText("x");
        EXPECT_EQ(nullptr, program.Dialog(nullptr, 1000));
        EXPECT_EQ(name + "x", TextOf(program.Main(), IDC_INPUT_FILE));
    }
}

} // namespace
