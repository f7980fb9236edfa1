// The file-database and dBase output pages on real windows: what reaches the
// real output filters (what they write has tests of its own).
#include <gtest/gtest.h>

#include <afxcmn.h>

#include <COutputFilterConfigDao.h>
#include <COutputFilterConfigDbase.h>
#include <CQoOutputFilterDao.h>
#include <CQoOutputFilterDbase.h>

#include <string>

#include "FileSource.h"
#include "MfcTestHost.h"
#include "resource.h"

#include "../qotools/PythonPeer.h"

namespace {

using qotest::PressKey;
using qotest::PumpApp;

// Semicolon-separated source with a header row and two records of three columns.
const char* const kCustomers = "Name;Ort;PLZ\r\nM\xFCller;K\xF6ln;50667\r\nSchmidt;Br\xFChl;50321\r\n";

class DbOutputPagesTest : public qotest::OutputPageTest
{
protected:
    bool Enabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
    qotest::Dialog Page() const { return qotest::Dialog(m_pPage->m_hWnd); }

    // Reads the colored list's own cell texts, cells joined by '|' and rows by ','. Unlike the
    // input tests, there is no trailing separator. columns is the number of cells read per row.
    std::string Cells(int listId, int columns)
    {
        // The cast yields the list only if MFC holds a permanent CColoredListCtrl for that window
        // handle.
        CColoredListCtrl* list = dynamic_cast<CColoredListCtrl*>(CWnd::FromHandlePermanent(Item(listId)));
        std::string out;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            out += row ? "," : "";
            for (int col = 0; col < columns; ++col) {
                CString text;
                DWORD clr, clrSel;
                bool bold;
                list->GetColoredItem(row, col, text, clr, clrSel, bold);
                out += (col ? "|" : "") + std::string(static_cast<const char*>(text));
            }
        }
        return out;
    }
    void ClickRow(int listId, int row)
    {
        HWND list = Item(listId);
        CRect rc;
        ListView_GetItemRect(list, row, &rc, LVIR_BOUNDS);
        // Clicks 10 pixels in from the row's left edge, on its first cell, then pumps so the page
        // loads the row into its edit controls.
        qotest::Click(list, rc.left + 10, rc.CenterPoint().y);
        PumpApp(100);
    }
};

class DaoOutputPageTest : public DbOutputPagesTest
{
protected:
    // 9 is the page's notifier id.
    void Show() { DbOutputPagesTest::Show(new COutputFilterConfigDao(9, m_pFrame), &m_filter); }
    std::string Cells() { return DbOutputPagesTest::Cells(IDC_OUTDAO_LIST, 4); }
    // Formats the filter as table:name=type/length, with 'i' after indexed columns. In these tests
    // type 2 goes with the page's Text and 1 with numerisch.
    std::string FilterColumns()
    {
        std::string out = std::string(m_filter.GetTableName().GetString()) + ":";
        for (int i = 0; i < m_filter.NumCols(); ++i) {
            CQoString name;
            m_filter.GetColumnName(i, name);
            out += (i ? "," : "") + std::string(name.GetString()) + "=" + std::to_string(m_filter.GetType(i)) + "/" +
                   std::to_string(m_filter.GetLength(i)) + (m_filter.GetIndexed(i) ? "i" : "");
        }
        return out;
    }

    CQoOutputFilterDao m_filter;
};

TEST_F(DaoOutputPageTest, TheUserSetsTypeLengthAndIndexAndTheFilterGetsThem)
{
    Input(kCustomers);
    Show();
    EXPECT_EQ("Tabelle", Page().Text(IDC_OUTDAO_TABLE)) << "a filter without a table name";
    EXPECT_EQ("Name|Text|255|nein,Ort|Text|255|nein,PLZ|Text|255|nein", Cells());

    // Selecting a row loads its length into the length box.
    ClickRow(IDC_OUTDAO_LIST, 0);
    EXPECT_EQ("255", Page().Text(IDC_OUTDAO_FIELDLEN));
    qotest::TypeOver(Item(IDC_OUTDAO_FIELDLEN), "40");
    Page().Check(IDC_OUTDAO_INDEXED);
    ClickButton(IDC_OUTDAO_APPLY);
    // Only Apply hands the new length and index for Name to the filter.
    EXPECT_EQ("Tabelle:Name=2/40i,Ort=2/255,PLZ=2/255", FilterColumns());

    // Numeric: no length to type, none shown; Enter applies with the table name typed.
    ClickRow(IDC_OUTDAO_LIST, 2);
    Page().Select(IDC_OUTDAO_TYPE, 1);
    EXPECT_FALSE(Enabled(IDC_OUTDAO_FIELDLEN));
    qotest::TypeOver(Item(IDC_OUTDAO_TABLE), "Kunden");
    // Enter applies as well and takes the table name typed just before.
    PressKey(VK_RETURN);
    // PLZ keeps length 255 in the filter, although the page shows no length for a numeric column.
    EXPECT_EQ("Kunden:Name=2/40i,Ort=2/255,PLZ=1/255", FilterColumns());
    EXPECT_EQ("Name|Text|40|ja,Ort|Text|255|nein,PLZ|numerisch||nein", Cells());
    qotest::CaptureWindow(m_pPage->m_hWnd, qotest::CapturePath("output-dao-4025.png").c_str());

    // Columns keep their settings by name; a renamed one starts as text of 255.
    Input("Name;Wohnort;PLZ\r\nM\xFCller;K\xF6ln;50667\r\n");
    // RefreshDisplay rereads the source columns. Name and PLZ keep their settings by name, while
    // Wohnort starts as text of 255.
    m_pPage->RefreshDisplay();
    EXPECT_EQ("Name|Text|40|ja,Wohnort|Text|255|nein,PLZ|numerisch||nein", Cells());
    ClickButton(IDC_OUTDAO_APPLY);
    EXPECT_EQ("Kunden:Name=2/40i,Wohnort=2/255,PLZ=1/255", FilterColumns());
}

TEST_F(DaoOutputPageTest, BadSettingsAreRefusedAndNothingReachesTheFilter)
{
    Input(kCustomers);
    // A project may hold a type the database cannot create.
    m_filter.SetTableName("Alt");
    m_filter.NumCols(3);
    const char* names[] = {"Name", "Ort", "PLZ"};
    for (int i = 0; i < 3; ++i)
        m_filter.ColumnName(i, names[i]);
    m_filter.SetType(1, 7);
    Show();
    EXPECT_EQ("Alt", Page().Text(IDC_OUTDAO_TABLE));
    EXPECT_EQ("Name|Text|30|nein,Ort|||nein,PLZ|Text|30|nein", Cells());
    const std::string before = FilterColumns();
    const std::string length = "Die L\xE4nge des Textfeldes 'Name' muss zwischen 1 und 255 liegen.";

    // Each case has an optional row to click first, the table text, optional length text and the
    // exact message Apply must raise.
    struct Case {
        const char* what;
        int row; // -1: none selected
        const char* table;
        const char* fieldLen;
        std::string message;
    } cases[] = {
        {"unknown type", -1, "Kunden", nullptr,
         "Das Feld 'Ort' hat einen unbekannten Feldtyp (7). Bitte w\xE4hlen Sie 'Text' oder 'numerisch'."},
        {"unknown type selected", 1, "Kunden", nullptr, "Bitte w\xE4hlen Sie einen Feldtyp f\xFCr das Feld 'Ort'."},
        {"too long", 0, "Kunden", "256", length},
        {"no table", 2, "  ", "20", "Bitte geben Sie den Namen der Tabelle an, in die geschrieben wird."},
    };
    // The cases run in order on one page, so each starts from the controls the earlier cases left
    // behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.row >= 0)
            ClickRow(IDC_OUTDAO_LIST, c.row);
        Page().SetText(IDC_OUTDAO_TABLE, c.table);
        if (c.fieldLen)
            Page().SetText(IDC_OUTDAO_FIELDLEN, c.fieldLen);
        EXPECT_EQ(c.message, qotest::MessageOf([&] { ClickButton(IDC_OUTDAO_APPLY); }));
        EXPECT_EQ(before, FilterColumns()) << "nothing reached the filter";
    }
    // The failed apply in the "no table" case still kept the length 20 typed for PLZ in the page's
    // list.
    EXPECT_EQ("Name|Text|30|nein,Ort|||nein,PLZ|Text|20|nein", Cells()) << "only PLZ was accepted";

    // The type chosen, the same apply goes through.
    ClickRow(IDC_OUTDAO_LIST, 1);
    // Index 0 is Text. Once Ort has a type, the same apply passes, and Ort takes length 30.
    Page().Select(IDC_OUTDAO_TYPE, 0);
    Page().SetText(IDC_OUTDAO_TABLE, "Kunden");
    ClickButton(IDC_OUTDAO_APPLY);
    EXPECT_EQ("Kunden:Name=2/30,Ort=2/30,PLZ=2/20", FilterColumns());
}

TEST_F(DaoOutputPageTest, AWorkbookSheetGetsTheColumnsAsThePageSetsThem)
{
    PeerFolder folder;
    ASSERT_TRUE(folder.Usable());
    Input(kCustomers);
    // An Excel output filter, whose table is a sheet named with a trailing $.
    CQoOutputFilterDao book(CQoFile::typeExcel);
    book.SetTableName("Kunden$");
    DbOutputPagesTest::Show(new COutputFilterConfigDao(9, m_pFrame), &book);
    EXPECT_EQ("Kunden$", Page().Text(IDC_OUTDAO_TABLE)) << "a sheet is named as its table";
    ClickRow(IDC_OUTDAO_LIST, 2);
    Page().Select(IDC_OUTDAO_TYPE, 1);
    ClickButton(IDC_OUTDAO_APPLY);
    EXPECT_EQ("Name|Text|255|nein,Ort|Text|255|nein,PLZ|numerisch||nein", Cells());
    qotest::CaptureWindow(m_pPage->m_hWnd, qotest::CapturePath("output-dao-xls-4025.png").c_str());
    // The page is destroyed before the filter writes with the settings it was given.
    DestroyPage();

    // The source's records into a new .xls: xlrd finds the sheet Kunden with
    // PLZ as numbers and the names as text.
    book.UseDB(folder.Path("kunden.xls").c_str());
    ASSERT_TRUE(book.Init());
    for (long row = 0; row < m_source.NumSourceRows(); ++row) {
        book.InitRow();
        for (int col = 0; col < m_source.NumSourceColumns(); ++col) {
            CString value;
            m_source.GetSourceValue(row, col, value);
            book.Value(col, CQoString(value.GetString()));
        }
        ASSERT_TRUE(book.WriteRow());
    }
    // The file is released so that the Python peer can open it.
    book.ReleaseFile();
    ASSERT_TRUE(RunPython(folder, "read", R"PY(
import xlrd
book = xlrd.open_workbook(os.path.join(folder, 'kunden.xls'))
sheet = book.sheet_by_index(0)
lines = [book.sheet_names()[0]]
for r in range(sheet.nrows):
    lines.append('|'.join('%d:%s' % (c.ctype, c.value) for c in sheet.row(r)))
open(os.path.join(folder, 'cells'), 'wb').write('\n'.join(lines).encode('cp1252'))
)PY"));
    // In xlrd, cell type 1 is text and 2 is a number, so PLZ reads back as 50667.0.
    EXPECT_EQ((std::vector<std::string>{"Kunden", "1:Name|1:Ort|1:PLZ", "1:M\xFCller|1:K\xF6ln|2:50667.0",
                                        "1:Schmidt|1:Br\xFChl|2:50321.0"}),
              ReadPeerLines(folder.Path("cells")));
}

class DbaseOutputPageTest : public DbOutputPagesTest
{
protected:
    // 10 is the page's notifier id.
    void Show() { DbOutputPagesTest::Show(new COutputFilterConfigDbase(10, m_pFrame), &m_filter); }
    std::string Cells() { return DbOutputPagesTest::Cells(IDC_OUTDBF_LIST, 3); }
    // Lists the fields as name:type/length, stopping at the first index for which GetFieldDesc
    // returns false.
    std::string Fields()
    {
        std::string out;
        CDbaseField field;
        for (int i = 0; m_filter.GetFieldDesc(i, field); ++i)
            out += (i ? "," : "") + std::string(field.Name().GetString()) + ":" + field.Type() + "/" +
                   std::to_string(field.Length());
        return out;
    }

    CQoOutputFilterDbase m_filter;
};

TEST_F(DbaseOutputPageTest, TheUserSetsTypeAndLengthAndTheFilterGetsThem)
{
    Input(kCustomers);
    Show();
    EXPECT_EQ("Name|Text|255,Ort|Text|255,PLZ|Text|255", Cells());

    ClickRow(IDC_OUTDBF_LIST, 0);
    qotest::TypeOver(Item(IDC_OUTDBF_FIELDLEN), "20");
    PressKey(VK_RETURN);
    ClickRow(IDC_OUTDBF_LIST, 2);
    Page().Select(IDC_OUTDBF_TYPE, 1);
    // Choosing numeric disables the length box.
    EXPECT_FALSE(Enabled(IDC_OUTDBF_FIELDLEN));
    ClickButton(IDC_OUTDBF_APPLY);
    // Numeric fields are 8 digits wide whatever length the page holds.
    EXPECT_EQ("Name:C/20,Ort:C/255,PLZ:N/8", Fields());
    EXPECT_EQ("Name|Text|20,Ort|Text|255,PLZ|numerisch|", Cells());
    qotest::CaptureWindow(m_pPage->m_hWnd, qotest::CapturePath("output-dbase-4028.png").c_str());

    // Text lengths a dBase file cannot hold are refused, and the user corrects the length.
    ClickRow(IDC_OUTDBF_LIST, 1);
    const std::string range = "Die L\xE4nge des Textfeldes 'Ort' muss zwischen 1 und 255 liegen.";
    for (const char* typed : {"0", "256"}) {
        SCOPED_TRACE(typed);
        Page().SetText(IDC_OUTDBF_FIELDLEN, typed);
        EXPECT_EQ(range, qotest::MessageOf([&] { ClickButton(IDC_OUTDBF_APPLY); }));
        EXPECT_EQ("Name:C/20,Ort:C/255,PLZ:N/8", Fields()) << "nothing reached the filter";
        // After each refusal the focus goes back to the length box for the user to correct it.
        EXPECT_EQ(Item(IDC_OUTDBF_FIELDLEN), ::GetFocus());
    }
    Page().SetText(IDC_OUTDBF_FIELDLEN, "1");
    ClickButton(IDC_OUTDBF_APPLY);
    // Length 1, the lower bound, is accepted.
    EXPECT_EQ("Name:C/20,Ort:C/1,PLZ:N/8", Fields());

    // A new page over the filter shows its fields; renamed columns start as text of 255.
    DestroyPage();
    // A new source in which Kasse takes the place of PLZ.
    Input("Name;Ort;Kasse\r\nM\xFCller;K\xF6ln;12\r\n");
    Show();
    // The new page reads the filter. Name and Ort keep 20 and 1, and Kasse starts as text of 255.
    EXPECT_EQ("Name|Text|20,Ort|Text|1,Kasse|Text|255", Cells());
}

} // namespace
