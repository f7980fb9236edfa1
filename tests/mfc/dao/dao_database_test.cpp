// Making and opening database files: the kinds of file the engine refuses,
// passwords, read-only files.
#include "DaoTestSupport.h"

#include "afxdb.h"

#include <fstream>

using DaoDatabaseTest = DaoFileTest;

// Create leaves the database open and writable; a second Create on the same file raises instead of
// overwriting it.
TEST_F(DaoDatabaseTest, CreateMakesAFileThatOpensAgainAndRefusesToOverwrite)
{
    m_db.Create(m_file.c_str());
    EXPECT_TRUE(m_db.CanUpdate());
    m_db.Close();

    EXPECT_EQ(3204, DaoError([&] { m_db.Create(m_file.c_str()); }).lCode);

    // A folder that does not exist: an error, and no file anywhere else either.
    std::string nowhere = (std::filesystem::path(m_file).parent_path() / "fehlt" / "neu.db").string();
    // Creating inside a missing folder raises, leaves m_db closed and makes no file.
    EXPECT_EQ(3044, DaoError([&] { m_db.Create(nowhere.c_str()); }).lCode);
    EXPECT_FALSE(m_db.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST_F(DaoDatabaseTest, FilesThatAreNoDatabaseOfOursAreRefused)
{
    // Name, the file's content ("-" for no file), and the error.
    const struct {
        // Each case makes its own temp file, which is removed at the end of the loop.
        const char* pszName;
        std::string content;
        long lCode;
    } cases[] = {
        {"missing", "-", 3024},
        {"empty", "", 3343},
        {"truncated SQLite", std::string("SQLite format 3") + '\0' + std::string(84, '\x01'), 3343},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::string file = TempFile(".mdb");
        // The "-" case writes nothing, so the file does not exist at all.
        if (c.content != "-")
            std::ofstream(file, std::ios::binary) << c.content;
        DaoFailure failure = DaoError([&] { m_db.Open(file.c_str()); });
        EXPECT_EQ(c.lCode, failure.lCode);
        EXPECT_FALSE(m_db.IsOpen());
        // Only the unrecognized-format case checks the description, which must quote the full
        // path.
        if (c.lCode == 3343) {
            EXPECT_EQ("Unrecognized database format '" + CString(file.c_str()) + "'.", failure.strDescription);
        }
        std::filesystem::remove(file);
    }
}

TEST_F(DaoDatabaseTest, PasswordIsCheckedAtOpenAndCanBeChanged)
{
    // The password follows the locale string in the connect text.
    m_db.Create(m_file.c_str(), dbLangGeneral + CString(";pwd=Geheim"));
    m_db.Close();
    // Both an empty connect string and the right password in the wrong case are refused, so the
    // check is case-sensitive; Close after each failure resets m_db.
    for (const char* pszConnect : {"", ";PWD=geheim"}) { // none, or in the wrong case
        EXPECT_EQ(3031, DaoError([&] { m_db.Open(m_file.c_str(), FALSE, FALSE, pszConnect); }).lCode) << pszConnect;
        m_db.Close();
    }
    // The password's text is not in the file.
    std::ifstream in(m_file, std::ios::binary);
    // Reads the raw file to check that the password is not stored as plain text.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::string::npos, all.find("Geheim"));

    // SetPassword needs the current password: the wrong one raises and changes nothing, as the
    // next call with the right one shows.
    EXPECT_EQ(3031, DaoError([&] { CDaoDatabase::SetPassword(m_file.c_str(), "falsch", "Neu"); }).lCode);
    CDaoDatabase::SetPassword(m_file.c_str(), "Geheim", "Neu");
    // After the change the old password is refused and only the new one opens the file.
    EXPECT_EQ(3031, DaoError([&] { m_db.Open(m_file.c_str(), FALSE, FALSE, ";PWD=Geheim"); }).lCode);
    m_db.Open(m_file.c_str(), FALSE, FALSE, ";PWD=Neu");
    EXPECT_TRUE(m_db.IsOpen());
}

TEST_F(DaoDatabaseTest, AReadOnlyFileIsReadButNotWritten)
{
    m_db.Create(m_file.c_str());
    MakeTable("T", {{"A", dbLong, 4}});
    m_db.Execute("insert into T (A) values (7)");
    m_db.Close();
    // The read-only attribute counts even for an administrator (the tests run as root).
    ASSERT_TRUE(SetFileAttributesA(m_file.c_str(), FILE_ATTRIBUTE_READONLY));
    // Opening a read-only file succeeds, but the database and its recordsets report that they
    // cannot be updated.
    m_db.Open(m_file.c_str());
    EXPECT_FALSE(m_db.CanUpdate());
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenTable, "T");
    EXPECT_EQ(7, rs.GetFieldValue(0).lVal);
    EXPECT_FALSE(rs.CanUpdate());
    // A write attempt raises 3027.
    EXPECT_EQ(3027, DaoError([&] { rs.AddNew(); }).lCode);
    rs.Close();
    m_db.Close();
    // Clears the attribute again after the checks.
    SetFileAttributesA(m_file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(DaoDatabaseTest, ExecuteRunsActionStatementsAndRaisesOnFailure)
{
    m_db.Create(m_file.c_str());
    MakeTable("T", {{"A", dbLong, 4}});
    m_db.Execute("insert into T (A) values (1)");
    // Insert-select doubles the rows (1, then 2), so the update changes 2 records.
    m_db.Execute("insert into T (A) select A + 1 from T");
    m_db.Execute("update T set A = A * 10");
    EXPECT_EQ(2, m_db.GetRecordsAffected());
    // A statement that changes no record reports 0.
    m_db.Execute("create index I on T (A)"); // changes no record
    EXPECT_EQ(0, m_db.GetRecordsAffected());
    // A semicolon inside a quoted string and a trailing semicolon with spaces are accepted without
    // an error.
    m_db.Execute("update T set A = A + 1 where A = 'x;y';  ");
    const struct {
        const char* pszSQL;
        long lCode;
    } cases[] = {{"das ist kein SQL", 3146}, {"select * from T", 3065}, {"update T set A = 0; delete from T", 3142}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszSQL);
        // dbFailOnError makes each failure raise.
        DaoFailure failure = DaoError([&] { m_db.Execute(c.pszSQL, dbFailOnError); });
        EXPECT_EQ(c.lCode, failure.lCode);
        EXPECT_FALSE(failure.strDescription.IsEmpty());
    }
}
