// CQoInputFilterODBC - reads a table, or the result of an SQL statement, of an
// ODBC data source as an input filter.
//
// A host constructs it with a connect string (or sets one through Init),
// configures the table (SetTableName/SetTableType, or InitTable on the open
// connection) and reads it like any other input filter:
//
//     CQoInputFilterODBC in("Driver=SQLite3;Database=C:\\daten\\kunden.db");
//     in.SetTableName("Kunden");  in.SetTableType(CQoInputFilterDB::tableTable);
//     in.Init("");                          // connects, runs "select * from Kunden"
//     for (bool ok = in.FirstRow(); ok; ok = in.NextRow()) in.Value(0, text);
//
// Every value arrives as text, whatever the column's type. Errors of the
// driver are raised as CQoDbException (the driver's text and SQLSTATE),
// except where a failure cannot stop the run: a connection that fails in
// batch mode leaves the filter without connection, reading nothing, and a
// move that fails answers false. Either is written to the log and kept in
// LastError(), so that a batch run's log and its host can name the reason. A
// table name must be a name and nothing else (QoCheckSqlName); a statement is
// the host's SQL as it stands. The driver's cursor is never held beyond the
// current row: reading keeps memory flat whatever the result's size.
#pragma once

#include <afxdb.h>

#include <CQoInputFilterDB.h>

#include <memory>

#include "QoMfcExtApi.h"

class CQoODBCRecordset;

class QOMFCEXT_API CQoInputFilterODBC : public CQoInputFilterDB
{
public:
    CQoInputFilterODBC();
    explicit CQoInputFilterODBC(const char* connect);

    virtual void ColName(int col, CQoString& name) override;
    virtual bool FirstRow() override;
    virtual bool NextRow() override;
    virtual bool AbsoluteRow(long row) override;
    virtual void Value(int col, CQoString& value) override;
    // Connects with `connect` (empty: the connect string kept so far) and,
    // when a table is configured, opens it.
    virtual void Init(const CQoString& connect) override;
    virtual ~CQoInputFilterODBC();

    // The driver's message of the last failure that Init did not raise (the
    // connection in quiet mode) or that a move answered with false; empty
    // after a successful connect.
    const CQoString& LastError() const { return m_strLastError; }
    // The connection, e.g. for the driver's identifier quote.
    CDatabase& GetDatabase() { return m_database; }

protected:
    virtual long CalculateRecordCount() override;

public:
    // Closes the result and the connection (public as in the base: a host
    // that reads the table it replaces closes the input before the output
    // ends).
    virtual void CloseResources() override;
    // Opens a table by name (tableTable) or runs a statement (tableSql) on
    // the open connection; other types change nothing.
    virtual void InitTable(const char* name, tabletype type, bool countRows) override;

private:
    CQoInputFilterODBC(const CQoInputFilterODBC&);
    CQoInputFilterODBC& operator=(const CQoInputFilterODBC&);

    bool HasOpenRecordset() const;
    void MoveFailed(CDBException* e);

    CDatabase m_database;
    std::unique_ptr<CQoODBCRecordset> m_pRecordset; // null when none is open
    long m_lRow;                                    // the row the cursor stands on, 0-based
    CQoString m_strLastError;
};
