// Table definitions (fields, indexes) and query definitions, read back through
// the engine's catalogue calls.
#include "DaoTestSupport.h"

// Each test gets a newly created database, so the catalogue counts below include only what the
// test itself makes.
class DaoTableDefTest : public DaoFileTest
{
protected:
    void SetUp() override
    {
        // Runs first so the base fixture's setup is done before m_db.Create uses m_file.
        DaoFileTest::SetUp();
        m_db.Create(m_file.c_str());
    }
};

TEST_F(DaoTableDefTest, FieldTypesSizesAndAttributesReadBack)
{
    // Name, type, size asked for, size read back, dbFixedField or dbVariableField.
    const struct {
        LPCTSTR pszName;
        short nType;
        // lSize is what CreateField is given and lExpected is what GetFieldInfo reports. For
        // example, dbLong given 0 reads back 4, and dbMemo given 0 reads back 0. lKind is compared
        // against only the fixed/variable bits of m_lAttributes.
        long lSize, lExpected, lKind;
    } cases[] = {
        {"Kennung", dbLong, 0, 4, dbFixedField},    {"K\xFCrzel", dbText, 3, 3, dbVariableField},
        {"Aktiv", dbBoolean, 0, 1, dbFixedField},   {"Betrag", dbCurrency, 0, 8, dbFixedField},
        {"Datum", dbDate, 0, 8, dbFixedField},      {"Notiz", dbMemo, 0, 0, dbVariableField},
        {"Roh", dbBinary, 16, 16, dbVariableField},
    };
    CDaoTableDef td(&m_db);
    td.Create("Kunden");
    // Fields are created in array order, and the read-back loop depends on that order when it
    // addresses them by index i.
    for (const auto& c : cases)
        td.CreateField(c.pszName, c.nType, c.lSize);
    // A second field with a name already in this definition is refused with 3191. A text size of
    // 256 is refused with 3047, while 3 was accepted.
    EXPECT_EQ(3191, DaoError([&] { td.CreateField("K\xFCrzel", dbText, 10); }).lCode);
    EXPECT_EQ(3047, DaoError([&] { td.CreateField("Lang", dbText, 256); }).lCode);
    // Append puts the definition into the database's catalogue, so the reopen below can find it by
    // name.
    td.Append();
    td.Close();

    CDaoTableDef reopened(&m_db);
    // The lower-case name finds the table, so table lookup does not depend on case.
    reopened.Open("kunden");
    // The count must equal the seven fields made, which shows that the two refused CreateField
    // calls added nothing.
    ASSERT_EQ((short)(sizeof(cases) / sizeof(cases[0])), reopened.GetFieldCount());
    for (int i = 0; i < (int)(sizeof(cases) / sizeof(cases[0])); ++i) {
        SCOPED_TRACE(cases[i].pszName);
        CDaoFieldInfo info;
        reopened.GetFieldInfo(i, info, AFX_DAO_ALL_INFO);
        EXPECT_EQ(CString(cases[i].pszName), info.m_strName);
        EXPECT_EQ(cases[i].nType, info.m_nType);
        EXPECT_EQ(cases[i].lExpected, info.m_lSize);
        // The mask keeps other attribute bits out of the comparison.
        EXPECT_EQ(cases[i].lKind, info.m_lAttributes & (dbFixedField | dbVariableField));
    }
    CDaoFieldInfo info;
    // A field name the table lacks raises 3265 rather than returning empty info.
    EXPECT_EQ(3265, DaoError([&] { reopened.GetFieldInfo("Fehlt", info); }).lCode);
}

TEST_F(DaoTableDefTest, TablesAreListedOpenedAndDeleted)
{
    MakeTable("Orte", {{"Ort", dbText, 30}});
    MakeTable("L\xE4nder", {{"Land", dbText, 30}});
    // "orte" clashes with "Orte" despite the case difference (3010), so the table count stays at
    // 2.
    EXPECT_EQ(3010, DaoError([&] { MakeTable("orte", {{"X", dbLong, 0}}); }).lCode);
    ASSERT_EQ(2, m_db.GetTableDefCount());
    CDaoTableDefInfo info;
    // Index 1 holds the second table made, not the alphabetical second, so the catalogue lists
    // tables in creation order here.
    m_db.GetTableDefInfo(1, info, AFX_DAO_ALL_INFO);
    EXPECT_EQ(CString("L\xE4nder"), info.m_strName);

    CDaoTableDef td(&m_db);
    EXPECT_EQ(3265, DaoError([&] { m_db.DeleteTableDef("Fehlt"); }).lCode);
    m_db.DeleteTableDef("Orte");
    EXPECT_EQ(std::vector<CString>{"L\xE4nder"}, TableNames(m_db));
    // td was never opened. Opening the deleted name fails with 3011, a different code from the
    // 3265 that DeleteTableDef raises.
    EXPECT_EQ(3011, DaoError([&] { td.Open("Orte"); }).lCode);
}

TEST_F(DaoTableDefTest, IndexesAreMadeAndListedWithTheirFields)
{
    MakeTable("Personen", {{"Nr", dbLong, 0}, {"Name", dbText, 40}, {"Ort", dbText, 40}});
    CDaoTableDef td(&m_db);
    td.Open("Personen");
    // Each field pair is a field name and its descending flag, as the m_bDescending read-back
    // below confirms.
    MakeIndex(td, "PrimaryKey", {{"Nr", FALSE}}, FALSE, TRUE);
    MakeIndex(td, "NachName", {{"Name", FALSE}, {"Ort", TRUE}});
    // A second index called NachName on the same table is refused with 3375.
    EXPECT_EQ(3375, DaoError([&] { MakeIndex(td, "NachName", {{"Name", FALSE}}); }).lCode);
    // Index names are per table: another table may use the same one.
    MakeTable("Firmen", {{"Nr", dbLong, 0}});
    CDaoTableDef firms(&m_db);
    firms.Open("Firmen");
    MakeIndex(firms, "PrimaryKey", {{"Nr", FALSE}}, FALSE, TRUE);

    // Firmen's PrimaryKey is not counted, because td reports only its own two indexes.
    ASSERT_EQ(2, td.GetIndexCount());
    CDaoIndexInfo info;
    // Index 1 is NachName, the second one made, although it sorts before PrimaryKey.
    td.GetIndexInfo(1, info);
    EXPECT_EQ(CString("NachName"), info.m_strName);
    EXPECT_FALSE(info.m_bUnique);
    ASSERT_EQ(2, info.m_nFields);
    EXPECT_EQ(CString("Ort"), info.m_pFieldInfos[1].m_strName);
    EXPECT_TRUE(info.m_pFieldInfos[1].m_bDescending);

    // The primary index refuses a second row with the same key.
    m_db.Execute("insert into Personen (Nr) values (1)");
    // Only Nr is given, so the second row repeats the key 1, and the key index refuses it with
    // 3146.
    EXPECT_EQ(3146, DaoError([&] { m_db.Execute("insert into Personen (Nr) values (1)"); }).lCode);
}

TEST_F(DaoTableDefTest, StoredQueriesAreViewsAndTemporaryOnesAreNeverStored)
{
    MakeTable("T", {{"A", dbLong, 0}, {"B", dbText, 10}});
    m_db.Execute("insert into T (A, B) values (2, 'zwei')");

    CDaoQueryDef stored(&m_db);
    stored.Create("Grosse", "select B from T where A > 1");
    stored.Append();
    CDaoQueryDef temporary(&m_db);
    // A NULL name makes a temporary definition that is never appended, so the query count below
    // stays at 1.
    temporary.Create(NULL, "select A from T");
    EXPECT_EQ(1, m_db.GetQueryDefCount());
    EXPECT_EQ(1, m_db.GetTableDefCount()); // a view is no table

    CDaoQueryDef reopened(&m_db);
    reopened.Open("Grosse");
    EXPECT_EQ(CString("select B from T where A > 1"), reopened.GetSQL());
    CDaoRecordset rs(&m_db);
    // The recordset runs the stored SQL. The single row has A = 2, so it passes A > 1.
    rs.Open(&reopened);
    EXPECT_EQ(CString("zwei"), TextOf(rs.GetFieldValue("B")));
    rs.Close();

    // Appending a second definition under an existing query name is refused with 3012.
    EXPECT_EQ(3012, DaoError([&] {
                        CDaoQueryDef again(&m_db);
                        again.Create("Grosse", "select * from T");
                        again.Append();
                    }).lCode);
    m_db.DeleteQueryDef("Grosse");
    EXPECT_EQ(0, m_db.GetQueryDefCount());
}

TEST_F(DaoTableDefTest, NamesJetRefusesAreRefusedBeforeAnythingIsMade)
{
    // 64 characters must be accepted and 65 refused.
    const std::string longest(64, 'n'), tooLong(65, 'n');
    const char* refused[] = {"[Kunden]", "a.b", "a!b", "a`b", " vorn", "Tab\tulator", "", tooLong.c_str()};
    MakeTable("T", {{"A", dbLong, 0}});
    CDaoTableDef existing(&m_db);
    existing.Open("T");
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        CDaoTableDef td(&m_db);
        DaoFailure failure = DaoError([&] { td.Create(name); });
        EXPECT_EQ(3125, failure.lCode);
        // The description must begin with the name in single quotes. This is checked only for
        // names that are not empty and hold no tab.
        if (*name != '\0' && strchr(name, '\t') == nullptr)
            EXPECT_EQ(0, failure.strDescription.Find(CString("'") + name + "'"));
        // td gets a valid name, so the CreateField below can fail only because of the field name.
        td.Create("Neu");
        EXPECT_EQ(3125, DaoError([&] { td.CreateField(name, dbLong, 0); }).lCode);
        EXPECT_EQ(3125, DaoError([&] { MakeIndex(existing, name, {{"A", FALSE}}); }).lCode);
        // Index names and renaming an existing table go through the same check and the same code.
        EXPECT_EQ(3125, DaoError([&] { existing.SetName(name); }).lCode);
    }
    MakeTable(longest.c_str(), {{longest.c_str(), dbLong, 0}});
    // Only T and the longest name exist, so no refused Create left a table behind.
    EXPECT_EQ(2, m_db.GetTableDefCount()) << "nothing but T and the longest name";
}

TEST_F(DaoTableDefTest, ATableIsSwappedInOneTransactionWithItsFieldsAndIndexes)
{
    // "Alt" is the table in use, with a view on it; "Neu" its successor.
    MakeTable("Alt", {{"X", dbLong, 0}});
    m_db.Execute("insert into Alt (X) values (1)");
    CDaoQueryDef view(&m_db);
    view.Create("Sicht", "select * from Alt");
    view.Append();
    CDaoTableDef neu(&m_db);
    neu.Create("Neu");
    neu.CreateField("Nr", dbLong, 0);
    CDaoFieldInfo name;
    name.m_strName = "Name";
    name.m_nType = dbText;
    name.m_lSize = 40;
    name.m_lAttributes = dbVariableField;
    name.m_bRequired = FALSE;
    name.m_bAllowZeroLength = FALSE;
    // The CDaoFieldInfo overload carries m_bAllowZeroLength = FALSE, which is read back after the
    // swap to show that it survives the rename.
    neu.CreateField(name);
    neu.Append();
    // This unique index on Nr is made after Append, on the stored table.
    MakeIndex(neu, "Schluessel", {{"Nr", FALSE}}, TRUE);
    m_db.Execute("insert into Neu (Nr, Name) values (7, 'sieben')");
    // The swap drops Alt, renames Neu to Alt and adds a second index: three catalogue changes that
    // must all commit or all roll back.
    auto swap = [&] {
        m_db.DeleteTableDef("Alt");
        neu.SetName("Alt");
        MakeIndex(neu, "Alt1", {{"Name", FALSE}});
    };

    CDaoWorkspace* ws = m_db.m_pWorkspace;
    // Committing with no transaction open raises 3034.
    EXPECT_EQ(3034, DaoError([&] { ws->CommitTrans(); }).lCode);
    ws->BeginTrans();
    swap();
    // A unit of the caller's own, given up inside the transaction, takes back only itself.
    ws->BeginTrans();
    MakeTable("Zwischen", {{"Z", dbLong, 0}});
    ws->Rollback();
    ws->Rollback();
    // neu is closed and then reopened by its old name, because the rollback restored that name.
    neu.Close();
    // Both original tables are back and Zwischen is gone.
    EXPECT_EQ((std::vector<CString>{"Alt", "Neu"}), TableNames(m_db));
    neu.Open("Neu");
    // Alt1 was rolled back too, leaving only Schluessel.
    EXPECT_EQ(1, neu.GetIndexCount());
    CDaoRecordset old(&m_db);
    old.Open(&view);
    // The view still reads the old Alt, with its single row X = 1.
    EXPECT_EQ(1, old.GetFieldValue(0).lVal);
    old.Close();

    ws->BeginTrans();
    swap();
    ws->CommitTrans();
    EXPECT_EQ(std::vector<CString>{"Alt"}, TableNames(m_db));
    CDaoTableDef swapped(&m_db);
    swapped.Open("Alt");
    CDaoFieldInfo info;
    // Field 1 is Name, made with m_bAllowZeroLength FALSE.
    swapped.GetFieldInfo(1, info, AFX_DAO_ALL_INFO);
    EXPECT_FALSE(info.m_bAllowZeroLength) << "the field's attributes move with the table";
    ASSERT_EQ(2, swapped.GetIndexCount());
    CDaoIndexInfo index;
    // Index 0 is Schluessel, the index made before the rename. Alt1 follows it.
    swapped.GetIndexInfo(0, index);
    EXPECT_EQ(CString("Schluessel"), index.m_strName);
    EXPECT_TRUE(index.m_bUnique);
    // Nr 7 already exists from the insert into Neu, so the unique index still guards the renamed
    // table.
    EXPECT_EQ(3146, DaoError([&] { m_db.Execute("insert into Alt (Nr, Name) values (7, 'doppelt')"); }).lCode);
    CDaoRecordset viaView(&m_db);
    viaView.Open(&view);
    // The view's SQL names Alt, which now holds the former Neu's row.
    EXPECT_EQ(CString("sieben"), TextOf(viaView.GetFieldValue("Name"))) << "the view serves the new table";
}
