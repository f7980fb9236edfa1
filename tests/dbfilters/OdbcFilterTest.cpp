// The ODBC database, input and output filters on real data sources: what a
// host reads and writes, the SQL the server receives, what an unfinished or
// failed run leaves behind, and what happens when the source fails.
#include "FilterTestSupport.h"

#include <CQoConfigFile.h>
#include <CQoDbException.h>
#include <CQoInputFilterODBC.h>
#include <CQoInterActive.h>
#include <CQoLog.h>
#include <CQoODBCDatabase.h>
#include <CQoOutputFilterDao.h>
#include <CQoOutputFilterODBC.h>
#include <QoBatchMessageBox.h>
#include <QoSqlName.h>

#include <DialogDriver.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <vector>

namespace {

enum Kind { sqlite, postgres };

// A new SQLite file per test, or the loopback PostgreSQL server of the test
// run when QO_PG_CONNECT names it ("" otherwise).
std::string Connect(Kind kind, const Folder& folder)
{
    if (kind == sqlite)
        return "Driver=SQLite3;Database=" + folder.Path("test.db");
    const char* pg = std::getenv("QO_PG_CONNECT");
    return pg ? pg : "";
}

// Values that must arrive exactly: quotes, semicolons, umlauts, a long text.
const std::vector<Row> kRows = {
    {"M\xFCller; \"Hans\"", "1"},
    {"O'Brien -- drop table x;", "-42"},
    {"\xC4rger \xDF \x80 \xE9", "0"},
    {std::string(300, 'x'), "2147483647"},
    {"", "7"},
};

// An output of kRows' shape (name varchar(400), num integer) into `table`.
void Prepare(CQoOutputFilterODBC& out, const std::string& connect, const char* table, int indexedColumn = -1)
{
    out.SetTableName(table);
    out.NumCols(2);
    out.ColumnName(0, "name");
    out.ColumnName(1, "num");
    out.SetType(0, CQoOutputFilterDB::dbtypeText);
    out.SetLength(0, 400);
    out.SetType(1, CQoOutputFilterDB::dbtypeInteger);
    if (indexedColumn >= 0)
        out.SetIndexed(indexedColumn, true);
    out.UseDB(connect.c_str());
}

void Put(CQoOutputFilterODBC& out, const Row& row)
{
    out.InitRow();
    out.Value(0, row[0].c_str());
    out.Value(1, row[1].c_str());
    EXPECT_TRUE(out.WriteRow());
}

void WriteRows(const std::string& connect, const char* table, int indexedColumn = -1)
{
    CQoOutputFilterODBC out;
    Prepare(out, connect, table, indexedColumn);
    ASSERT_TRUE(out.Init());
    for (const Row& row : kRows)
        Put(out, row);
    out.ReleaseDB();
}

std::vector<Row> Query(const std::string& connect, const std::string& sql)
{
    CQoInputFilterODBC in(connect.c_str());
    in.Init("");
    in.InitTable(sql.c_str(), CQoInputFilterDB::tableSql, true);
    return AllRows(in);
}

// Everything a user of the database sees of its tables: each table's
// columns with their types, each index, and the rows of `table`.
std::vector<Row> Dump(Kind kind, const std::string& connect, const std::string& table)
{
    std::vector<Row> dump =
        kind == sqlite ? Query(connect, "select type, name, tbl_name, sql from sqlite_master order by type, name")
                       : Query(connect, "select table_name, column_name, data_type, character_maximum_length "
                                        "from information_schema.columns where table_schema = current_schema() "
                                        "order by table_name, ordinal_position");
    if (kind == postgres)
        for (const Row& row : Query(connect, "select indexname, indexdef from pg_indexes "
                                             "where schemaname = current_schema() order by indexname"))
            dump.push_back(row);
    for (const Row& row : Query(connect, "select * from " + table + " order by num"))
        dump.push_back(row);
    return dump;
}

class OdbcFilters : public testing::TestWithParam<Kind>
{
protected:
    void SetUp() override
    {
        if (m_connect.empty())
            GTEST_SKIP() << "no PostgreSQL server (QO_PG_CONNECT is not set)";
        CQoInterActive::SetQuiet(false);
    }
    Folder m_folder;
    std::string m_connect = Connect(GetParam(), m_folder);
};

class OdbcFiltersPostgres : public testing::Test
{
protected:
    void SetUp() override
    {
        if (m_connect.empty())
            GTEST_SKIP() << "no PostgreSQL server (QO_PG_CONNECT is not set)";
    }
    Folder m_folder;
    std::string m_connect = Connect(postgres, m_folder);
};

} // namespace

TEST_P(OdbcFilters, DatabaseOpensRunsStatementsAndNeverCreates)
{
    CQoODBCDatabase db(m_connect.c_str());
    db.ExecuteSql("this is not sent: the database is closed");
    EXPECT_EQ("ODBC Datenbanken m\xFCssen schon angelegt sein!", ErrorOf([&] { db.Open(true); }));
    ASSERT_TRUE(db.Open(false));
    std::string error = ErrorOf([&] { db.ExecuteSql("select * from no_such_table_here"); });
    EXPECT_NE(std::string::npos, error.find("no_such_table_here")) << error;

    CQoODBCDatabase bad("Driver={No Such Driver};Database=x");
    EXPECT_FALSE(ErrorOf([&] { bad.Open(false); }).empty());
    EXPECT_FALSE(bad.IsOpen());
}

TEST_P(OdbcFilters, WhatTheOutputWritesTheInputReadsBackExactly)
{
    WriteRows(m_connect, "kunden");
    CQoInputFilterODBC in(m_connect.c_str());
    in.SetTableName("kunden");
    in.SetTableType(CQoInputFilterDB::tableTable);
    in.Init("");
    EXPECT_EQ(5, in.NumRows());
    EXPECT_EQ(kRows, AllRows(in));
    // Moves by number, backwards, and beyond the end.
    ASSERT_TRUE(in.AbsoluteRow(3));
    ASSERT_TRUE(in.AbsoluteRow(1));
    EXPECT_EQ(kRows[1], CurrentRow(in));
    EXPECT_FALSE(in.AbsoluteRow(5));

    // Counting in the middle of a walk does not end the walk; an empty result has no rows at all.
    in.InitTable("select name, num from kunden order by num", CQoInputFilterDB::tableSql, true);
    ASSERT_TRUE(in.FirstRow());
    ASSERT_TRUE(in.NextRow());
    EXPECT_EQ(5, in.NumRows());
    ASSERT_TRUE(in.NextRow());
    EXPECT_EQ(kRows[0], CurrentRow(in)) << "the third by number: -42, 0, 1";
    in.InitTable("select * from kunden where num < -1000", CQoInputFilterDB::tableSql, true);
    EXPECT_EQ(0, in.NumRows());
    EXPECT_FALSE(in.FirstRow());
}

TEST_P(OdbcFilters, NamesThatWouldBeMoreThanANameAreRefusedBeforeAnythingIsSent)
{
    const char* plain = "ist kein einfacher Name";
    const char* unpaired = "unpaariges Anf\xFChrungszeichen";
    struct Case {
        const char* name;
        const char* problem; // nullptr: a name
    } cases[] = {
        {"Kunden", nullptr},
        {"public.Kunden_2024$#@", nullptr},
        {"\"Kunden; M\xFCller's \"\"neu\"\"\"", nullptr},
        {"[a]]b].`c``d`", nullptr},
        {"\xC4nderungen", nullptr},
        {"opfer; drop table opfer", plain},
        {"a integer); drop table opfer; --", plain},
        {"opfer -- Kommentar", plain},
        {"\"opfer\"; drop table opfer", plain},
        {"\"opfer", unpaired},
        {"op\"fer", unpaired},
        {"\"a\nb\"", "Steuerzeichen"},
        {"", "leer"},
        {"a..b", "leer"},
    };
    WriteRows(m_connect, "opfer");
    CQoInputFilterODBC in(m_connect.c_str());
    in.Init("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQoString problem;
        EXPECT_EQ(c.problem == nullptr, QoCheckSqlName(c.name, problem));
        if (c.problem == nullptr)
            continue;
        EXPECT_NE(std::string::npos, std::string(problem).find(c.problem)) << problem;
        // As a table name of the output, as a column name, and as a table of the input.
        for (int asColumn = 0; asColumn < 2; ++asColumn) {
            CQoOutputFilterODBC out;
            Prepare(out, m_connect, asColumn ? "neu" : c.name);
            if (asColumn)
                out.ColumnName(1, c.name);
            else if (*c.name == '\0') {
                EXPECT_FALSE(out.Init()) << "no table name: nothing to do";
                continue;
            }
            std::string error = ErrorOf([&] { out.Init(); });
            EXPECT_NE(std::string::npos, error.find(problem)) << error;
            EXPECT_NE(std::string::npos, error.find(asColumn ? "Spalte" : "Tabelle")) << error;
        }
        if (*c.name != '\0') {
            EXPECT_NE("", ErrorOf([&] { in.InitTable(c.name, CQoInputFilterDB::tableTable, true); }));
        }
    }
    EXPECT_EQ(kRows, Query(m_connect, "select * from opfer"));

    // A statement is the host's SQL; one of blanks only is an error, not the end of the program.
    for (const char* blank : {"", "   \t "})
        EXPECT_NE(std::string::npos,
                  ErrorOf([&] { in.InitTable(blank, CQoInputFilterDB::tableSql, true); }).find("keine SQL-Anweisung"));

    // Any text becomes one name in the driver's quote.
    CQoOutputFilterODBC out;
    out.UseDB(m_connect.c_str());
    CQoString quote = (const char*)out.GetDatabase().GetIdentifierQuote();
    EXPECT_EQ("\"", std::string(quote));
    out.ReleaseDB();
    CQoString odd = QoQuoteSqlName("Kunden \"neu\"; drop table opfer", quote);
    CQoString problem;
    EXPECT_TRUE(QoCheckSqlName(odd, problem)) << odd;
    WriteRows(m_connect, odd);
    EXPECT_EQ(kRows, Query(m_connect, std::string("select * from ") + odd.GetString()));
    EXPECT_EQ(kRows, Query(m_connect, "select * from opfer"));
}

TEST_P(OdbcFilters, AnUnfinishedOrFailedRunLeavesTheOldTableExactlyAsItWas)
{
    WriteRows(m_connect, "bestand", 1);
    const std::vector<Row> before = Dump(GetParam(), m_connect, "bestand");
    // The index of the second column, named by its number (searched row by
    // row: a printed dump stops after 32 rows).
    EXPECT_TRUE(std::any_of(before.begin(), before.end(), [](const Row& row) {
        return std::find(row.begin(), row.end(), "bestand2") != row.end();
    })) << testing::PrintToString(before);

    using Out = CQoOutputFilterODBC;
    const std::string longName(70, 'x');
    struct Case {
        const char* what;
        std::function<void(Out&)> run; // on an output prepared for "bestand"
        const char* error;             // what the report holds; nullptr: no report
        bool postgresOnly;
    } cases[] = {
        {"the host discards after some rows",
         [](Out& out) { out.Init(), Put(out, kRows[0]), Put(out, kRows[1]), out.Discard(), out.ReleaseDB(); }, nullptr,
         false},
        {"the host stops with an exception",
         [](Out& out) { out.Init(), Put(out, kRows[0]), CQoException::Throw("Abbruch", nullptr); }, "Abbruch", false},
        {"two columns differ only in case", [](Out& out) { out.ColumnName(1, "NAME"), out.Init(); }, "name", false},
        {"two names are one after the server's cut",
         [&](Out& out) {
             out.ColumnName(0, (longName + "a").c_str());
             out.ColumnName(1, (longName + "b").c_str());
             out.Init();
         },
         "xxxxxxxx", true},
        {"the server refuses a row",
         [](Out& out) {
             out.SetLength(0, 5);
             out.Init();
             Put(out, {"kurz", "1"});
             Put(out, {"viel zu lang", "2"});
             out.ReleaseDB();
         },
         "character varying(5)", true},
        {"PostgreSQL keeps no NUL in text: the value is refused, never cut",
         [](Out& out) {
             out.Init();
             Put(out, kRows[0]);
             out.InitRow();
             out.Value(0, CQoString("ab\0cd", 5));
             out.Value(1, "2");
             out.WriteRow();
             out.ReleaseDB();
         },
         "Datensatz 2, Spalte name", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.postgresOnly && GetParam() != postgres)
            continue;
        std::string error = ErrorOf([&] {
            Out out;
            Prepare(out, m_connect, "bestand", 1);
            c.run(out);
        });
        if (c.error == nullptr)
            EXPECT_EQ("", error);
        else
            EXPECT_NE(std::string::npos, error.find(c.error)) << error;
        EXPECT_EQ(before, Dump(GetParam(), m_connect, "bestand"));
    }

    // A run that dies leaves its new table; the next run removes it.
    {
        Out out;
        Prepare(out, m_connect, "bestand", 1);
        out.Init();
        Put(out, {"neu", "99"});
        out.GetDatabase().Close(); // as the connection of a killed process ends
    }
    EXPECT_NE(before, Dump(GetParam(), m_connect, "bestand"));
    EXPECT_EQ(kRows, Query(m_connect, "select * from bestand")) << "the old table is still untouched";
    WriteRows(m_connect, "bestand", 1);
    EXPECT_EQ(before, Dump(GetParam(), m_connect, "bestand"));
}

// A statement over the target table is read while its successor fills;
// the input is closed before the output ends. The SQLite driver answers a
// statement from memory with StepAPI=0, so no read lock stands in the way.
TEST_P(OdbcFilters, TheSameTableIsReadAndReplaced)
{
    WriteRows(m_connect, "kunden", 0);
    CQoInputFilterODBC in((m_connect + (GetParam() == sqlite ? ";StepAPI=0" : "")).c_str());
    in.Init("");
    in.InitTable("select * from kunden", CQoInputFilterDB::tableSql, true);
    CQoOutputFilterODBC out;
    Prepare(out, m_connect, "kunden", 0);
    ASSERT_TRUE(out.Init());
    std::vector<Row> expected;
    for (bool ok = in.FirstRow(); ok; ok = in.NextRow()) {
        expected.push_back(CurrentRow(in));
        expected.back()[0] += " (neu)";
        Put(out, expected.back());
    }
    in.CloseResources();
    EXPECT_EQ("", ErrorOf([&] { out.ReleaseDB(); }));
    ASSERT_EQ(kRows.size(), expected.size());
    EXPECT_EQ(expected, Query(m_connect, "select * from kunden"));
}

TEST_P(OdbcFilters, ErrorsAreShownInsteadOfRaisedWhenTheHostAsks)
{
    // In batch mode nobody could answer the box: the error goes to the log.
    qotest::DialogDriver driver;
    driver.Expect([](qotest::Dialog& d) {
        EXPECT_NE(std::string::npos, d.MessageText().find("name")) << d.MessageText();
        d.Press(IDOK);
    });
    const std::string log = m_folder.Path("lauf.log");
    for (bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "batch" : "interactive");
        if (batch)
            _theLog.Open(log.c_str());
        CQoInterActive::SetQuiet(batch);
        CQoOutputFilterODBC out;
        Prepare(out, m_connect, "gezeigt");
        out.ColumnName(1, "Name"); // the create statement fails
        out.SetShowError(true);
        EXPECT_EQ("", ErrorOf([&] { EXPECT_TRUE(out.Init()); }));
        EXPECT_FALSE(out.WriteRow()) << "no table, no row";
        CQoInterActive::SetQuiet(false);
        EXPECT_TRUE(driver.Done());
    }
    _theLog.Close();
    EXPECT_EQ(0, driver.Unanswered()) << "no box in a batch run";
    EXPECT_NE(std::string::npos, ReadBytes(log).find(", Autoreturn: ok")) << ReadBytes(log);

    // A column type the table cannot have is refused before anything is sent.
    CQoOutputFilterODBC out;
    Prepare(out, m_connect, "gezeigt");
    out.SetType(1, 7);
    EXPECT_NE(std::string::npos, ErrorOf([&] { out.Init(); }).find("unbekannter Datentyp 7"));
}

INSTANTIATE_TEST_SUITE_P(Sources, OdbcFilters, testing::Values(sqlite, postgres),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return info.param == sqlite ? "SQLite" : "PostgreSQL";
                         });

TEST_F(OdbcFiltersPostgres, TheServerReceivesTheStatementsOfTheTableInOrder)
{
    const char* logPath = std::getenv("QO_PG_LOG");
    if (!logPath)
        GTEST_SKIP() << "no statement log (QO_PG_LOG is not set)";
    CQoOutputFilterODBC out;
    Prepare(out, m_connect, "t_beispiel", 1);
    ASSERT_TRUE(out.Init());
    out.ReleaseDB();

    std::string text;
    for (int i = 0; i < 50 && text.find("create index t_beispiel2") == std::string::npos; ++i) {
        Sleep(100);
        text = ReadBytes(std::string("Z:") + logPath);
    }
    std::smatch created;
    ASSERT_TRUE(std::regex_search(
        text, created, std::regex("create table (qo_neu_[0-9a-f]{8}) \\(name varchar\\(400\\), num integer\\)")))
        << "statement log:\n"
        << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
    const std::string temp = created[1];
    std::size_t at = (std::size_t)created.position(0);
    std::size_t drop = text.find("drop table if exists t_beispiel", at);
    std::size_t rename = text.find("alter table " + temp + " rename to t_beispiel", at);
    EXPECT_NE(std::string::npos, text.rfind("drop table if exists " + temp, at)) << "a leftover is removed first";
    EXPECT_LT(text.find("select * from " + temp, at), drop);
    EXPECT_LT(drop, rename);
    EXPECT_LT(rename, text.find("create index t_beispiel2 on t_beispiel(num)", at));
    EXPECT_EQ(std::string::npos, text.find("create index t_beispiel1", at)) << "only indexed columns get one";
}

TEST_F(OdbcFiltersPostgres, ALostConnectionStopsTheWriteAndKeepsTheOldTable)
{
    WriteRows(m_connect, "abbruch");
    CQoOutputFilterODBC out;
    Prepare(out, m_connect, "abbruch");
    ASSERT_TRUE(out.Init());
    long accepted = 0;
    std::string error = ErrorOf([&] {
        for (; accepted < 200000; ++accepted) {
            if (accepted == 60000) { // the server ends every other session: as if it stopped
                CQoODBCDatabase db(m_connect.c_str());
                db.Open(false);
                db.ExecuteSql("select pg_terminate_backend(pid) from pg_stat_activity "
                              "where datname = current_database() and pid <> pg_backend_pid()");
            }
            Put(out, {"x", std::to_string(accepted)});
        }
        out.ReleaseDB();
    });
    ASSERT_FALSE(error.empty()) << "the lost connection went unnoticed";
    EXPECT_LT(accepted, 200000);
    EXPECT_NE(std::string::npos, error.find("abbruch")) << error;
    EXPECT_NE(std::string::npos, error.find("unver\xE4ndert")) << error;
    EXPECT_EQ(kRows, Query(m_connect, "select * from abbruch"));
}

TEST_F(OdbcFiltersPostgres, AFailureFoundAtTheEndIsLoggedOnceOnOneLine)
{
    std::string log = m_folder.Path("qo.log");
    _theLog.Open(log.c_str());
    {
        CQoOutputFilterODBC out;
        Prepare(out, m_connect, "einmal");
        out.SetLength(0, 3);
        ASSERT_TRUE(out.Init());
        Put(out, {"abc", "1"});
        Put(out, {"abcdef", "2"}); // queued; refused when the filter ends
    }
    _theLog.Close();
    std::vector<std::string> lines;
    for (const std::string& line : ReadPeerLines(log))
        if (!line.empty() && line != "\r")
            lines.push_back(line);
    ASSERT_EQ(1u, lines.size()) << (lines.empty() ? "" : lines[0] + " | " + lines.back());
    for (const char* part : {"ERR: ", "character varying(3)", "unver\xE4ndert"})
        EXPECT_NE(std::string::npos, lines[0].find(part)) << lines[0];
}

TEST(OdbcFiltersSqlite, ANulInsideAValueIsStoredWhole)
{
    Folder folder;
    std::string connect = "Driver=SQLite3;Database=" + folder.Path("werte.db");
    CQoOutputFilterODBC out;
    Prepare(out, connect, "t");
    ASSERT_TRUE(out.Init());
    out.InitRow();
    out.Value(0, CQoString("ab\0c\xE4", 5));
    out.Value(1, "1");
    EXPECT_TRUE(out.WriteRow());
    out.ReleaseDB();
    // The stored bytes as SQLite itself tells them.
    EXPECT_EQ((std::vector<Row>{{"61620063C3A4"}}), Query(connect, "select hex(name) from t"));
}

TEST(OdbcFiltersSqlite, FilesThatAreNoDatabaseGiveClearErrorsAndBatchModeReadsNothing)
{
    Folder folder;
    std::string path = folder.Path("kein.db");
    std::ofstream(path, std::ios::binary) << "Dies ist keine Datenbank, nur Text.\r\n";
    CQoInputFilterODBC in(("Driver=SQLite3;Database=" + path).c_str());
    in.SetTableName("x");
    in.SetTableType(CQoInputFilterDB::tableTable);
    EXPECT_FALSE(ErrorOf([&] { in.Init(""); }).empty());
    EXPECT_EQ(0, in.NumCols());
    EXPECT_FALSE(in.FirstRow());

    // Batch mode (either switch sets it): no error, nothing to read, and the
    // driver's text kept for the host and written to the run's log, which
    // otherwise would only say later that the input has no columns.
    CQoInputFilterODBC quiet(("Driver=SQLite3;NoCreat=1;Database=" + folder.Path("fehlt.db")).c_str());
    const std::string log = folder.Path("lauf.log");
    _theLog.Open(log.c_str());
    QoBatchMessageBoxSetMode(true);
    std::string error = ErrorOf([&] { quiet.Init(""); });
    QoBatchMessageBoxSetMode(false);
    _theLog.Close();
    EXPECT_EQ("", error);
    EXPECT_FALSE(quiet.FirstRow());
    std::string reason = quiet.LastError().GetString();
    ASSERT_FALSE(reason.empty());
    EXPECT_NE(std::string::npos, ReadBytes(log).find("ERR: " + reason.substr(0, reason.find('\n')))) << ReadBytes(log);

    // Interactively the same failure is raised, with the driver's SQLSTATE.
    std::string state;
    try {
        quiet.Init("");
    } catch (const CQoDbException& e) {
        error = e.Message();
        state = e.SqlState();
    }
    EXPECT_EQ(reason, error);
    EXPECT_EQ(5u, state.size()) << "a SQLSTATE has five characters: " << state;
}

// A project keeps what the output page set for a table's columns, in the same
// keys for both database outputs, so that the settings travel between them.
TEST(OdbcOutputSettings, TheTableAndItsColumnsSurviveTheProjectInBothDatabaseOutputs)
{
    auto settings = [](CQoOutputFilterDB& f) {
        std::string text(f.GetTableName().Str());
        for (int c = 0; c < f.NumCols(); ++c) {
            CQoString name;
            f.GetColumnName(c, name);
            text += ", " + std::string(name.Str()) + " " + std::to_string(f.GetType(c)) + " " +
                    std::to_string(f.GetLength(c)) + (f.GetIndexed(c) ? " indexed" : "");
        }
        return text;
    };
    CQoOutputFilterODBC odbc;
    odbc.SetTableName("Kunden");
    odbc.NumCols(3);
    odbc.ColumnName(0, "Nr");
    odbc.ColumnName(1, "Name");
    odbc.ColumnName(2, "PLZ");
    odbc.SetType(0, CQoOutputFilterDB::dbtypeInteger);
    odbc.SetIndexed(0, true);
    odbc.SetLength(2, 5);
    CQoConfigFile cfg;
    odbc.WriteConfig(cfg, "aus");
    CQoOutputFilterODBC again;
    again.ReadConfig(cfg, "aus");
    CQoOutputFilterDao dao(CQoFile::typeAccess);
    dao.ReadConfig(cfg, "aus");
    EXPECT_EQ(settings(odbc), settings(again));
    EXPECT_EQ(settings(odbc), settings(dao));

    // A text column longer than a file database's 255 characters is kept for
    // ODBC and refused, with its key named, by the file-database output.
    odbc.SetLength(1, 1000);
    odbc.WriteConfig(cfg, "aus");
    again.ReadConfig(cfg, "aus");
    EXPECT_EQ(1000, again.GetLength(1));
    EXPECT_NE(std::string::npos, ErrorOf([&] { dao.ReadConfig(cfg, "aus"); }).find("column1_len"));
}
