// Recordsets: moving, counting, values as variants of the field's type,
// appending (in bulk) and editing, and the failures a caller must see.
#include "DaoTestSupport.h"

// Each test starts with a new database whose table Zahlen holds five rows, N = 1 to 5 and Text
// "Nr. 1" to "Nr. 5".
class DaoRecordsetTest : public DaoFileTest
{
protected:
    void SetUp() override
    {
        DaoFileTest::SetUp();
        m_db.Create(m_file.c_str());
        // Text is limited to 20 characters, which the edit test checks.
        MakeTable("Zahlen", {{"N", dbLong, 0}, {"Text", dbText, 20}});
        for (int i = 1; i <= 5; ++i) {
            CString strSQL;
            strSQL.Format("insert into Zahlen (N, Text) values (%d, 'Nr. %d')", i, i);
            m_db.Execute(strSQL);
        }
    }
    // Current returns N of the current record.
    long Current(CDaoRecordset& rs) { return rs.GetFieldValue("N").lVal; }
};

TEST_F(DaoRecordsetTest, MovesStandWhereDaoStandsAndRaise3021WithoutARecord)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, "select * from Zahlen");
    // A dynaset counts only the records accessed so far, here the first.
    EXPECT_EQ(1, rs.GetRecordCount()); // only what was accessed
    // Move(2) from N = 1 goes to N = 3, and MovePrev back to N = 2.
    rs.Move(2);
    rs.MovePrev();
    EXPECT_EQ(2, Current(rs));
    rs.MoveLast();
    EXPECT_EQ(5, rs.GetRecordCount());
    // Positions are zero-based: the last of 5 records is at 4.
    EXPECT_EQ(4, rs.GetAbsolutePosition());
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    // Past the end, both moving on and reading a field raise 3021.
    EXPECT_EQ(3021, DaoError([&] { rs.MoveNext(); }).lCode);
    EXPECT_EQ(3021, DaoError([&] { rs.GetFieldValue(0); }).lCode);
    rs.MoveFirst();
    // The first MovePrev from the first record goes to BOF without an error; only the next one
    // raises.
    rs.MovePrev();
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_EQ(3021, DaoError([&] { rs.MovePrev(); }).lCode);
    // Position 3 is the fourth record, N = 4; position 5 is past the last position 4 and raises
    // 3001.
    rs.SetAbsolutePosition(3);
    EXPECT_EQ(4, Current(rs));
    EXPECT_EQ(3001, DaoError([&] { rs.SetAbsolutePosition(5); }).lCode);

    CDaoRecordset empty(&m_db);
    empty.Open(dbOpenSnapshot, "select * from Zahlen where N > 100");
    // A recordset without records is at BOF and EOF at once.
    EXPECT_TRUE(empty.IsBOF() && empty.IsEOF());
    EXPECT_EQ(3021, DaoError([&] { empty.MoveFirst(); }).lCode);

    // Closing the database also closes rs.
    m_db.Close(); // takes its recordsets with it
    EXPECT_FALSE(rs.IsOpen());
}

TEST_F(DaoRecordsetTest, ValuesComeAsVariantsOfTheFieldsType)
{
    // One field per type, and Leer is never set.
    MakeTable("Alles", {{"Lang", dbLong, 0},
                        {"Text", dbText, 30},
                        {"Geld", dbCurrency, 0},
                        {"Wann", dbDate, 0},
                        {"Memo", dbMemo, 0},
                        {"Roh", dbLongBinary, 0},
                        {"Leer", dbLong, 0}});
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenTable, "Alles");
    rs.AddNew();
    // Values are given as text and converted to the field's type; Geld uses a decimal comma and
    // Wann a day-first date.
    rs.SetFieldValue("Lang", "-123456");
    rs.SetFieldValue("Text", "Gr\xFC\xDF"
                             "e aus K\xF6ln");
    rs.SetFieldValue("Geld", "1234,56");
    rs.SetFieldValue("Wann", "24.12.2026 18:30:00");
    // 70002 bytes in all, longer than 65535, to test long memo text.
    CString strLong = "Stra\xDF"
                      "e " +
                      CString('\xFC', 70000);
    // VT_BSTRT keeps the text single-byte.
    rs.SetFieldValue("Memo", COleVariant(strLong, VT_BSTRT));
    COleVariant bytes;
    const unsigned char raw[] = {0, 1, 0xFF, 'x'};
    bytes.SetBytes(raw, sizeof(raw));
    rs.SetFieldValue("Roh", bytes);
    rs.Update();
    rs.Close();

    rs.Open(dbOpenDynaset, "select * from Alles");
    EXPECT_EQ(VT_I4, rs.GetFieldValue("Lang").vt);
    EXPECT_EQ(-123456, rs.GetFieldValue("Lang").lVal);
    EXPECT_EQ(CString("Gr\xFC\xDF"
                      "e aus K\xF6ln"),
              TextOf(rs.GetFieldValue("Text")));
    EXPECT_EQ(VT_CY, rs.GetFieldValue("Geld").vt);
    // Currency is stored scaled by 10000: 1234.56 becomes 12345600.
    EXPECT_EQ(12345600, rs.GetFieldValue("Geld").cyVal.int64);
    COleVariant when = rs.GetFieldValue("Wann");
    ASSERT_EQ(VT_DATE, when.vt);
    EXPECT_EQ(CString("24.12.2026 18:30"), COleDateTime(when.date).Format("%d.%m.%Y %H:%M"));
    EXPECT_EQ(strLong, TextOf(rs.GetFieldValue("Memo")));
    COleVariant blob = rs.GetFieldValue("Roh");
    // Binary data comes back as a one-dimensional SAFEARRAY of bytes.
    ASSERT_EQ(VT_ARRAY | VT_UI1, blob.vt);
    ASSERT_EQ(1, (int)SafeArrayGetDim(blob.parray));
    EXPECT_EQ(0, memcmp(blob.parray->pvData, raw, sizeof(raw)));
    // A field never set reads as VT_NULL, not 0.
    EXPECT_EQ(VT_NULL, rs.GetFieldValue("Leer").vt);
}

TEST_F(DaoRecordsetTest, EditAndDeleteChangeTheCurrentRecordAndTextThatDoesNotFitIsRefused)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, "select * from Zahlen");
    // Move(1) goes to N = 2, which is edited; MoveNext goes to N = 3, which is deleted, leaving no
    // current record, so reading raises 3167.
    rs.Move(1);
    rs.Edit();
    rs.SetFieldValue("Text", "zwei");
    rs.Update();
    rs.MoveNext();
    rs.Delete();
    EXPECT_EQ(3167, DaoError([&] { rs.GetFieldValue(0); }).lCode);
    rs.Close();
    CDaoTableDef td(&m_db);
    td.Open("Zahlen");
    // 5 rows minus the one deleted.
    EXPECT_EQ(4, td.GetRecordCount());

    rs.Open(dbOpenTable, "Zahlen");
    rs.AddNew();
    // Each failed SetFieldValue raises but leaves the pending AddNew in place, so the later valid
    // values still go into the one new row.
    struct {
        LPCTSTR pszField, pszValue;
        long lCode;
    } const cases[] = {
        {"N", "12x", 3421},
        {"N", "99999999999", 3349},
        {"Text", "einundzwanzig Zeichen", 3163},
        {"Text", "genau zwanzig Zeiche", 0},
        {"N", " 42 ", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.lCode, DaoError([&] { rs.SetFieldValue(c.pszField, c.pszValue); }).lCode) << c.pszValue;
    // The row is stored with the last valid values: N = 42 from " 42 " with its spaces dropped,
    // and the 20-character text.
    rs.Update();
    rs.MoveLast();
    EXPECT_EQ(42, Current(rs));
    EXPECT_EQ(CString("genau zwanzig Zeiche"), TextOf(rs.GetFieldValue("Text")));
}

TEST_F(DaoRecordsetTest, BulkAppendStoresEveryRowWithItsNulls)
{
    // 20001 rows, N = 1000 to 21000.
    const long kRows = 20001;
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenTable, "Zahlen");
    for (long i = 0; i < kRows; ++i) {
        rs.AddNew();
        CString strN;
        strN.Format("%ld", 1000 + i);
        // The rows go through the same AddNew and Update path one after the other.
        rs.SetFieldValue(0, (LPCTSTR)strN);
        // Now and then a row leaves the text out: it must read back as NULL, not "".
        if (i % 1000 != 7)
            rs.SetFieldValue(1, (LPCTSTR)("Zeile " + strN + " \xE4"));
        rs.Update();
    }
    rs.Close();

    rs.Open(dbOpenDynaset, "select * from Zahlen where N >= 1000 order by N");
    rs.MoveLast();
    EXPECT_EQ(kRows, rs.GetRecordCount());
    // The last N is 1000 + 20001 - 1 = 21000.
    EXPECT_EQ(1000 + kRows - 1, Current(rs));
    EXPECT_EQ(CString("Zeile 21000 \xE4"), TextOf(rs.GetFieldValue(1)));
    // Position 7 of the ordered rows is N = 1007, i = 7, a row without text.
    rs.SetAbsolutePosition(7);
    EXPECT_EQ(1007, Current(rs));
    EXPECT_EQ(VT_NULL, rs.GetFieldValue(1).vt);
}

TEST_F(DaoRecordsetTest, ARowTheFileRefusesIsTheOnlyOneLostAndNamed)
{
    CDaoTableDef td(&m_db);
    td.Open("Zahlen");
    // A unique, non-primary index on N makes a repeated N fail.
    MakeIndex(td, "Eindeutig", {{"N", FALSE}}, TRUE);
    CDaoRecordset rs(&m_db);
    rs.Open(&td);
    // Rows 1 to 3 are new, row 4 repeats N = 2 (already in the table), row 5 is new.
    std::vector<DaoFailure> failures;
    // Each row runs in its own DaoError, so the failing row does not stop the loop.
    for (const char* value : {"10", "11", "12", "2", "13"}) {
        DaoFailure failure = DaoError([&] {
            rs.AddNew();
            rs.SetFieldValue(0, value);
            rs.Update();
        });
        if (failure.lCode != 0)
            failures.push_back(failure);
    }
    rs.Close();
    ASSERT_EQ(1u, failures.size());
    EXPECT_EQ(3146, failures[0].lCode);
    // The description names the failing row by its place in the sequence, 4.
    EXPECT_NE(-1, failures[0].strDescription.Find("Der Datensatz 4 wurde nicht gespeichert"))
        << (LPCSTR)failures[0].strDescription;
    CDaoRecordset check(&m_db);
    check.Open(dbOpenSnapshot, "select count(*) as C from Zahlen where N >= 10");
    // 10, 11, 12 and 13 are stored: 4 rows.
    EXPECT_EQ(4, check.GetFieldValue(0).lVal);
}

TEST_F(DaoRecordsetTest, AppendedRowsKeepDefaultsAndNullsAndFollowTheCallersTransaction)
{
    // Made through SQL, so the defaults come from the table definition.
    m_db.Execute("create table D (A integer default 7, B varchar(10) default 'x', C integer)");
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenTable, "D");
    rs.AddNew(); // A and B not set: their defaults
    rs.SetFieldValue("C", "1");
    rs.Update();
    rs.AddNew(); // A set to NULL: NULL
    // SetFieldValueNull overrides the default of A with NULL.
    rs.SetFieldValueNull(0);
    rs.SetFieldValue("B", "Gr\xFC\xDF"
                          "e");
    rs.SetFieldValue("C", "2");
    rs.Update();
    // The third row is added inside a transaction that is rolled back, so only the first two rows
    // remain and EOF follows them.
    m_db.m_pWorkspace->BeginTrans();
    rs.AddNew();
    rs.SetFieldValue("C", "3");
    rs.Update();
    rs.Close();
    m_db.m_pWorkspace->Rollback();

    rs.Open(dbOpenSnapshot, "select A, B, C from D order by C");
    EXPECT_EQ(7, rs.GetFieldValue(0).lVal);
    EXPECT_EQ(CString("x"), TextOf(rs.GetFieldValue(1)));
    rs.MoveNext();
    EXPECT_EQ(VT_NULL, rs.GetFieldValue(0).vt);
    EXPECT_EQ(CString("Gr\xFC\xDF"
                      "e"),
              TextOf(rs.GetFieldValue(1)));
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    // Text is UTF-8 in the file, as every SQLite program reads it.
    std::ifstream file(m_file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // ü and ß take two bytes each in UTF-8.
    EXPECT_NE(std::string::npos, bytes.find("Gr\xC3\xBC\xC3\x9F"
                                            "e"));
}

TEST_F(DaoRecordsetTest, AFileWithPendingRowsCannotBeDeletedAndKeepsThem)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenTable, "Zahlen");
    rs.AddNew();
    rs.SetFieldValue(0, "77");
    rs.Update();
    // While the database holds the file, it cannot be deleted, and the row added before stays
    // readable.
    EXPECT_FALSE(DeleteFileA(m_file.c_str()));
    rs.Close();
    CDaoRecordset check(&m_db);
    check.Open(dbOpenSnapshot, "select N from Zahlen where N = 77");
    EXPECT_FALSE(check.IsEOF());
}
