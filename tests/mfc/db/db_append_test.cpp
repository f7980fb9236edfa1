// Appending: long values read back whole, failures that say exactly which rows
// are stored, and an SQLite file that other programs read as UTF-8.
#include "DbTestSupport.h"

#include "PythonPeer.h"

class DbAppendTest : public DbTest
{
};

// Values far longer than the exchange declared (the queue is sent in smaller
// batches), values longer than any before now and then (the rows queued so
// far are laid out anew), and rows of many columns (more markers in one
// insert than a driver takes): every value arrives whole, in every row.
TEST_P(DbAppendTest, LongValuesAndWideRowsArriveWhole)
{
    struct Case {
        const char* name;
        int columns, rows, length; // -1: growing with the row; -2: one long value after short ones
    } cases[] = {
        {"long values", 1, 20, 1 << 20}, // more than one batch's bytes
        {"growing values", 4, 7000, -1},
        {"a long value in the middle of a row", 2, 40, -2}, // the rows before it go out first
        {"wide rows", 200, 2600, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString strColumns = "k varchar(10)";
        for (int i = 0; i < c.columns; ++i) {
            CString strColumn;
            strColumn.Format(", v%d %s", i, IsPostgres() ? "text" : "varchar(10)");
            strColumns += strColumn;
        }
        MakeTable("mfcdb_whole", strColumns);
        // Each value tells its row and column apart from every other.
        auto value = [&](int nRow, int nColumn) {
            int nLength = c.length >= 0    ? c.length
                          : c.length == -1 ? (nRow * (nColumn + 3)) % 17 + nRow / (400 * (nColumn + 1))
                                           : (nRow == 30 && nColumn == 1 ? 9 << 20 : 5);
            return CString((char)('A' + (nRow + nColumn) % 26), nLength) + CString((char)('a' + nColumn % 26), 1);
        };
        {
            CTextSet rs(&m_db);
            rs.Open(CRecordset::snapshot, "select * from mfcdb_whole",
                    CRecordset::appendOnly | CRecordset::optimizeBulkAdd);
            for (int r = 0; r < c.rows; ++r) {
                rs.AddNew();
                rs.m_values[0].Format("%d", r);
                for (int i = 0; i < c.columns; ++i)
                    rs.m_values[(size_t)i + 1] = value(r, i);
                rs.Update();
            }
            rs.Close();
        }
        CTextSet rs(&m_db);
        rs.Open(CRecordset::snapshot, "select * from mfcdb_whole", CRecordset::readOnly);
        int nSeen = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++nSeen)
            for (int i = 0; i < c.columns; ++i)
                ASSERT_TRUE(value(atoi(rs.m_values[0]), i) == rs.m_values[(size_t)i + 1]) << rs.m_values[0] << " " << i;
        EXPECT_EQ(c.rows, nSeen);
    }
}

// Every value arrives as it was written, whichever way the rows travel: for
// PostgreSQL a recordset on the whole table sends each batch as one array of
// the table's rows, any other as multi-row inserts. Characters that mean
// something in an array or a row, an empty text, and a table whose name
// needs quotes; an integer column takes what it takes either way.
TEST_P(DbAppendTest, EveryValueArrivesAsWrittenEitherWay)
{
    const std::string strLong(3000, '\\');
    const char* texts[] = {"",
                           " ",
                           "  a b  ",
                           "\"",
                           "\"\"",
                           "\\",
                           "\\\"",
                           "(",
                           ")",
                           "()",
                           ",",
                           "{",
                           "}",
                           "{,}",
                           "a,b",
                           "(a,b)",
                           "{\"(x,y)\"}",
                           "NULL",
                           "null",
                           "'",
                           "\xE4\xF6\xFC\xDF \x80",
                           "\t\r\n",
                           strLong.c_str()};
    const char* numbers[] = {"0", "-42", "2147483647", "", " 7 ", "x", "2147483648"};
    const CString strTable = "\"mfcdb Werte \"\"1\"\"\"";
    // Per way: the numbers that failed, and the texts stored beside the others.
    std::vector<std::vector<CString>> results;
    for (const char* way : {"", " where 1=1"}) {
        SCOPED_TRACE(way);
        MakeTable(strTable, "k integer, t varchar(3000), n integer");
        const CString strSQL = "select * from " + strTable + way;
        std::vector<CString> result;
        for (size_t n = 0; n < std::size(numbers); ++n) {
            // One batch of every text with this number; a number the column
            // refuses loses its batch, and says so.
            CString strError = DbError([&] {
                CTextSet rs(&m_db);
                rs.Open(CRecordset::snapshot, strSQL, CRecordset::appendOnly | CRecordset::optimizeBulkAdd);
                for (size_t i = 0; i < std::size(texts); ++i) {
                    rs.AddNew();
                    rs.m_values[0].Format("%d", (int)(n * 100 + i));
                    rs.m_values[1] = texts[i];
                    rs.m_values[2] = numbers[n];
                    rs.Update();
                }
                rs.Close();
            });
            result.push_back(CString(numbers[n]) + (strError.IsEmpty() ? " stored" : " refused"));
        }
        CTextSet rs(&m_db);
        rs.Open(CRecordset::snapshot, "select k, t, n from " + strTable + " order by k", CRecordset::readOnly);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int k = atoi(rs.m_values[0]);
            ASSERT_TRUE(rs.m_values[1] == texts[k % 100]) << k << ": [" << (LPCSTR)rs.m_values[1] << "]";
            result.push_back(rs.m_values[0] + "=" + rs.m_values[2]);
        }
        results.push_back(result);
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_GT(results[0].size(), std::size(numbers) + std::size(texts));
}

// What the failure says is stored is what a fresh count finds.
TEST_P(DbAppendTest, FailedRowsAreNamedAndNothingElseIsLost)
{
    // serverText: the data source's own words, kept in the message.
    const int kSqlite = 1, kPostgres = 2;
    struct Case {
        const char *name, *columns;
        long rows, badRow;
        const char* badKey;
        DWORD options;
        long firstNotStored, inTable;
        int drivers; // kSqlite, kPostgres or both
        const char* serverText;
    };
    const Case cases[] = {
        // The duplicate lies after the server's first commit: the batches since
        // are lost. A file is committed once, at the end: nothing is stored.
        {"unique", "k varchar(10) primary key, v varchar(40)", 60000, 55555, "7", CRecordset::optimizeBulkAdd, 50000,
         50000, kPostgres, "UNIQUE"},
        {"unique in a file", "k varchar(10) primary key, v varchar(40)", 60000, 55555, "7", CRecordset::optimizeBulkAdd,
         0, 0, kSqlite, "UNIQUE"},
        {"too long", "k varchar(3), v varchar(40)", 10, 2, "abcd", CRecordset::optimizeBulkAdd, 0, 0, kPostgres,
         "character varying(3)"},
        // One row at a time: only the failing row is missing.
        {"single rows", "k varchar(10) primary key, v varchar(40)", 6, 3, "1", 0, 3, 5, kSqlite | kPostgres, "UNIQUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.drivers & (IsPostgres() ? kPostgres : kSqlite)) == 0)
            continue;
        MakeTable("mfcdb_fail", c.columns);
        long lFirst = -2;
        CString strError;
        {
            CTextSet rs(&m_db);
            rs.Open(CRecordset::snapshot, "select * from mfcdb_fail", CRecordset::appendOnly | c.options);
            for (long i = 0; i < c.rows && (strError.IsEmpty() || !c.options); ++i) {
                CString strRowError = DbError(
                    [&] {
                        rs.AddNew();
                        rs.m_values[0].Format("%ld", i);
                        if (i == c.badRow)
                            rs.m_values[0] = c.badKey;
                        rs.m_values[1].Format("Zeile %ld \xE4", i);
                        rs.Update();
                    },
                    &lFirst);
                if (strError.IsEmpty())
                    strError = strRowError;
            }
            if (strError.IsEmpty())
                strError = DbError([&] { rs.Close(); }, &lFirst);
        }
        EXPECT_FALSE(strError.IsEmpty());
        EXPECT_EQ(c.firstNotStored, lFirst) << (LPCSTR)strError;
        EXPECT_EQ(c.inTable, Count("mfcdb_fail"));
        CString strRow;
        strRow.Format("%ld.", c.firstNotStored + 1);
        EXPECT_GE(strError.Find(strRow), 0) << (LPCSTR)strError;
        CString strServer = IsPostgres() && CString(c.serverText) == "UNIQUE" ? "duplicate key" : c.serverText;
        EXPECT_GE(strError.Find(strServer), 0) << (LPCSTR)strError;
    }
}

TEST_P(DbAppendTest, RecordsetRefusesRowsAfterAFailedBatch)
{
    MakeTable("mfcdb_refuse", "k varchar(10) primary key, v varchar(40)");
    CTextSet rs(&m_db);
    rs.Open(CRecordset::snapshot, "select * from mfcdb_refuse", CRecordset::appendOnly | CRecordset::optimizeBulkAdd);
    for (const char* key : {"a", "b", "a"}) {
        rs.AddNew();
        rs.m_values[0] = key;
        EXPECT_TRUE(rs.Update()); // queued
    }
    long lFirst = -2;
    EXPECT_NE("", DbError([&] { rs.FlushBulkAdd(); }, &lFirst));
    EXPECT_EQ(0, lFirst);
    lFirst = -2;
    EXPECT_NE("", DbError([&] { rs.AddNew(); }, &lFirst));
    EXPECT_EQ(0, lFirst);
    EXPECT_EQ("", DbError([&] { rs.Close(); }));
    EXPECT_EQ(0, Count("mfcdb_refuse"));
    // The connection commits by itself again.
    m_db.ExecuteSQL("insert into mfcdb_refuse values ('z', 'z')");
    CDatabase other;
    other.OpenEx(m_strConnect);
    CTextSet count(&other);
    count.Open(CRecordset::snapshot, "select count(*) from mfcdb_refuse", CRecordset::readOnly);
    EXPECT_STREQ("1", count.m_values[0]);
}

// A driver without transactions gets every row on its own: a failure costs
// that row only.
TEST(DbAppendNoTransactions, EachUpdateStoresItsRow)
{
    std::string file = (std::filesystem::temp_directory_path() / (UniqueLeaf("qo_notxn_") + ".db")).string();
    CDatabase db;
    db.OpenEx(("Driver=SQLite3;NoTXN=1;Database=" + file).c_str());
    ASSERT_FALSE(db.CanTransact());
    db.ExecuteSQL("create table t (k varchar(10) primary key)");
    CTextSet rs(&db);
    rs.Open(CRecordset::snapshot, "select * from t", CRecordset::appendOnly | CRecordset::optimizeBulkAdd);
    std::vector<long> failed;
    for (const char* key : {"a", "b", "a", "c"}) {
        long lFirst = -2;
        if (!DbError(
                 [&] {
                     rs.AddNew();
                     rs.m_values[0] = key;
                     rs.Update();
                 },
                 &lFirst)
                 .IsEmpty())
            failed.push_back(lFirst);
    }
    EXPECT_EQ(std::vector<long>{2}, failed);
    rs.Close();
    EXPECT_EQ(3, rs.GetRowsStored());
    db.Close();
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DbAppendTest, testing::Values(Driver::SQLite, Driver::PostgreSQL), DriverName);

// The file holds UTF-8: the sqlite3 shell reads what we wrote as the same letters.
TEST(DbSqliteFile, HoldsUtf8ThatTheShellShares)
{
    PeerFolder folder;
    if (!folder.Usable())
        GTEST_SKIP() << "no Z:\\tmp in this Wine prefix";
    std::string file = folder.Path("shared.db");
    CDatabase db;
    db.OpenEx(("Driver=SQLite3;Database=" + file).c_str());
    db.ExecuteSQL("create table t (name varchar(20))");
    // Short and long values, the letters beyond ASCII at every place of a
    // block of eight, one by one and in arrays.
    const struct {
        const char* text;
        const char* utf8;
    } values[] = {
        {"M\xFCller", "M\xC3\xBCller"},
        {"Gro\xDF"
         "e Stra\xDF"
         "e 12, M\xFCnchen \x80",
         "Gro\xC3\x9F"
         "e Stra\xC3\x9F"
         "e 12, M\xC3\xBCnchen \xE2\x82\xAC"},
        {"abcdefgh\xE4", "abcdefgh\xC3\xA4"},
    };
    for (DWORD options :
         {(DWORD)CRecordset::appendOnly, (DWORD)(CRecordset::appendOnly | CRecordset::optimizeBulkAdd)}) {
        CTextSet rs(&db);
        rs.Open(CRecordset::snapshot, "select * from t", options);
        for (const auto& value : values) {
            rs.AddNew();
            rs.m_values[0] = value.text;
            rs.Update();
        }
        rs.Close();
    }
    db.Close();
    const std::string stored = ReadWholeFile(file);
    for (const auto& value : values)
        EXPECT_NE(std::string::npos, stored.find(value.utf8)) << value.text;

    std::string script = "cd " + folder.UnixPath("") +
                         " && sqlite3 shared.db 'select hex(name) from t limit 1' > hex.txt && "
                         "echo ok > done\n";
    std::ofstream(folder.Path("peer.sh"), std::ios::binary) << script;
    std::system(("start /wait /unix /bin/sh " + folder.UnixPath("peer.sh") + " >NUL 2>&1").c_str());
    for (int i = 0; i < 600 && !std::filesystem::exists(folder.Path("done")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!std::filesystem::exists(folder.Path("done")))
        GTEST_SKIP() << "the host's sqlite3 could not be started";
    EXPECT_EQ("4DC3BC6C6C6572\n", ReadWholeFile(folder.Path("hex.txt")));
}
