// The program's own window, opened as the program opens it and worked through
// its controls and its pages' controls as a user works it: what it presets
// when a file is picked, what it keeps when the output kind changes, what the
// project keeps, and how it behaves as a desktop window.
#include <gtest/gtest.h>

#include <afxcmn.h>
#include <afxwin.h>

#include <CColoredListCtrl.h>
#include <CQoConfigFile.h>
#include <CQoException.h>
#include <CQoInterActive.h>
#include <CQoOutputFilterDbase.h>
#include <CRepairRecordDlg.h>

#include "Capture.h"
#include "DialogDriver.h"
#include "Input.h"
#include "MenuDriver.h"

#include "../window/CMainDlg.h"
#include "../window/QoConvertApp.h"
#include "../window/resource.h"
#include "ids_dboutput.h"
#include "resource.h" // the library's page ids

#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using qotest::Dialog;

// The program's own loop for a moment: thread messages (a run's end) reach
// the application, keys the dialog's navigation and mnemonics.
void Pump(DWORD ms)
{
    qotest::PumpWith(ms, [](MSG* msg) -> BOOL { return AfxPreTranslateMessage(msg); });
}

bool WaitUntil(const std::function<bool()>& done, DWORD ms)
{
    for (DWORD waited = 0; !done() && waited < ms; waited += 50)
        Pump(50);
    return done();
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A project folder of its own for each test, emptied first, with its
// qoconvert.ini if one is given.
std::string NewProject(const std::string& name, const std::string& ini = "")
{
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "qoconvert-window-" + name;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directory(folder, ignored);
    if (!ini.empty())
        WriteFile(folder + "\\qoconvert.ini", ini);
    return folder;
}

// A project's job: its input and output file, each with its kind.
std::string Job(const std::string& input, int inKind, const std::string& output, int outKind)
{
    return "[Eingabe]\r\nDatei=" + input + "\r\nFormat=" + std::to_string(inKind) + "\r\n[Ausgabe]\r\nDatei=" + output +
           "\r\nFormat=" + std::to_string(outKind) + "\r\n";
}

// The user's application data: a folder of the test's own, so that what the
// window remembers starts empty and is read where the test can see it.
std::string FreshAppData(const std::string& name)
{
    const std::string folder = NewProject("appdata-" + name);
    SetEnvironmentVariableA("APPDATA", folder.c_str());
    return folder + "\\qoconvert\\fenster.ini";
}

// The page (a child dialog of the window) that holds the control `id`.
HWND PageWith(HWND window, int id)
{
    std::pair<int, HWND> search{id, NULL};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM lp) -> BOOL {
            auto& s = *reinterpret_cast<std::pair<int, HWND>*>(lp);
            if (GetDlgItem(child, s.first) == NULL || !IsWindowVisible(child))
                return TRUE;
            s.second = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.second;
}

// The cells of the window's column list `listId` as the user reads them: "a|b|c,d|e|f".
std::string Cells(HWND window, int listId)
{
    auto* list =
        dynamic_cast<CColoredListCtrl*>(CWnd::FromHandlePermanent(GetDlgItem(PageWith(window, listId), listId)));
    if (list == nullptr)
        return "(no list)";
    std::string out;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        out += row ? "," : "";
        for (int col = 0; col < 3; ++col) {
            CString text;
            DWORD clr, clrSel;
            bool bold;
            list->GetColoredItem(row, col, text, clr, clrSel, bold);
            out += (col ? "|" : "") + std::string(static_cast<const char*>(text));
        }
    }
    return out;
}

// Sets one column of a column page as the user does: selects its row, picks
// its type (by index; no type control: 0) or types its length, applies it.
void SetColumn(HWND window, int listId, int row, int typeId, int type, int lengthId, const char* length, int applyId)
{
    Dialog page(PageWith(window, listId));
    LVITEMA item = {};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    page.Send(listId, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    Pump(100);
    if (typeId != 0)
        page.Select(typeId, type);
    if (length != nullptr)
        page.SetText(lengthId, length);
    page.Press(applyId);
    Pump(200);
}

// The output kind as a user picks it from the list.
void PickOutputKind(Dialog& window, int kind)
{
    window.Select(IDC_OUTPUT_FORMAT, kind);
    Pump(300);
}

qotest::DialogDriver* g_driver = nullptr; // the driver of the open window

// After a run that converted, the window shows its summary: closed here.
void ExpectSummary()
{
    g_driver->Expect([](Dialog& summary) {
        EXPECT_EQ("Ergebnis der Konvertierung", summary.Title());
        summary.Press(IDOK);
    });
}

// Presses "Konvertieren" and waits until the run is over (it converts).
void Convert(Dialog& window)
{
    ExpectSummary();
    window.Press(IDC_CONVERT);
    Pump(300);
    EXPECT_TRUE(WaitUntil([&] { return window.IsEnabled(IDC_CONVERT); }, 60000)) << "the run did not end";
    Pump(200);
}

// Opens the program's window on the project in `folder` and runs `script` on
// it once it is up; the script leaves it open, the driver closes it.
void WithWindow(const std::string& folder, const std::function<void(Dialog&)>& script)
{
    theApp.SetProjectFolder(CQoString(folder.c_str()));
    qotest::DialogDriver driver;
    g_driver = &driver;
    driver.SetTimeout(2000);
    driver.Expect([&](Dialog& window) {
        script(window);
        // The program's main window ends the program's loop when it goes;
        // the next test opens another.
        theApp.m_pMainWnd = NULL;
        window.Press(IDCANCEL);
    });
    CMainDlg dialog;
    theApp.m_pMainWnd = &dialog;
    const INT_PTR result = dialog.DoModal();
    theApp.m_pMainWnd = NULL;
    EXPECT_EQ(IDCANCEL, result) << "error " << GetLastError();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(0, driver.Unanswered());
    g_driver = nullptr;
}

// The settings of each output kind's columns stay in the window while the
// user switches kinds, stay in the project, and reach the file: dBase fields
// sized to the records, with their decimals.
TEST(MainWindow, EachOutputKindKeepsItsSettingsInTheWindowTheProjectAndTheFile)
{
    const std::string folder = NewProject("kinds", Job("betraege.csv", 0, "betraege.dbf", 2));
    WriteFile(folder + "\\betraege.csv", "Nr;Name;Betrag\r\n1;M\xFCller;1.1\r\n2;Schmidt-Rottluff;22.75\r\n");
    std::string dbaseCells, fixedCells;
    WithWindow(folder, [&](Dialog& window) {
        const HWND w = window.Hwnd();
        EXPECT_EQ("Nr|Text|1,Name|Text|16,Betrag|Text|5", Cells(w, IDC_OUTDBF_LIST));
        SetColumn(w, IDC_OUTDBF_LIST, 1, 0, 0, IDC_OUTDBF_FIELDLEN, "20", IDC_OUTDBF_APPLY);
        SetColumn(w, IDC_OUTDBF_LIST, 2, IDC_OUTDBF_TYPE, 1, 0, nullptr, IDC_OUTDBF_APPLY);
        dbaseCells = Cells(w, IDC_OUTDBF_LIST);
        EXPECT_EQ(0u, dbaseCells.find("Nr|Text|1,Name|Text|20,Betrag|numerisch")) << dbaseCells;

        PickOutputKind(window, 1); // fixed length
        SetColumn(w, IDC_OUTFIX_LIST, 1, 0, 0, IDC_OUTFIX_FIELDLEN, "7", IDC_OUTFIX_APPLY);
        fixedCells = Cells(w, IDC_OUTFIX_LIST);
        EXPECT_NE(std::string::npos, fixedCells.find("Name|30|7")) << fixedCells;

        PickOutputKind(window, 2); // dBase again: as the user left it
        EXPECT_EQ(dbaseCells, Cells(w, IDC_OUTDBF_LIST));
        PickOutputKind(window, 1);
        EXPECT_EQ(fixedCells, Cells(w, IDC_OUTFIX_LIST));
        PickOutputKind(window, 2);
        Convert(window);
    });

    // The project keeps both, and the kind it converts stays in the section
    // every earlier reader of a project knows.
    CQoConfigFile project;
    ASSERT_TRUE(project.Open((folder + "\\qoconvert.ini").c_str()));
    EXPECT_TRUE(project.HasSection("Ausgabefilter"));
    WithWindow(folder, [&](Dialog& window) {
        EXPECT_EQ(dbaseCells, Cells(window.Hwnd(), IDC_OUTDBF_LIST));
        PickOutputKind(window, 1);
        EXPECT_EQ(fixedCells, Cells(window.Hwnd(), IDC_OUTFIX_LIST));
    });

    // The file read by hand: its fields as "NAME:C/16.0", then its records.
    const std::string dbf = ReadFile(folder + "\\betraege.dbf");
    ASSERT_GE(dbf.size(), 32u);
    const auto u8 = [&](std::size_t at) { return std::size_t(static_cast<unsigned char>(dbf[at])); };
    const std::size_t header = u8(8) | u8(9) << 8, length = u8(10) | u8(11) << 8;
    std::string fields;
    for (std::size_t at = 32; at + 32 <= std::min(header, dbf.size()) && dbf[at] != '\x0D'; at += 32)
        fields += std::string(dbf.c_str() + at) + ":" + dbf[at + 11] + "/" + std::to_string(u8(at + 16)) + "." +
                  std::to_string(u8(at + 17)) + " ";
    // The page's eight places before the point stay, the decimals come on top.
    EXPECT_EQ("NR:C/1.0 NAME:C/20.0 BETRAG:N/10.2 ", fields);
    EXPECT_EQ(2u, u8(4) | u8(5) << 8 | u8(6) << 16 | u8(7) << 24);
    ASSERT_LE(header + 2 * length, dbf.size());
    // Deletion flag, the fields right after each other; text in DOS 850.
    EXPECT_EQ(std::string(" 1") + "M\x81ller              " + "      1.10", dbf.substr(header, length));
    EXPECT_EQ(std::string(" 2") + "Schmidt-Rottluff    " + "     22.75", dbf.substr(header + length, length));
}

// Past the sample a value may have more decimals than its field was given:
// the run stops with the field named rather than round it.
TEST(DbaseOutput, AValueWithMoreDecimalsThanItsFieldIsRefusedWithTheFieldNamed)
{
    CJobOutput output;
    output.SetKind(CJobOutput::kindDbase);
    std::unique_ptr<CQoOutputFilter> filter = output.NewFilter();
    CQoOutputFilterDbase& dbase = dynamic_cast<CQoOutputFilterDbase&>(*filter);
    CQoArray<CDbaseField> fields;
    fields.Add(CDbaseField("BETRAG", 'N', 10, 2));
    dbase.SetFieldDescs(&fields);
    dbase.InitRow();
    for (const char* fits : {"1.1", "22,75", "3.500", "-4", ""})
        EXPECT_NO_THROW(dbase.Value(0, CQoString(fits))) << fits;
    try {
        dbase.Value(0, CQoString("1.125"));
        ADD_FAILURE() << "1.125 went into a field of 2 decimals";
    } catch (const CQoException& e) {
        EXPECT_NE(std::string::npos, std::string(e.Message()).find("'BETRAG'")) << e.Message();
    }
}

CRect ClientRectOf(HWND window, HWND control)
{
    CRect rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// What a drop from the shell sends: the files in a DROPFILES block and the
// point of the drop in the window's client area.
void DropFile(HWND window, HWND on, const std::string& path)
{
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + path.size() + 2);
    DROPFILES* files = static_cast<DROPFILES*>(GlobalLock(block));
    files->pFiles = sizeof(DROPFILES);
    files->pt = ClientRectOf(window, on).CenterPoint();
    memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), path.c_str(), path.size() + 1);
    GlobalUnlock(block);
    SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
    Pump(400);
}

// A file picked for the input, typed or dropped from the shell, comes with
// what its first lines tell; one dropped on the output side is the output,
// and the folder of the last file dropped is remembered.
TEST(MainWindow, APickedFileComesWithWhatItsFirstLinesTellAndItsFolderIsRemembered)
{
    const std::string memory = FreshAppData("guess");
    const std::string folder = NewProject("guess");
    const std::string zones = "Z:\\usr\\share\\zoneinfo\\";
    const std::string countries = ReadFile(zones + "iso3166.tab");
    ASSERT_NE(std::string::npos, countries.find("\xC3\x85land")) << "iso3166.tab is UTF-8";
    std::wstring wide(countries.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, countries.data(), int(countries.size()), &wide[0], int(wide.size())));
    std::string windows1252(wide.size(), '\0');
    windows1252.resize(
        WideCharToMultiByte(1252, 0, wide.data(), int(wide.size()), &windows1252[0], int(wide.size()), NULL, NULL));
    WriteFile(folder + "\\iso3166-1252.tab", windows1252);
    WriteFile(folder + "\\ziel.txt", "");

    struct Case {
        std::string file;
        bool dropped;          // or typed, and the field left
        const char* delimiter; // as the page shows it
        bool names;
        const char* charset;
    } const cases[] = {
        {"Z:\\usr\\share\\distro-info\\debian.csv", true, ",", true, "Windows Ansi"},
        {zones + "zone.tab", false, "[TAB]", false, "Windows Ansi"},
        {zones + "iso3166.tab", false, "[TAB]", false, "UTF-8"},
        {folder + "\\iso3166-1252.tab", false, "[TAB]", false, "Windows Ansi"},
    };
    WithWindow(folder, [&](Dialog& window) {
        EXPECT_TRUE(GetWindowLongA(window.Hwnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            if (c.dropped) {
                DropFile(window.Hwnd(), window.Item(IDC_INPUT_FILE), c.file);
            } else {
                ::SetFocus(window.Item(IDC_INPUT_FILE));
                window.SetText(IDC_INPUT_FILE, c.file);
                ::SetFocus(window.Item(IDC_OUTPUT_FORMAT));
                Pump(400);
            }
            EXPECT_EQ(c.file, window.Text(IDC_INPUT_FILE));
            HWND page = PageWith(window.Hwnd(), IDC_TEXTVAR_DELIMITER);
            ASSERT_NE(HWND(NULL), page);
            Dialog shown(page);
            EXPECT_EQ(c.delimiter, shown.Text(IDC_TEXTVAR_DELIMITER));
            EXPECT_EQ("", shown.Text(IDC_TEXTVAR_ENCLOSER));
            // As many lines skipped as the file has '#' lines before its data.
            const std::string bytes = ReadFile(c.file);
            int comments = 0;
            for (std::size_t at = 0; at < bytes.size() && bytes[at] == '#'; ++comments)
                at = std::min(bytes.find('\n', at), bytes.size() - 1) + 1;
            EXPECT_EQ(std::to_string(comments), shown.Text(IDC_TEXTVAR_SKIP));
            EXPECT_EQ(c.names, shown.IsChecked(IDC_TEXTVAR_FIRST_NAMES));
            EXPECT_EQ(c.charset, shown.Text(IDC_TEXTVAR_CHARSET));
        }
        DropFile(window.Hwnd(), window.Item(IDC_OUTPUT_FILE), folder + "\\ziel.txt");
        EXPECT_EQ(folder + "\\ziel.txt", window.Text(IDC_OUTPUT_FILE));
        EXPECT_EQ(cases[3].file, window.Text(IDC_INPUT_FILE));
    });
    CQoConfigFile remembered;
    ASSERT_TRUE(remembered.Open(memory.c_str()));
    CQoString last;
    EXPECT_TRUE(remembered.GetValue("Dateien", "Ordner", last));
    EXPECT_EQ(folder, std::string(last.GetString()));
}

std::string Place(const CRect& rect, int dx = 0, int dy = 0)
{
    return std::to_string(rect.left + dx) + "," + std::to_string(rect.top + dy) + " " + std::to_string(rect.Width()) +
           "x" + std::to_string(rect.Height());
}

HWND Preview(HWND window) { return GetDlgItem(PageWith(window, IDC_TEXTVAR_PREVIEW), IDC_TEXTVAR_PREVIEW); }

// Alt and a letter, real keys read by the program's loop.
void AltKey(WORD vk)
{
    qotest::InjectKey(VK_MENU, true);
    qotest::InjectKey(vk, true);
    qotest::InjectKey(vk, false);
    qotest::InjectKey(VK_MENU, false);
    Pump(300);
}

// The letter after '&' in a text ("" when it has none).
std::string Mnemonic(const std::string& text)
{
    for (std::size_t at = 0; at + 1 < text.size(); ++at)
        if (text[at] == '&' && text[++at] != '&') // "&&" is a plain '&'
            return std::string(1, char(toupper(static_cast<unsigned char>(text[at]))));
    return "";
}

// As a desktop window: it grows with its frame, opens again at the size the
// user gave it, and every field and button has a key of its own.
TEST(MainWindow, GrowsWithItsFrameOpensAgainAtItsSizeAndHasAKeyForEachControl)
{
    FreshAppData("size");
    const std::string folder = NewProject("size", Job("kunden.csv", 0, "kunden.txt", 0));
    WriteFile(folder + "\\kunden.csv", "Name;Ort;PLZ\r\nM\xFCller;K\xF6ln;50667\r\nSchmidt;Br\xFChl;50321\r\n");
    CRect grown, grownPreview;
    WithWindow(folder, [&](Dialog& window) {
        HWND w = window.Hwnd();
        EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_THICKFRAME);
        CRect outer;
        GetWindowRect(w, &outer);
        const CRect preview = ClientRectOf(w, Preview(w));
        const CRect convert = ClientRectOf(w, window.Item(IDC_CONVERT));
        const CRect input = ClientRectOf(w, window.Item(IDC_INPUT_FILE));
        const CRect kind = ClientRectOf(w, window.Item(IDC_OUTPUT_FORMAT));

        // Within the screen of the test session.
        SetWindowPos(w, NULL, 0, 0, outer.Width() + 100, outer.Height() + 200, SWP_NOMOVE | SWP_NOZORDER);
        Pump(200);
        // The previews take the room; the fields keep their places and
        // sizes, the output side's moving along with it.
        EXPECT_EQ(Place(CRect(preview.TopLeft(), preview.BottomRight() + CSize(50, 200))),
                  Place(ClientRectOf(w, Preview(w))));
        EXPECT_EQ(Place(convert, 100, 200), Place(ClientRectOf(w, window.Item(IDC_CONVERT))));
        EXPECT_EQ(Place(input), Place(ClientRectOf(w, window.Item(IDC_INPUT_FILE))));
        EXPECT_EQ(Place(kind, 50, 0), Place(ClientRectOf(w, window.Item(IDC_OUTPUT_FORMAT))));
        // Smaller than its layout it does not get.
        MINMAXINFO limits = {};
        SendMessageA(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        EXPECT_EQ(outer.Width(), limits.ptMinTrackSize.x);
        EXPECT_EQ(outer.Height(), limits.ptMinTrackSize.y);

        // The picture is taken from the screen: the whole window on it.
        SetWindowPos(w, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        qotest::BringToFront(w);
        Pump(300);
        qotest::CaptureWindow(w, qotest::CapturePath("qoconvert-resized.png").c_str());
        GetWindowRect(w, &grown);
        grownPreview = ClientRectOf(w, Preview(w));
    });
    WithWindow(folder, [&](Dialog& window) {
        CRect outer;
        GetWindowRect(window.Hwnd(), &outer);
        EXPECT_EQ(Place(grown, -grown.left, -grown.top), Place(outer, -outer.left, -outer.top));
        // Laid out for that size, not merely framed by it.
        EXPECT_EQ(Place(grownPreview), Place(ClientRectOf(window.Hwnd(), Preview(window.Hwnd()))));

        // One letter is one control, across the window and both pages.
        std::map<std::string, std::string> owners;
        EnumChildWindows(
            window.Hwnd(),
            [](HWND child, LPARAM lp) -> BOOL {
                auto& seen = *reinterpret_cast<std::map<std::string, std::string>*>(lp);
                const std::string text = qotest::WindowText(child);
                const std::string key = Mnemonic(text);
                if (key.empty() || !IsWindowVisible(child))
                    return TRUE;
                // The two delimited pages are the library's: each names its own
                // Trennzeichen, Begrenzer and Escape.
                const bool page = GetParent(child) != GetAncestor(child, GA_ROOT);
                auto known = seen.find(key);
                if (known != seen.end() && !(page && known->second.rfind("page:", 0) == 0))
                    ADD_FAILURE() << "Alt+" << key << ": '" << known->second << "' and '" << text << "'";
                seen[key] = (page ? "page:" : "") + text;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&owners));
        for (const char* action : {"K&onvertieren", "Bee&nden", "&Zuletzt...", "&Spalten..."})
            EXPECT_NE(owners.end(), owners.find(Mnemonic(action))) << action;

        // Real keys: Alt and the letter reach the field of a label.
        qotest::BringToFront(window.Hwnd());
        const std::pair<WORD, int> keys[] = {
            {'D', IDC_INPUT_FILE}, {'I', IDC_OUTPUT_FILE}, {'R', IDC_OUTPUT_FORMAT}, {'A', IDC_INPUT_KIND}};
        for (const auto& key : keys) {
            AltKey(key.first);
            HWND focus = GetFocus();
            EXPECT_TRUE(focus == window.Item(key.second) || GetParent(focus) == window.Item(key.second))
                << "Alt+" << char(key.first);
        }
        // Alt+O converts.
        ExpectSummary();
        AltKey('O');
        EXPECT_TRUE(WaitUntil(
            [&] { return GetFileAttributesA((folder + "\\kunden.txt").c_str()) != INVALID_FILE_ATTRIBUTES; }, 30000));
        EXPECT_TRUE(WaitUntil([&] { return window.IsEnabled(IDC_CONVERT); }, 30000));
    });
}

TEST(MainWindow, ListsTheProjectsLastOpenedAndOpensOneOfThem)
{
    FreshAppData("recent");
    const std::string first = NewProject("recent-a"), second = NewProject("recent-b");
    WithWindow(first, [](Dialog&) {});
    WithWindow(second, [&](Dialog& window) {
        EXPECT_EQ(second, window.Text(IDC_PROJECT));
        qotest::MenuDriver menus;
        menus.Expect([&](qotest::Menu& menu) {
            const std::vector<std::string> labels = menu.Labels();
            ASSERT_EQ(2u, labels.size());
            EXPECT_EQ("1  " + second, labels[0]);
            EXPECT_EQ("2  " + first, labels[1]);
            menu.ChooseLabel(labels[1]);
        });
        window.Press(IDC_PROJECT_RECENT);
        EXPECT_TRUE(WaitUntil([&] { return menus.Done(); }, 5000));
        Pump(300);
        EXPECT_EQ(first, window.Text(IDC_PROJECT));
    });
}

// The pictures of the sample program in docs/: each state a user meets,
// taken from today's window so that they never drift from it. The project
// lies in a fixed folder under %TEMP%: the pictures show no checkout.
TEST(MainWindow, TheDocsPicturesShowEachStateAUserMeets)
{
    FreshAppData("pictures");
    const std::string folder = NewProject("bilder");
    const std::string ini = folder + "\\qoconvert.ini";
    const auto capture = [](HWND w, const char* name) {
        Pump(300);
        EXPECT_TRUE(qotest::CaptureWindow(w, qotest::CapturePath(name).c_str())) << name;
    };
    WriteFile(folder + "\\kunden.txt", "Nr;Name;Stra\xDF"
                                       "e;Ort\r\n1;M\xFCller;Hauptstra\xDF"
                                       "e 5;M\xFCnchen\r\n2;Gr\xF6\xDF"
                                       "er;Am B\xE4"
                                       "chle 12;\xD6hringen\r\n3;Schulze;\xDC"
                                       "bersee-Allee 1;\xDC"
                                       "berlingen\r\n");

    // As it opens on a job; converted into a dBase file, which is read below.
    WriteFile(ini, Job("kunden.txt", 0, "kunden-neu.txt", 0));
    WithWindow(folder, [&](Dialog& window) {
        EXPECT_EQ("qoconvert", window.Title());
        capture(window.Hwnd(), "qoconvert-main.png");
        PickOutputKind(window, 2);
        ASSERT_EQ("kunden-neu.dbf", window.Text(IDC_OUTPUT_FILE));
        Convert(window);
    });

    WriteFile(
        ini,
        "[Eingabe]\r\nDatei=kunden-neu.dbf\r\nFormat=3\r\n[Ausgabe]\r\nDatenbank=kunden.mdb\r\nTabelle=Kunden\r\n");
    WithWindow(folder, [&](Dialog& window) {
        EXPECT_EQ("Datenban&k:", window.Text(IDC_OUTPUT_FILE_LABEL));
        capture(window.Hwnd(), "qoconvert-dbase-table.png");
    });

    // The ODBC source: the delimited file converted into an SQLite file first.
    const char odbc[] = "ODBC=Driver=SQLite3;Database=kunden.db\r\nTabelle=Kunden\r\n";
    WriteFile(ini, std::string("[Eingabe]\r\nDatei=kunden.txt\r\nFormat=0\r\n[Ausgabe]\r\n") + odbc);
    WithWindow(folder, [&](Dialog& window) { Convert(window); });
    WriteFile(ini, std::string("[Eingabe]\r\n") + odbc + "[Ausgabe]\r\nDatei=kunden-odbc.txt\r\nFormat=0\r\n");
    WithWindow(folder, [&](Dialog& window) {
        HWND page = PageWith(window.Hwnd(), IDC_ODBC_PREVIEW);
        EXPECT_EQ(3, ListView_GetItemCount(GetDlgItem(page, IDC_ODBC_PREVIEW)));
        capture(window.Hwnd(), "qoconvert-odbc.png");
    });

    // Fixed-length records without line breaks: the delimited file's fields
    // padded to 3, 10, 18 and 12 characters.
    WriteFile(folder + "\\kunden.fix", "1  M\xFCller    Hauptstra\xDF"
                                       "e 5     M\xFCnchen     2  Gr\xF6\xDF"
                                       "er    Am B\xE4"
                                       "chle 12      \xD6hringen    3  Schulze   \xDC"
                                       "bersee-Allee 1   \xDC"
                                       "berlingen  ");
    WriteFile(ini, Job("kunden.fix", 1, "kunden-fest.txt", 1) +
                       "[Eingabefilter]\r\nrecordlen=43\r\ncolumns=4\r\ncollen0=3\r\ncollen1=10\r\ncollen2=18\r\n"
                       "collen3=12\r\n");
    WithWindow(folder, [&](Dialog& window) {
        EXPECT_EQ(1, window.Selection(IDC_INPUT_KIND));
        capture(window.Hwnd(), "qoconvert-fixed.png");
    });

    // The columns: Adresse composed of Strasse and Ort, written before Name,
    // Nr left out.
    WriteFile(ini, Job("kunden.txt", 0, "spalten.txt", 0) +
                       "[Funktionen]\r\nFunktionen=1\r\nFunktion0Id=20000\r\nFunktion0Name=Adresse\r\n"
                       "Funktion0Teile=2\r\nFunktion0Teil0Id=3\r\nFunktion0Teil0Trenner=\r\nFunktion0Teil1Id=4\r\n"
                       "Funktion0Teil1Trenner=,\\s\r\n"
                       "[Spalten]\r\nMultiColumnType=1\r\nInnerColumns=4\r\n"
                       "Inner0Id=1\r\nInner0Function=1\r\nInner0Name=Nr\r\nInner0Source=0\r\n"
                       "Inner1Id=2\r\nInner1Function=2\r\nInner1Name=Name\r\nInner1Source=1\r\n"
                       "Inner2Id=3\r\nInner2Function=3\r\nInner2Name=Stra\\xDF"
                       "e\r\nInner2Source=2\r\n"
                       "Inner3Id=4\r\nInner3Function=4\r\nInner3Name=Ort\r\nInner3Source=3\r\n"
                       "OuterColumns=3\r\nOuter0Id=0\r\nOuter0Name=Nr\r\nOuter1Id=1\r\nOuter1Name=Name\r\n"
                       "Outer2Id=2\r\nOuter2Name=Adresse\r\nAssignments=4\r\nAssign0Outer=0\r\nAssign0Inner=1\r\n"
                       "Assign1Outer=1\r\nAssign1Inner=2\r\nAssign2Outer=2\r\nAssign2Inner=3\r\n"
                       "Assign3Outer=2\r\nAssign3Inner=4\r\nAssign3Separator=,\\s\r\n"
                       "[Spaltenauswahl]\r\nSpalten=3\r\nSpalte0Name=Adresse\r\nSpalte0Ausgabe=1\r\n"
                       "Spalte1Name=Name\r\nSpalte1Ausgabe=1\r\nSpalte2Name=Nr\r\nSpalte2Ausgabe=0\r\n");
    WithWindow(folder, [&](Dialog& window) {
        HWND shown = NULL;
        g_driver->Expect([&](Dialog& columns) {
            EXPECT_EQ("Ausgabespalten", columns.Title());
            capture(columns.Hwnd(), "qoconvert-columns.png");
            shown = columns.Hwnd();
            columns.Press(IDCANCEL);
        });
        window.Press(IDC_COLUMNS);
        EXPECT_TRUE(WaitUntil([&] { return shown != NULL && !IsWindow(shown); }, 10000)) << "no column dialog";
    });

    // During a run that meets a defective record: the repair dialog in front
    // of the window. The record lies so far in that the window has shown
    // some progress before (the run reports at most every 50 ms). Skipped,
    // the run converts the rest.
    std::string large = "Nr;Name;Stra\xDF"
                        "e;Ort\r\n";
    for (int i = 1; i <= 600000; ++i)
        large += std::to_string(i) +
                 ";Meier;Hauptstra\xDF"
                 "e " +
                 std::to_string(i % 200) + ";Bonn" + (i == 500000 ? ";zuviel" : "") + "\r\n";
    WriteFile(folder + "\\kunden-gross.txt", large);
    WriteFile(ini, Job("kunden-gross.txt", 0, "kunden-gross.fix", 1));
    // The repair dialog as the program installs it: for the run only, not for
    // the previews on the window's thread.
    static DWORD s_windowThread;
    s_windowThread = GetCurrentThreadId();
    const CQoInterActive::RepairRecordFunc before = CQoInterActive::GetRepairRecord();
    CQoInterActive::SetRepairRecord([](CQoString const& file, CQoString& data, int& pos) {
        return GetCurrentThreadId() == s_windowThread ? int(CQoInterActive::repairNoHandler)
                                                      : CRepairRecordDlgDoIt(file, data, pos);
    });
    WithWindow(folder, [&](Dialog& window) {
        ExpectSummary();
        window.Press(IDC_CONVERT);
        static HWND s_repair; // raised by the timer below
        ASSERT_TRUE(WaitUntil(
            [&] {
                s_repair = FindWindowA("#32770", "Daten korrigieren...");
                return s_repair != NULL && IsWindowVisible(s_repair);
            },
            30000))
            << "no repair dialog";
        EXPECT_EQ(0u, window.Text(IDC_STATUS).find("Konvertierung l\xE4uft")) << window.Text(IDC_STATUS);
        // The capture brings the window to the front; the dialog, which has
        // no parent, comes back in front of it while the capture waits for
        // the paint.
        const UINT_PTR raise = SetTimer(NULL, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) {
            SetWindowPos(s_repair, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        });
        capture(window.Hwnd(), "qoconvert-progress.png");
        KillTimer(NULL, raise);
        PostMessageA(s_repair, WM_COMMAND, IDC_REPAIR_IGNORE, 0);
        EXPECT_TRUE(WaitUntil([&] { return window.IsEnabled(IDC_CONVERT); }, 60000)) << "the run did not end";
        Pump(200);
    });
    CQoInterActive::SetRepairRecord(before);
}

} // namespace

int main(int argc, char** argv)
{
    if (!AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOW))
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
