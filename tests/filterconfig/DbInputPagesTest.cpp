// The dBase and file-database input pages on real windows over real files.
#include <gtest/gtest.h>

#include <afxcmn.h>
#include <afxdao.h>

#include <fstream>
#include <string>
#include <vector>

#include "CInputFilterConfig.h"
#include "CInputFilterConfigDao.h"
#include "CInputFilterConfigDbase.h"
#include "CModifiedListener.h"
#include "CQoInputFilterDao.h"
#include "CQoInputFilterDbase34.h"
#include "CQoInterActive.h"
#include "MfcTestHost.h"
#include "resource.h"

#include "../qotools/PythonPeer.h"

namespace {

using qotest::Answering;
using qotest::ColumnTitle;
using qotest::MessageOf;
using qotest::PumpApp;

// A dBase III file without a code page mark (read as DOS text): character fields
// of the given widths, the records as given (a value longer than its field is cut).
std::string DbaseFile(const std::vector<std::pair<std::string, int>>& fields,
                      const std::vector<std::vector<std::string>>& records)
{
    // Little-endian encoder that writes the low byte first, as the dBase header stores its counts;
    // le(97, 2) gives the bytes 0x61 0x00.
    auto le = [](size_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += char((v >> (8 * i)) & 0xFF);
        return out;
    };
    // Each record starts with a one-byte deletion flag, hence the starting 1; the fields {NAME,12}
    // and {ORT,10} give 1+12+10 = 23 bytes per record.
    size_t recordLength = 1;
    for (const auto& f : fields)
        recordLength += size_t(f.second);
    // The header holds four fixed bytes, the record count, the header length and the record
    // length, then 20 zero bytes to fill its 32-byte block. The header length counts that block,
    // one 32-byte descriptor per field and the terminator byte, so two fields give 32+64+1 = 97.
    std::string s = std::string("\x03\x7C\x03\x05", 4) + le(records.size(), 4) + le(32 + 32 * fields.size() + 1, 2) +
                    le(recordLength, 2) + std::string(20, '\0');
    // Each field descriptor fills 32 bytes: the name padded with zeros to 11, the type 'C', four
    // zero bytes, the width as a single byte and 15 zero bytes. Names must stay within 11
    // characters and widths within one byte.
    for (const auto& f : fields)
        s += f.first + std::string(11 - f.first.size(), '\0') + 'C' + std::string(4, '\0') + char(f.second) +
             std::string(15, '\0');
    // 0x0D ends the descriptors, so the records begin exactly at the header length written above.
    s += '\x0D';
    for (const auto& r : records) {
        // A blank deletion flag marks the record as live.
        s += ' ';
        for (size_t i = 0; i < fields.size(); ++i) {
            // Each value is cut to its field width and padded with spaces, so every record has
            // exactly recordLength bytes and the offsets the reader computes stay aligned.
            std::string v = r[i].substr(0, size_t(fields[i].second));
            s += v + std::string(size_t(fields[i].second) - v.size(), ' ');
        }
    }
    // 0x1A closes the file after the last record.
    return s + '\x1A';
}

// Rows of a report list, cells joined by '|', rows by ','.
std::string Rows(CListCtrl& list)
{
    std::string out;
    // The column count comes from the header control, so each row gets one cell per header column,
    // even an empty one. Every row, including the last, ends with ','; an empty list gives an
    // empty string.
    const int cols = list.GetHeaderCtrl()->GetItemCount();
    for (int r = 0; r < list.GetItemCount(); ++r) {
        for (int c = 0; c < cols; ++c)
            out += (c ? "|" : "") + std::string((LPCSTR)list.GetItemText(r, c));
        out += ",";
    }
    return out;
}

// An Access-type database with the tables Kunden and Artikel and the select query
// Koelner, made by the engine.
std::string MakeDatabase(const std::string& name)
{
    // A file left by an earlier run is deleted first, so Create starts from a fresh database on
    // each run.
    const std::string path = qotest::TempPath(name);
    ::DeleteFileA(path.c_str());
    CDaoDatabase db;
    db.Create(path.c_str());
    db.Execute("CREATE TABLE Kunden (Name TEXT(40), Ort TEXT(40))");
    db.Execute("INSERT INTO Kunden VALUES ('M\xFCller', 'K\xF6ln')");
    db.Execute("INSERT INTO Kunden VALUES ('Schmidt', 'Bonn')");
    db.Execute("CREATE TABLE Artikel (Nr TEXT(10), Bezeichnung TEXT(40))");
    db.Execute("INSERT INTO Artikel VALUES ('1', 'Tisch')");
    // Append stores the query definition in the database, so the page later lists it next to the
    // two tables.
    CDaoQueryDef query(&db);
    query.Create("Koelner", "SELECT Name FROM Kunden WHERE Ort = 'K\xF6ln'");
    query.Append();
    query.Close();
    db.Close();
    return path;
}

// Base fixture that hosts one input page in a frame and registers itself as the page's modified
// listener. It counts the calls and answers each one with m_nAnswer.
class DbInputPageTest : public qotest::HostFrameTest, public CModifiedListener
{
protected:
    DbInputPageTest() : HostFrameTest("Eingabe", 720, 520) {}
    void TearDown() override
    {
        // The page's window is destroyed before the object is deleted. Tests that delete the page
        // themselves set m_pPage to null, so it is not deleted twice.
        if (m_pPage != NULL)
            m_pPage->DestroyWindow();
        delete m_pPage;
        HostFrameTest::TearDown();
    }
    int ModifiedListenerSetModified(int, int nNotifierId) override
    {
        // 7 is the notifier id that Show passes to GetAppropriateConfig, so any other id means a
        // call from somewhere else.
        EXPECT_EQ(7, nNotifierId);
        ++m_nCalls;
        // The page takes the return value as the host's answer: the tests set it to 0 to refuse a
        // change.
        return m_nAnswer;
    }
    void Show(CQoInputFilter* pFilter, CRuntimeClass* pKind)
    {
        // The factory chooses the page class from the filter. The kind check below is what makes
        // the static_casts in the derived fixtures valid.
        m_pPage = CInputFilterConfig::GetAppropriateConfig(pFilter, 7);
        ASSERT_NE(nullptr, m_pPage);
        ASSERT_TRUE(m_pPage->IsKindOf(pKind)) << pKind->m_lpszClassName;
        m_pPage->AddModifiedListener(this);
        ASSERT_TRUE(m_pPage->Create(m_pFrame));
        qotest::ShowChild(*m_pPage, 5, 5);
        PumpApp(100);
    }
    HWND Item(int id) { return ::GetDlgItem(m_pPage->m_hWnd, id); }

    CInputFilterConfig* m_pPage = nullptr;
    int m_nCalls = 0;
    // 1 lets a change through; 0 refuses it.
    int m_nAnswer = 1;
};

class DbasePageTest : public DbInputPageTest
{
protected:
    CListCtrl& Preview() { return static_cast<CInputFilterConfigDbase*>(m_pPage)->m_preview; }
    CQoInputFilterDbase34 m_filter;
};

TEST_F(DbasePageTest, ShowsTheRecordsAsDosTextAndHasNothingToSet)
{
    // The record bytes are written in the DOS code page, while the expected rows are in the
    // Windows character set, so the preview must convert them.
    const std::string path = qotest::WriteTempFile(
        "qo_dbinput.dbf", DbaseFile({{"NAME", 12}, {"ORT", 10}}, {{"M\x81ller", "K\x94ln"}, {"Schmidt", "Bonn"}}));
    m_filter.Init(path.c_str());
    Show(&m_filter, RUNTIME_CLASS(CInputFilterConfigDbase));
    EXPECT_EQ("ORT", ColumnTitle(Preview(), 1));
    EXPECT_EQ("M\xFCller|K\xF6ln,Schmidt|Bonn,", Rows(Preview()));
    EXPECT_EQ("DOS Ascii", qotest::WindowText(Item(IDC_DBASE_CHARSET)));
    qotest::CaptureWindow(m_pPage->m_hWnd, qotest::CapturePath("input-dbase-4011.png").c_str());
    // Even with the page enabled, the character set control stays disabled.
    m_pPage->Enable(1);
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_DBASE_CHARSET))) << "the character set is never offered";
}

TEST_F(DbasePageTest, AFileCutShortIsReportedAndThePreviewKeepsWhatItShowed)
{
    // 200 records of 1+4+200 = 205 bytes each; the last record's NR field is "199".
    std::vector<std::vector<std::string>> records;
    for (int i = 0; i < 200; ++i)
        records.push_back({std::to_string(i), std::string(200, 'x')});
    const std::string path =
        qotest::WriteTempFile("qo_dbinput_cut.dbf", DbaseFile({{"NR", 4}, {"TEXT", 200}}, records));
    m_filter.Init(path.c_str());
    Show(&m_filter, RUNTIME_CLASS(CInputFilterConfigDbase));
    ASSERT_EQ(200, Preview().GetItemCount());

    // Another program empties the file while the filter has it open.
    {
        // The temporary stream truncates the file to zero bytes and closes it at once, before the
        // page reads the file again.
        std::ofstream(path, std::ios::binary | std::ios::trunc);
    }
    // Re-reading the emptied file must raise a message that names the file. The preview keeps all
    // 200 rows, down to the last one.
    const std::string message = MessageOf([&] { m_pPage->UpdateInputFilter(0); });
    EXPECT_NE(std::string::npos, message.find("kann nicht gelesen werden")) << message;
    EXPECT_NE(std::string::npos, message.find("qo_dbinput_cut.dbf")) << message;
    EXPECT_EQ(200, Preview().GetItemCount());
    EXPECT_EQ("199", std::string((LPCSTR)Preview().GetItemText(199, 0)));
}

class DaoPageTest : public DbInputPageTest
{
protected:
    // Valid only after Show has checked that the page is a CInputFilterConfigDao.
    CInputFilterConfigDao& Page() { return *static_cast<CInputFilterConfigDao*>(m_pPage); }
    CListCtrl& Tables() { return Page().m_tables; }
    // Lists each entry as name:image:item data. In these tests tables read 0:0, queries 1:1 and
    // workbook sheets 2:0.
    std::string Items()
    {
        std::string out;
        for (int i = 0; i < Tables().GetItemCount(); ++i) {
            LVITEMA item = {};
            item.mask = LVIF_IMAGE;
            item.iItem = i;
            ListView_GetItem(Tables().m_hWnd, &item);
            out += std::string((LPCSTR)Tables().GetItemText(i, 0)) + ":" + std::to_string(item.iImage) + ":" +
                   std::to_string(Tables().GetItemData(i)) + ",";
        }
        return out;
    }
    std::string Selected()
    {
        // "-" stands for no selected entry.
        const int i = Tables().GetNextItem(-1, LVNI_SELECTED);
        return i < 0 ? std::string("-") : std::string((LPCSTR)Tables().GetItemText(i, 0));
    }
    void ClickTable(const char* name)
    {
        // Finds the entry by its full text and clicks the middle of its label, as a user would,
        // then pumps messages so the page handles the click.
        LVFINDINFO find = {};
        find.flags = LVFI_STRING;
        find.psz = name;
        const int i = Tables().FindItem(&find);
        ASSERT_GE(i, 0) << name;
        RECT rc;
        Tables().GetItemRect(i, &rc, LVIR_LABEL);
        qotest::Click(Tables().m_hWnd, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        PumpApp(200);
    }
    void Open(CQoInputFilterDao& filter, const std::string& path, const char* table = nullptr)
    {
        // The table is set before Init so that the filter opens on it. Without a name, the page
        // starts with nothing selected.
        if (table != nullptr) {
            filter.SetTableName(table);
            filter.SetTableType(CQoInputFilterDB::tableTable);
        }
        filter.Init(path.c_str());
        Show(&filter, RUNTIME_CLASS(CInputFilterConfigDao));
        // Syncs the page with the freshly opened filter, which fills the table list and the
        // preview.
        m_pPage->UpdateInputFilter(0);
        PumpApp(100);
    }
};

TEST_F(DaoPageTest, ListsTablesAndQueriesAndTheHostMayKeepTheCurrentTable)
{
    CQoInputFilterDao filter(CQoFile::typeAccess);
    Open(filter, MakeDatabase("qo_dbinput_pick.mdb"), "Kunden");
    // Entries are in alphabetical order. Only the query carries image 1 and item data 1.
    EXPECT_EQ("Artikel:0:0,Koelner:1:1,Kunden:0:0,", Items());
    EXPECT_EQ("Kunden", Selected());
    EXPECT_EQ("M\xFCller|K\xF6ln,Schmidt|Bonn,", Rows(Page().m_preview));

    // A pick goes to the filter at once; picking it again changes nothing.
    ClickTable("Koelner");
    EXPECT_EQ("Koelner", std::string(filter.GetTableName().GetString()));
    EXPECT_EQ(CQoInputFilterDB::tableQuery, filter.GetTableType());
    EXPECT_EQ("M\xFCller,", Rows(Page().m_preview));
    // At least one call: the pick was offered to the host as a change.
    EXPECT_GE(m_nCalls, 1);
    const int calls = m_nCalls;
    qotest::CaptureWindow(m_pPage->m_hWnd, qotest::CapturePath("input-dao-4012.png").c_str());

    // The host refuses: the query stays, in the list and in the filter.
    m_nAnswer = 0;
    // With the host refusing, the click is undone, and both the selection and the filter stay on
    // the query.
    ClickTable("Artikel");
    EXPECT_EQ("Koelner", Selected());
    EXPECT_EQ("Koelner", std::string(filter.GetTableName().GetString()));
    EXPECT_GT(m_nCalls, calls) << "the host was asked";

    // The host's own sync is not a change the host could refuse.
    filter.InitTable("Artikel", CQoInputFilterDB::tableTable, true);
    // The host set the table itself, so the update follows it without asking and the preview shows
    // the Artikel row.
    m_pPage->UpdateInputFilter(0);
    EXPECT_EQ("Artikel", Selected());
    EXPECT_EQ("1|Tisch,", Rows(Page().m_preview));
}

TEST_F(DaoPageTest, ATableOrDatabaseThatCannotBeOpenedIsReportedAndTheLastStateKept)
{
    CQoInputFilterDao filter(CQoFile::typeAccess);
    const std::string path = MakeDatabase("qo_dbinput_gone.mdb");
    Open(filter, path, "Kunden");
    ASSERT_EQ("Kunden", Selected());

    // A name the database does not know.
    Tables().SetItemData(Tables().InsertItem(0, "Fehlt", 0), 0);
    std::string message;
    // Reading captures the text of the message box raised by the failed open.
    Answering({qotest::Reading(message)}, [&] { ClickTable("Fehlt"); });
    EXPECT_FALSE(message.empty());
    EXPECT_EQ("Kunden", Selected());
    EXPECT_EQ("Kunden", std::string(filter.GetTableName().GetString()));
    EXPECT_EQ("M\xFCller|K\xF6ln,Schmidt|Bonn,", Rows(Page().m_preview));

    // The host opens a file that is no database (in batch mode the filter stays
    // closed): said once, the list and the preview as they were.
    const std::string text = qotest::WriteTempFile("qo_dbinput_kein.mdb", "Nr;Name\r\n1;M\xFCller\r\n");
    // Quiet mode keeps Init from raising a message of its own, so the message checked below comes
    // from the page.
    CQoInterActive::SetQuiet(true);
    filter.Init(text.c_str());
    CQoInterActive::SetQuiet(false);
    ASSERT_FALSE(filter.GetDatabase().IsOpen());
    // The first update after the failed open must name the file and say that it could not be
    // opened.
    message = MessageOf([&] { m_pPage->UpdateInputFilter(0); });
    EXPECT_NE(std::string::npos, message.find("qo_dbinput_kein.mdb")) << message;
    EXPECT_NE(std::string::npos, message.find("nicht ge\xF6"
                                              "ffnet"))
        << message;
    // A second update is run with no answers prepared. Afterwards the list still holds the
    // inserted entry and the preview its old rows.
    Answering(
        {}, [&] { m_pPage->UpdateInputFilter(0); }, 300);
    EXPECT_EQ("Artikel:0:0,Fehlt:0:0,Koelner:1:1,Kunden:0:0,", Items());
    EXPECT_EQ("M\xFCller|K\xF6ln,Schmidt|Bonn,", Rows(Page().m_preview));
}

TEST_F(DaoPageTest, AnMdbFileListsItsTables)
{
    char module[MAX_PATH];
    GetModuleFileNameA(NULL, module, MAX_PATH);
    std::string path = module;
    // Climbs at most three folders from the test executable to reach the folder that holds
    // fixtures/fruit.mdb.
    for (int up = 0; up < 3 && path.find_last_of('\\') != std::string::npos; ++up)
        path = path.substr(0, path.find_last_of('\\'));
    path += "\\fixtures\\fruit.mdb";
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "fruit.mdb is not fetched (tools/setup.sh puts it into build/fixtures)";
    CQoInputFilterDao filter(CQoFile::typeAccess);
    Open(filter, path);
    ASSERT_GT(Tables().GetItemCount(), 0);
    // System tables, whose names start with MSys, must not be listed.
    EXPECT_EQ(std::string::npos, Items().find("MSys")) << "no system tables";
    const std::string first((LPCSTR)Tables().GetItemText(0, 0));
    ClickTable(first.c_str());
    EXPECT_EQ(first, std::string(filter.GetTableName().GetString()));
    EXPECT_GT(Page().m_preview.GetItemCount(), 0);
}

TEST_F(DaoPageTest, AWorkbookListsItsSheetsWithTheWorkbookIcon)
{
    // The same sheets written by openpyxl (.xlsx) and xlwt (.xls).
    PeerFolder folder;
    // If the peer folder is unusable or the script fails, PEER_UNAVAILABLE ends the test instead
    // of failing it.
    if (!folder.Usable() || !RunPython(folder, "write", R"PY(
import datetime, openpyxl, xlwt
rows = [['Name', 'Ort', 'Geburtstag'],
        ['M\u00fcller', 'K\u00f6ln', datetime.datetime(1970, 3, 14)],
        ['\u00d6zt\u00fcrk', 'Br\u00fchl', datetime.datetime(2001, 12, 31)],
        ['Wei\u00df', 'M\u00fcnchen', datetime.datetime(1999, 1, 2)]]
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Kunden'
for row in rows:
    ws.append(row)
for cell in ws['C'][1:]:
    cell.number_format = 'DD.MM.YYYY'
wb.create_sheet('Preise').append(['Artikel'])
wb.save(os.path.join(folder, 'kunden.xlsx'))
book = xlwt.Workbook()
sheet = book.add_sheet('Kunden')
date = xlwt.easyxf(num_format_str='DD.MM.YYYY')
for r, row in enumerate(rows):
    for c, value in enumerate(row):
        sheet.write(r, c, value, date if c == 2 and r > 0 else xlwt.Style.default_style)
book.add_sheet('Preise').write(0, 0, 'Artikel')
book.save(os.path.join(folder, 'kunden.xls'))
)PY"))
        PEER_UNAVAILABLE();
    for (const char* name : {"kunden.xlsx", "kunden.xls"}) {
        SCOPED_TRACE(name);
        CQoInputFilterDao filter(CQoFile::typeExcel);
        Open(filter, folder.Path(name));
        // Sheets are listed with a trailing $ and image 2. None is selected, because no table was
        // named before Init.
        EXPECT_EQ("Kunden$:2:0,Preise$:2:0,", Items());
        EXPECT_EQ("-", Selected());
        ClickTable("Kunden$");
        EXPECT_EQ("Kunden$", std::string(filter.GetTableName().GetString()));
        EXPECT_EQ("Geburtstag", ColumnTitle(Page().m_preview, 2));
        // Dates come out as month, day and year joined by spaces, the same for both file kinds.
        EXPECT_EQ("M\xFCller|K\xF6ln|03 14 1970,\xD6zt\xFCrk|Br\xFChl|12 31 2001,Wei\xDF|M\xFCnchen|01 02 1999,",
                  Rows(Page().m_preview));
        if (std::string(name) == "kunden.xls")
            qotest::CaptureWindow(m_pPage->m_hWnd, qotest::CapturePath("input-dao-xls-4012.png").c_str());
        // The page goes before its filter.
        m_pPage->DestroyWindow();
        delete m_pPage;
        m_pPage = nullptr;
    }
}

} // namespace
