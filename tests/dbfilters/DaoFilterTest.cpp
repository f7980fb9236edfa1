// The file-database filters on real files: Access-type databases made by the
// tests (password prompt answered as a user would), the value-to-text rule,
// workbooks made by openpyxl and xlwt, and the .mdb files the set-up fetches.
#include "FilterTestSupport.h"

#include <CQoConfigFile.h>
#include <CQoDaoDatabase.h>
#include <CQoInputFilterDao.h>
#include <CQoLog.h>
#include <CQoOutputFilterDao.h>
#include <QoBatchMessageBox.h>

#include <DialogDriver.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace {

// The worked example's table T: A text(40), B integer, K text(5) indexed.
void DefineT(CQoOutputFilterDao& out)
{
    // T's layout is what Dump compares: A gets only a length, B an integer type, and K a length of
    // 5 plus an index.
    out.SetTableName("T");
    out.NumCols(3);
    out.ColumnName(0, "A");
    out.SetLength(0, 40);
    out.ColumnName(1, "B");
    out.SetType(1, CQoOutputFilterDB::dbtypeInteger);
    out.ColumnName(2, "K");
    out.SetLength(2, 5);
    out.SetIndexed(2, true);
}

// Each row starts with InitRow and receives a Value only for its own columns. Every WriteRow is
// expected to succeed.
void WriteRows(CQoOutputFilterDao& out, const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        out.InitRow();
        for (int c = 0; c < (int)row.size(); ++c)
            out.Value(c, row[c].c_str());
        EXPECT_TRUE(out.WriteRow());
    }
}

void WriteT(const std::string& path, const std::vector<Row>& rows, const char* password = nullptr,
            CQoFile::fileType type = CQoFile::typeAccess)
{
    // The optional password is set before UseDB and Init, and ReleaseDB ends the run so the new
    // table is in place when WriteT returns.
    CQoOutputFilterDao out(type);
    DefineT(out);
    if (password)
        out.Password(password);
    out.UseDB(path.c_str());
    ASSERT_TRUE(out.Init());
    WriteRows(out, rows);
    out.ReleaseDB();
}

void OpenT(CQoInputFilterDao& in, const std::string& path)
{
    // Name and type must be set before Init, because Init opens the table with these settings.
    in.SetTableName("T");
    in.SetTableType(CQoInputFilterDB::tableTable);
    in.Init(path.c_str());
}

// Everything a user could tell apart in the file: every table with its
// fields (type, size, attributes), its indexes and its rows.
std::string Dump(const std::string& path)
{
    CDaoDatabase db;
    db.Open(path.c_str());
    std::ostringstream out;
    // Lists every table definition the database reports, with each field's name, type, size,
    // attributes and zero-length flag, each index with its fields, and every row. Two equal dumps
    // therefore show no difference a user could see.
    for (int t = 0; t < db.GetTableDefCount(); ++t) {
        CDaoTableDefInfo info;
        db.GetTableDefInfo(t, info);
        CDaoTableDef table(&db);
        table.Open(info.m_strName);
        out << "table " << (LPCSTR)info.m_strName << "\n";
        for (int f = 0; f < table.GetFieldCount(); ++f) {
            CDaoFieldInfo field;
            table.GetFieldInfo(f, field, AFX_DAO_ALL_INFO);
            out << " field " << (LPCSTR)field.m_strName << " " << field.m_nType << " " << field.m_lSize << " "
                << field.m_lAttributes << " " << field.m_bAllowZeroLength << "\n";
        }
        for (int i = 0; i < table.GetIndexCount(); ++i) {
            CDaoIndexInfo index;
            table.GetIndexInfo(i, index, AFX_DAO_ALL_INFO);
            out << " index " << (LPCSTR)index.m_strName << " on";
            for (int k = 0; k < index.m_nFields; ++k)
                out << " " << (LPCSTR)index.m_pFieldInfos[k].m_strName;
            out << "\n";
        }
        CDaoRecordset rows(&db);
        rows.Open(&table);
        for (; !rows.IsEOF(); rows.MoveNext()) {
            out << " row";
            for (int f = 0; f < rows.GetFieldCount(); ++f) {
                CQoString text;
                // Values are turned into text by the same conversion the input filter uses, so
                // rows in the dump read like those from AllRows.
                CQoInputFilterDao::ConvertOleVariant(rows.GetFieldValue(f), text);
                out << " [" << text.GetString() << "]";
            }
            out << "\n";
        }
    }
    return out.str();
}

// The rows contain a semicolon and quotes, an apostrophe, an empty row of text, a negative number,
// a K value of exactly 5 characters, and characters above 127.
const std::vector<Row> kRows = {
    {"M\xFCller; \"Hans\"", "1", "abc"},  {"O'Brien", "-42", "x"}, {"", "0", ""},
    {"\xC4rger \xDF \x80", "7", "12345"}, {"sechs", "6", "y"},
};

} // namespace

TEST(DaoValues, EveryVariantTypeHasItsText)
{
    COleVariant bytes, byRef, decimal, null;
    bytes.SetBytes("\x01\x02", 2);
    long number = 5;
    byRef.vt = VT_I4 | VT_BYREF;
    byRef.plVal = &number;
    decimal.vt = VT_DECIMAL;
    null.vt = VT_NULL;
    struct Case {
        const char* what;
        COleVariant value;
        const char* text;
    } cases[] = {
        {"empty", COleVariant(), ""},
        {"SQL null", null, ""},
        {"null", COleVariant(COleVariant(0L, VT_ERROR)), "VT_ERROR"},
        {"negative whole", COleVariant(-7.0), "-7"},
        {"fraction", COleVariant(1.5), "1.500000e+000"},
        {"digits kept", COleVariant(1234567.89), "1.23456789e+006"},
        {"single, its own digits only", COleVariant(0.1f), "1.000000e-001"},
        {"single that needs more digits", COleVariant(8388607.5f), "8.3886075e+006"},
        {"text", COleVariant("M\xFCller", VT_BSTRT), "M\xFCller"},
        {"true", COleVariant((short)-1, VT_BOOL), "true"},
        {"byte", COleVariant((BYTE)10), "0x0A"},
        {"date", COleVariant(COleDateTime(2024, 3, 5, 0, 0, 0)), "03 05 2024"},
        {"date and time", COleVariant(COleDateTime(2099, 12, 31, 23, 59, 1)), "12 31 2099 23:59:01"},
        {"bytes", bytes, "Array of VT_UI1"},
        {"by reference", byRef, "Pointer to VT_I4"},
        {"decimal", decimal, "Fish"},
    };
    // The expected texts show the rule. A double prints six digits after the point unless more are
    // needed to keep its value: 1.5 gives 1.500000e+000, while 1234567.89 gives 1.23456789e+006. A
    // float is printed from its own digits, so 0.1f gives 1.000000e-001.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQoString text;
        CQoInputFilterDao::ConvertOleVariant(c.value, text);
        EXPECT_EQ(c.text, std::string(text.GetString()));
    }
    byRef.vt = VT_EMPTY; // not ours to free
    decimal.vt = VT_EMPTY;
}

TEST(DaoFilters, WhatTheOutputWritesTheInputReadsBack)
{
    Folder folder;
    std::string path = folder.Path("ziel.mdb");
    std::vector<Row> rows = kRows;
    // The test expects the run to succeed and the value to arrive cut to "abcde", with no error.
    rows[0][2] = "abcdefgh"; // longer than K: cut to 5
    WriteT(path, rows);

    CQoInputFilterDao in(CQoFile::typeAccess);
    OpenT(in, path);
    EXPECT_EQ(5, in.NumRows());
    rows[0][2] = "abcde";
    EXPECT_EQ(rows, AllRows(in));
    CQoConfigFile cfg;
    // The input's settings are stored under "ein", so `again` can be opened from them alone.
    in.WriteConfig(cfg, "ein");

    // A statement, counted only when asked; a missing table raises.
    in.InitTable("select A from T where B > 4", CQoInputFilterDB::tableSql, false);
    // Passing false means the rows are not counted, so NumRows reports 0. The statement still
    // returns the two rows whose B exceeds 4, namely 7 and 6.
    EXPECT_EQ(0, in.NumRows());
    EXPECT_EQ((std::vector<Row>{{"\xC4rger \xDF \x80"}, {"sechs"}}), AllRows(in));
    // A non-empty ErrorOf result means the call raised.
    EXPECT_FALSE(ErrorOf([&] { in.InitTable("Fehlt", CQoInputFilterDB::tableTable, true); }).empty());

    CQoInputFilterDao again(CQoFile::typeAccess);
    again.ReadConfig(cfg, "ein");
    // GetDatabaseName supplies the path restored from the configuration. Getting 5 rows proves
    // that the table name and type came back as well.
    again.Init(again.GetDatabaseName());
    EXPECT_EQ(5, again.NumRows());
}

TEST(DaoFilters, ThePasswordIsAskedForUntilItFitsOrTheUserCancelsButNeverInABatchRun)
{
    Folder folder;
    std::string path = folder.Path("geheim.mdb");
    // The file is created with the password in its connect string, and WriteT then opens it with
    // the same password.
    CDaoDatabase().Create(path.c_str(), ";LANGID=0x0409;CP=1252;COUNTRY=0;pwd=Sesam");
    WriteT(path, kRows, "Sesam");

    qotest::DialogDriver driver;
    // The first handler answers with a wrong password and the second with the right one. Done()
    // confirms the prompt came back once after the wrong answer.
    driver.Expect([&](qotest::Dialog& d) {
        EXPECT_EQ("Passwort eingeben", d.Title());
        EXPECT_NE(std::string::npos, d.Text(4029).find("geheim.mdb")) << d.Text(4029);
        d.SetText(4028, "falsch");
        d.Press(IDOK);
    });
    driver.Expect([](qotest::Dialog& d) { d.SetText(4028, "Sesam"), d.Press(IDOK); });
    CQoInputFilterDao in(CQoFile::typeAccess);
    OpenT(in, path);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(5, in.NumRows());

    // A cancelled prompt leaves the filter without rows.
    driver.Expect([](qotest::Dialog& d) { d.Press(IDCANCEL); });
    CQoInputFilterDao cancelled(CQoFile::typeAccess);
    OpenT(cancelled, path);
    EXPECT_TRUE(driver.Done());
    EXPECT_FALSE(cancelled.FirstRow());

    _theLog.Open(folder.Path("lauf.log").c_str());
    // In batch mode no dialog may open. OpenT does not raise, the database stays closed, and the
    // reason ends up in LastError instead.
    QoBatchMessageBoxSetMode(true);
    CQoInputFilterDao batch(CQoFile::typeAccess);
    EXPECT_EQ("", ErrorOf([&] { OpenT(batch, path); }));
    EXPECT_FALSE(batch.GetDatabase().IsOpen());
    EXPECT_EQ("Die Datenbank '" + path + "' ist durch ein Passwort gesch\xFCtzt; das Passwort fehlt oder ist falsch.",
              batch.LastError().GetString());
    CQoOutputFilterDao out;
    DefineT(out);
    out.UseDB(path.c_str());
    EXPECT_FALSE(out.Init());
    // The output filter on the same file fails with exactly the input's text.
    EXPECT_EQ(batch.LastError().GetString(), std::string(out.LastError().GetString()));
    QoBatchMessageBoxSetMode(false);
    _theLog.Close();
    EXPECT_EQ(0, driver.Unanswered()) << "no dialog in a batch run";
    std::string text = ReadBytes(folder.Path("lauf.log"));
    size_t first = text.find(path);
    ASSERT_NE(std::string::npos, first) << text;
    // The path must occur twice in the log, once for each filter.
    EXPECT_NE(std::string::npos, text.find(path, first + 1)) << "one line for each filter: " << text;
}

TEST(DaoFilters, AccessFilesAreReadAsTheyAre)
{
    char module[MAX_PATH];
    GetModuleFileNameA(NULL, module, MAX_PATH); // build/<configuration>/bin/dbfilter_tests.exe
    std::string path =
        (std::filesystem::path(module).parent_path().parent_path().parent_path() / "fixtures" / "fruit.mdb").string();
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "fruit.mdb is not fetched (tools/setup.sh puts it into build/fixtures)";
    CQoInputFilterDao in(CQoFile::typeAccess);
    in.Init(path.c_str());
    CDaoDatabase& db = in.GetDatabase();
    ASSERT_TRUE(db.IsOpen());
    std::string table;
    // Takes the first table without dbSystemObject; the loop ends as soon as one is found.
    for (int i = 0; i < db.GetTableDefCount() && table.empty(); ++i) {
        CDaoTableDefInfo info;
        db.GetTableDefInfo(i, info, AFX_DAO_PRIMARY_INFO);
        if (!(info.m_lAttributes & dbSystemObject))
            table = (LPCSTR)info.m_strName;
    }
    ASSERT_FALSE(table.empty());
    in.InitTable(table.c_str(), CQoInputFilterDB::tableTable, true);
    EXPECT_GT(in.NumCols(), 0);
    EXPECT_GT(in.NumRows(), 0);
    EXPECT_EQ(std::size_t(in.NumRows()), AllRows(in).size());

    CQoOutputFilterDao out;
    DefineT(out);
    out.UseDB(path.c_str());
    // Writing into this file must raise, so the fixture cannot be changed.
    EXPECT_FALSE(ErrorOf([&] { out.Init(); }).empty()) << "an .mdb file is read only";
}

// A sheet is a table named with a dollar: read from .xlsx and .xls, and
// written into a new workbook or into one that keeps its other sheets while
// the table's is replaced (openpyxl and xlrd read every cell back).
TEST(DaoFilters, ExcelSheetsAreTablesNamedWithADollar)
{
    PeerFolder folder;
    // The script writes the same three rows to .xlsx and .xls, an .xls variant marked as
    // encrypted, a damaged file, and a workbook with sheets Alt and T. Without a usable peer, the
    // test is reported unavailable.
    if (!folder.Usable() || !RunPython(folder, "write", R"PY(
import openpyxl, xlwt
rows = [['Name', 'Betrag', 'Aktiv'], ['M\u00fcller', 12.5, True], ['Gr\u00f6\u00dfer', 3, False]]
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Kunden'
for row in rows:
    ws.append(row)
wb.save(os.path.join(folder, 'kunden.xlsx'))
book = xlwt.Workbook()
sheet = book.add_sheet('Kunden')
for r, row in enumerate(rows):
    for c, v in enumerate(row):
        sheet.write(r, c, v)
book.save(os.path.join(folder, 'kunden.xls'))
# The same workbook marked as encrypted: its first record after BOF becomes FILEPASS.
data = bytearray(open(os.path.join(folder, 'kunden.xls'), 'rb').read())
at = data.find(b'\xe1\x00\x02\x00')
data[at:at + 2] = b'\x2f\x00'
open(os.path.join(folder, 'geschuetzt.xls'), 'wb').write(bytes(data))
open(os.path.join(folder, 'kaputt.xls'), 'wb').write(b'\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1' + b'\0' * 504)
wb = openpyxl.Workbook()
wb.active.title = 'Alt'
wb.active.append(['x', 1.5])
wb.create_sheet('T').append(['wird ersetzt'])
wb.save(os.path.join(folder, 'vorhanden.xlsx'))
)PY"))
        PEER_UNAVAILABLE();
    for (const char* name : {"kunden.xlsx", "kunden.xls"}) {
        SCOPED_TRACE(name);
        CQoInputFilterDao in(CQoFile::typeExcel);
        in.SetTableName("Kunden$");
        in.SetTableType(CQoInputFilterDB::tableTable);
        in.Init(folder.Path(name).c_str());
        // Both formats read alike. The first row gives the column names, 12.5 arrives as
        // 1.250000e+001, 3 arrives as 3, and the truth values arrive as true and false.
        EXPECT_EQ((std::vector<Row>{{"M\xFCller", "1.250000e+001", "true"},
                                    {"Gr\xF6\xDF"
                                     "er",
                                     "3", "false"}}),
                  AllRows(in));
    }

    // A workbook protected by a password: the user is told how to lift the
    // protection, the filter stays closed. A damaged one says what it is.
    qotest::DialogDriver driver;
    driver.Expect([](qotest::Dialog& d) {
        EXPECT_NE(std::string::npos, d.MessageText().find("Excel-Datei kann nicht gelesen werden")) << d.MessageText();
        d.Press(IDOK);
    });
    CQoInputFilterDao locked(CQoFile::typeExcel);
    // Init does not raise. The box is shown and answered, and FirstRow then finds nothing.
    EXPECT_EQ("", ErrorOf([&] { locked.Init(folder.Path("geschuetzt.xls").c_str()); }));
    EXPECT_TRUE(driver.Done());
    EXPECT_FALSE(locked.FirstRow());
    // A host that shows no errors gets the same text in the log and in LastError.
    _theLog.Open(folder.Path("lauf.log").c_str());
    CQoInputFilterDao quiet(CQoFile::typeExcel);
    // With errors not shown, no box opens; the same message goes to LastError and to the log as an
    // "ERR: " line.
    quiet.SetShowError(false);
    EXPECT_EQ("", ErrorOf([&] { quiet.Init(folder.Path("geschuetzt.xls").c_str()); }));
    _theLog.Close();
    EXPECT_EQ(0, driver.Unanswered()) << "no box";
    EXPECT_NE(std::string::npos, std::string(quiet.LastError().GetString()).find("Excel-Datei kann nicht"));
    EXPECT_NE(std::string::npos, ReadBytes(folder.Path("lauf.log")).find("ERR: Diese Excel-Datei kann nicht"));
    CQoInputFilterDao broken(CQoFile::typeExcel);
    // A damaged file raises, and its text contains the fragment checked here.
    EXPECT_NE(std::string::npos, ErrorOf([&] { broken.Init(folder.Path("kaputt.xls").c_str()); })
                                     .find("besch\xE4"
                                           "digt"));

    for (const char* name : {"neu.xlsx", "vorhanden.xlsx", "neu.xls"}) {
        SCOPED_TRACE(name);
        // With typeExcel, table T becomes sheet T, written into a new .xlsx, an existing .xlsx
        // that already has a T, and a new .xls.
        WriteT(folder.Path(name), {{"M\xFCller & S\xF6hne", "42", "k1"}, {"", "-7", ""}}, nullptr, CQoFile::typeExcel);
    }
    ASSERT_TRUE(RunPython(folder, "read", R"PY(
import openpyxl, xlrd
out = []
for name in ('neu.xlsx', 'vorhanden.xlsx'):
    for ws in openpyxl.load_workbook(os.path.join(folder, name)).worksheets:
        out.append(name + ' ' + ws.title + ' ' + repr([[c.value for c in row] for row in ws.iter_rows()]))
for ws in xlrd.open_workbook(os.path.join(folder, 'neu.xls')).sheets():
    rows = [[int(v) if isinstance(v, float) and v == int(v) else v for v in ws.row_values(r)] for r in range(ws.nrows)]
    out.append('neu.xls ' + ws.name + ' ' + repr(rows))
open(os.path.join(folder, 'read.txt'), 'w', encoding='cp1252').write('\n'.join(out))
)PY"));
    // Each written sheet starts with the header row A, B, K. Empty text cells read back as None
    // through openpyxl and as '' through xlrd, and sheet Alt in the existing workbook is left as
    // it was.
    const std::string written = "[['A', 'B', 'K'], ['M\xFCller & S\xF6hne', 42, 'k1'], ";
    EXPECT_EQ((std::vector<std::string>{
                  "neu.xlsx T " + written + "[None, -7, None]]", "vorhanden.xlsx Alt [['x', 1.5]]",
                  "vorhanden.xlsx T " + written + "[None, -7, None]]", "neu.xls T " + written + "['', -7, '']]"}),
              ReadPeerLines(folder.Path("read.txt")));
}

// A cell longer than Excel takes and numbers that 15 digits do not tell
// apart reach the conversion whole, in a column of numbers and in one of
// mixed kinds; a cell longer than the engine reads back as one value (32 Mi
// characters) makes its sheet fail naming the cell, never an empty value.
// openpyxl writes 16 digits and cuts text at 32,767 characters, so the
// sheets are patched.
TEST(DaoFilters, WorkbookCellsArriveWithEveryCharacterAndDigitOrAreRefused)
{
    PeerFolder folder;
    if (!folder.Usable() || !RunPython(folder, "write", R"PY(
import openpyxl, zipfile
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Daten'
for row in (['Text', 'Zahl', 'Gemischt'], ['LANG', 1001, 1002], ['kurz', 1003, 'x']):
    ws.append(row)
huge = wb.create_sheet('Riesig')
for row in (['Nr', 'Inhalt'], [1, 'kurz'], [2, 'RIESIG']):
    huge.append(row)
wb.save(os.path.join(folder, 'tmp.xlsx'))
exact = {1001: 0.1 + 0.2, 1002: 123456789.12345679, 1003: 1 / 3}
with zipfile.ZipFile(os.path.join(folder, 'tmp.xlsx')) as src, \
     zipfile.ZipFile(os.path.join(folder, 'lang.xlsx'), 'w', zipfile.ZIP_DEFLATED) as dst:
    for item in src.infolist():
        data = src.read(item.filename)
        data = data.replace(b'>LANG<', b'>' + b''.join(b'%05d;' % i for i in range(6666)) + b'Ende<')
        data = data.replace(b'>RIESIG<', b'>' + b''.join(b'%07d;' % i for i in range(4194305)) + b'<')
        for k, v in exact.items():
            data = data.replace(b'<v>%d</v>' % k, b'<v>%s</v>' % repr(v).encode())
        dst.writestr(item, data)
)PY"))
        PEER_UNAVAILABLE();
    CQoInputFilterDao in(CQoFile::typeExcel);
    in.SetTableName("Daten$");
    in.SetTableType(CQoInputFilterDB::tableTable);
    in.Init(folder.Path("lang.xlsx").c_str());
    const std::vector<Row> rows = AllRows(in);
    ASSERT_EQ(2u, rows.size());
    // 6666 entries of 6 characters make 39,996 characters, and "Ende" adds 4, giving exactly
    // 40,000.
    EXPECT_EQ(40000u, rows[0][0].size());
    EXPECT_EQ("06665;Ende", rows[0][0].substr(40000 - 10));
    // The comparison is exact, so the text must carry every digit needed to rebuild the same
    // double.
    EXPECT_EQ(0.1 + 0.2, strtod(rows[0][1].c_str(), nullptr)) << rows[0][1];
    EXPECT_EQ(123456789.12345679, strtod(rows[0][2].c_str(), nullptr)) << rows[0][2];
    EXPECT_EQ("kurz", rows[1][0]);
    EXPECT_EQ(1.0 / 3, strtod(rows[1][1].c_str(), nullptr)) << rows[1][1];

    // 4,194,305 entries of 8 characters: one more than 32 Mi characters.
    std::string error = ErrorOf([&] { in.InitTable("Riesig$", CQoInputFilterDB::tableTable, true); });
    for (const char* part : {"Riesig$", "Zeile 3", "Inhalt", "33554440"})
        EXPECT_NE(std::string::npos, error.find(part)) << error;
}

TEST(DaoFilters, AFailedOrCancelledRunLeavesTheOldTableAsItWas)
{
    using Step = std::function<void(CQoOutputFilterDao&)>;
    // A value the engine refuses is named by record and column, never cut or
    // stored in part, and the end of the run says the table is unchanged.
    auto refusedRow = [](int column, CQoString value, const char* error) -> Step {
        // One good row comes first, so the refused value is record 2, and the message must start
        // with the given text. Ending the run then raises with a text saying the table is
        // unchanged.
        return [=](CQoOutputFilterDao& out) {
            ASSERT_TRUE(out.Init());
            WriteRows(out, {{"neu", "1", "n"}});
            std::string message = ErrorOf([&] { out.InitRow(), out.Value(column, value), out.WriteRow(); });
            EXPECT_EQ(0u, message.find(error)) << message;
            std::string end = ErrorOf([&] { out.ReleaseDB(); });
            EXPECT_NE(std::string::npos, end.find("unver\xE4ndert")) << end;
        };
    };
    auto initFails = [](const char* error) -> Step {
        return [=](CQoOutputFilterDao& out) {
            // Init must raise with a non-empty text. An empty fragment is found anywhere, so for
            // those runs only the non-empty check applies.
            std::string message = ErrorOf([&] { out.Init(); });
            EXPECT_NE("", message);
            EXPECT_NE(std::string::npos, message.find(error)) << message;
        };
    };
    const std::string longName(65, 'x');
    struct FailedRun {
        const char* what;
        Step define; // after T's columns
        Step run;    // after UseDB; may raise
    } const runs[] = {
        {"cancelled by the host", nullptr,
         [](CQoOutputFilterDao& out) {
             ASSERT_TRUE(out.Init());
             WriteRows(out, {{"neu", "1", "n"}, {"neu2", "2", "m"}});
             out.Discard();
         }},
        {"an error on its way out of the host: the destructor does not complete the run", nullptr,
         [](CQoOutputFilterDao& out) {
             ASSERT_TRUE(out.Init());
             WriteRows(out, {{"neu", "1", "n"}});
             // The exception leaves the run unfinished. `out` is destroyed during unwinding, and
             // the catch in the loop below absorbs the exception.
             throw std::runtime_error("Abbruch");
         }},
        {"a text where a number belongs", nullptr, refusedRow(1, "keine Zahl", "Satz 2, Spalte B: ")},
        {"a number too big", nullptr, refusedRow(1, "99999999999", "Satz 2, Spalte B: Numeric field overflow.")},
        {"a NUL inside", nullptr, refusedRow(0, CQoString("ab\0cd", 5), "Satz 2, Spalte A: ")},
        {"names that differ only in case", [](CQoOutputFilterDao& out) { out.ColumnName(1, "a"); }, initFails("")},
        {"256 columns",
         [](CQoOutputFilterDao& out) {
             out.NumCols(256);
             for (int c = 3; c < 256; ++c)
                 out.ColumnName(c, ("F" + std::to_string(c)).c_str()), out.SetLength(c, 1);
         },
         initFails("")},
        {"a column name too long", [&](CQoOutputFilterDao& out) { out.ColumnName(0, longName.c_str()); },
         initFails("")},
        {"an unknown column type", [](CQoOutputFilterDao& out) { out.SetType(0, 9); },
         initFails("Unbekannter Spaltentyp!")},
        {"brackets in the table name", [](CQoOutputFilterDao& out) { out.SetTableName("[T]"); },
         initFails("'[T]' is not a valid name")},
    };
    for (const FailedRun& r : runs) {
        SCOPED_TRACE(r.what);
        // Every run gets its own folder and a file freshly written with kRows, and its dump is
        // taken before the run starts.
        Folder folder;
        std::string path = folder.Path("ziel.mdb");
        WriteT(path, kRows);
        const std::string before = Dump(path);
        // `out` lives inside the try, so its destructor has run before the file is dumped again.
        try {
            CQoOutputFilterDao out;
            DefineT(out);
            if (r.define)
                r.define(out);
            out.UseDB(path.c_str());
            r.run(out);
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(before, Dump(path));
    }
}

TEST(DaoFilters, TheTableIsReplacedOnlyWhenTheRunIsComplete)
{
    Folder folder;
    std::string path = folder.Path("ziel.mdb");
    WriteT(path, kRows);
    const std::string before = Dump(path);

    // A run killed after Init leaves its table under the temporary name (the
    // copy of the file is what a killed process leaves)...
    std::string killed = folder.Path("abgebrochen.mdb");
    {
        CQoOutputFilterDao out;
        DefineT(out);
        out.UseDB(path.c_str());
        ASSERT_TRUE(out.Init());
        // The dump must begin with the complete old dump, so the old table is unchanged and
        // anything new only follows it.
        EXPECT_EQ(0u, Dump(path).find(before)) << "the old table is untouched while the new one fills";
        // Copying while the unfinished table exists gives the file a killed process would leave.
        // Discard then cancels the real run.
        std::filesystem::copy_file(path, killed);
        out.Discard();
    }
    EXPECT_NE(before, Dump(killed));
    // ...which the next run removes; a complete run, ended by the host or by
    // the destructor, ends with the new rows under the old name, its fields
    // and its index, and nothing else.
    WriteT(killed, {{"neu", "9", "n"}});
    {
        // The block ends without ReleaseDB or Discard, so the destructor completes this run.
        CQoOutputFilterDao out;
        DefineT(out);
        out.UseDB(path.c_str());
        ASSERT_TRUE(out.Init());
        WriteRows(out, {{"neu", "9", "n"}});
    }
    // The killed copy, once written by a complete run, must match the normally written file, so
    // the leftover temporary table is gone.
    EXPECT_EQ(Dump(path), Dump(killed));
    EXPECT_EQ("table T\n field A 10 40 34 1\n field B 4 4 33 0\n field K 10 5 34 1\n index T2 on K\n"
              " row [neu] [9] [n]\n",
              Dump(path));
}

TEST(DaoFilters, AnOutputPathThatCannotHoldADatabaseIsACheckedErrorAndKeepsWhatIsThere)
{
    Folder folder;
    const std::string text = folder.Path("kunden.txt");
    std::ofstream(text, std::ios::binary) << "Nr;Name\r\n1;M\xFCller\r\n";
    // The paths are an existing text file, a missing folder, the folder itself, three device
    // names, a network share, and a file name over 250 characters.
    const std::string paths[] = {
        text,
        folder.Path("fehlt\\ziel.mdb"),
        folder.Path(""),
        "NUL",
        "CON",
        "COM1",
        "\\\\server\\share\\x.mdb",
        folder.Path((std::string(250, 'l') + ".mdb").c_str()),
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        CQoOutputFilterDao out;
        DefineT(out);
        // UseDB raises with a message naming the path, and the following Init returns false.
        std::string error = ErrorOf([&] { out.UseDB(path.c_str()); });
        EXPECT_NE(std::string::npos, error.find(path)) << error;
        EXPECT_FALSE(out.Init());
    }
    EXPECT_EQ("Nr;Name\r\n1;M\xFCller\r\n", ReadBytes(text)) << "a file of another kind is kept";
    std::filesystem::remove(text);
    // With the text file removed, the folder must be empty, so no failed path left a file behind.
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(folder.Path("")))) << "no empty file is left behind";
}

TEST(DaoFilters, AnOutputIntoTheFileBeingReadIsRefusedAtOnceAndLosesNothing)
{
    // The input's connection holds its read lock while it is read: the
    // output's second connection to that file waits two seconds, not
    // minutes, and says why it cannot write.
    for (const char* target : {"U", "T"}) {
        SCOPED_TRACE(target);
        Folder folder;
        std::string path = folder.Path("beides.mdb");
        WriteT(path, kRows);
        const std::string before = Dump(path);
        CQoInputFilterDao in(CQoFile::typeAccess);
        OpenT(in, path);
        CQoOutputFilterDao out;
        DefineT(out);
        out.SetTableName(target);
        out.UseDB(path.c_str());
        // Whichever call raises first ends the lambda, so rows are never copied into the locked
        // file.
        std::string error = ErrorOf([&] {
            out.Init();
            for (bool ok = in.FirstRow(); ok; ok = in.NextRow())
                WriteRows(out, {CurrentRow(in)});
            out.ReleaseDB();
        });
        EXPECT_NE(std::string::npos, error.find("'" + path + "' ist in diesem Programm zugleich zum Lesen")) << error;
        // The input closes its resources before Discard and Dump, so its read lock no longer holds
        // when the file is checked.
        in.CloseResources();
        out.Discard();
        EXPECT_EQ(0u, Dump(path).find(before));
    }
}
