/*
 * Reads an ODBC data source row by row through one recordset that binds every column as text. Init
 * opens the connection with the cursor library and, when a table name and a type are configured,
 * passes them to InitTable. InitTable either builds a select statement from a checked table name
 * or takes the host's SQL, and opens a read-only snapshot. FirstRow, NextRow and AbsoluteRow move
 * that snapshot and keep m_lRow (the cursor's 0-based row) and m_lCurrentRow (-1 when no row is
 * current) in step. Value and ColName read the current row's buffers. Driver failures become
 * CQoDbException; failures that should not stop a run are only logged and kept in m_strLastError.
 */
#include "CQoInputFilterODBC.h"

#include <CQoException.h>

#include "CQoODBCRecordset.h"
#include "QoDbError.h"
#include "QoErrorRoute.h"
#include "QoSqlName.h"

CQoInputFilterODBC::CQoInputFilterODBC() : m_lRow(0) {}

// A null connect string is kept as an empty one.
CQoInputFilterODBC::CQoInputFilterODBC(const char* connect) : m_lRow(0) { m_strDatabaseName = connect ? connect : ""; }

CQoInputFilterODBC::~CQoInputFilterODBC() { CloseResources(); }

bool CQoInputFilterODBC::HasOpenRecordset() const { return m_pRecordset && m_pRecordset->IsOpen(); }

void CQoInputFilterODBC::Init(const CQoString& connect)
{
    // An empty argument keeps the connect string from the constructor or from an earlier Init.
    if (!connect.IsEmpty())
        m_strDatabaseName = connect;
    // Closing first makes a repeated Init replace the old result and connection instead of adding
    // to them.
    CloseResources();
    CQoInputFilter::Init(m_strDatabaseName);
    m_strLastError.Empty();
    try {
        m_database.OpenEx(m_strDatabaseName, CDatabase::useCursorLib);
    } catch (CDBException* e) {
        // A batch run goes on without the source; its reads find nothing, and
        // the log and LastError say why.
        CQoDbException error = QoDbError(e);
        m_strLastError = error.Text();
        QoHandleError(error, QoOnError::raiseUnlessBatch);
    }
    // When the connection failed in batch mode, InitTable returns at once, so no table is opened.
    if (!m_strTableName.IsEmpty() && m_tableType != tableNone)
        InitTable(m_strTableName, m_tableType, true);
}

void CQoInputFilterODBC::InitTable(const char* name, tabletype type, bool countRows)
{
    if (!m_database.IsOpen())
        return;
    CString statement;
    if (type == tableTable) {
        CQoString problem;
        // The name is checked before it is put into the statement, and a null name is checked as
        // an empty one.
        if (!QoCheckSqlName(name ? name : "", problem)) {
            CQoString text;
            text.Format("Der Tabellenname \x84%s\x93 %s.", name ? name : "", problem.GetString());
            // Line breaks in the checker's text become spaces, so the message stays on one line.
            text.Replace('\n', ' ');
            text.Replace('\r', ' ');
            CQoException::Throw(text, nullptr);
        }
        // The name goes into the statement unquoted; only the check above restricts what it may
        // contain.
        statement.Format("select * from %s", name);
    } else if (type == tableSql) {
        statement = name ? name : "";
        // A statement made only of whitespace counts as empty and is refused.
        statement.Trim();
        if (statement.IsEmpty())
            CQoException::Throw("Die Eingabe enth\xE4lt keine SQL-Anweisung.", nullptr);
    } else {
        // Other types return before the old result is touched, so it stays open.
        return;
    }

    // The old result goes first: a driver may allow one open statement only.
    m_pRecordset.reset();
    // While no result is open, the column count is 0, so Value and ColName answer empty if the
    // Open below throws.
    SetNumColsInternal(0);
    // The new recordset is built on the side and replaces m_pRecordset only after it has opened
    // and passed the width check; a failure destroys it, and no result is left open.
    auto recordset = std::make_unique<CQoODBCRecordset>(&m_database);
    try {
        recordset->Open(CRecordset::snapshot, statement, CRecordset::readOnly);
    } catch (CDBException* e) {
        throw QoDbError(e);
    }
    // A result with 300 columns is refused with "300 ... 255", and the unique_ptr frees the
    // recordset when the exception leaves the method.
    if (recordset->TooWide()) {
        CQoString text;
        text.Format("Das Ergebnis hat %d Spalten; gelesen werden h\xF6"
                    "chstens %d.",
                    recordset->ResultColumns(), (int)CQoODBCRecordset::maxColumns);
        CQoException::Throw(text, nullptr);
    }
    m_pRecordset = std::move(recordset);
    SetNumColsInternal(m_pRecordset->ColumnCount());
    m_lNumRows = 0;
    // With countRows false the count is marked known at 0, so CalculateRecordCount returns 0
    // without walking the result.
    m_bNumRowsKnown = !countRows;
    m_lRow = 0;
    // An empty result has no current row.
    m_lCurrentRow = m_pRecordset->IsEOF() ? -1 : 0;
    m_tableType = type;
}

long CQoInputFilterODBC::CalculateRecordCount()
{
    // A count that is already known is returned without moving the cursor.
    if (m_bNumRowsKnown)
        return m_lNumRows;
    m_lNumRows = 0;
    if (HasOpenRecordset()) {
        try {
            // Counting starts from the first row.
            if (!m_pRecordset->IsBOF())
                m_pRecordset->MoveFirst();
            while (!m_pRecordset->IsEOF()) {
                ++m_lNumRows;
                m_pRecordset->MoveNext();
            }
            // Back to the row the reader stood on, so that counting in the
            // middle of a walk does not end the walk.
            if (m_lCurrentRow >= 0 && m_lRow < m_lNumRows)
                m_pRecordset->SetAbsolutePosition(m_lRow + 1);
        } catch (CDBException* e) {
            throw QoDbError(e);
        }
        m_bNumRowsKnown = true;
    }
    return m_lNumRows;
}

bool CQoInputFilterODBC::FirstRow()
{
    if (!HasOpenRecordset())
        return false;
    try {
        m_pRecordset->MoveFirst();
    } catch (CDBException* e) {
        // A failed move is logged, and no row counts as current afterwards.
        MoveFailed(e);
        m_lCurrentRow = -1;
        return false;
    }
    m_lRow = 0;
    // An empty result has no first row, although the move succeeded.
    m_lCurrentRow = m_pRecordset->IsEOF() ? -1 : 0;
    return m_lCurrentRow == 0;
}

bool CQoInputFilterODBC::NextRow()
{
    if (!HasOpenRecordset())
        return false;
    try {
        m_pRecordset->MoveNext();
    } catch (CDBException* e) {
        // On failure m_lRow and m_lCurrentRow keep their values.
        MoveFailed(e);
        return false;
    }
    // At the end of the data both counters still name the last row read.
    if (m_pRecordset->IsEOF())
        return false;
    ++m_lRow;
    m_lCurrentRow = m_lRow;
    return true;
}

bool CQoInputFilterODBC::AbsoluteRow(long row)
{
    try {
        // NumRows may count the rows first, which moves the cursor; a failed count raises
        // CQoException, which is answered with false below. Rows are 0-based here, while
        // SetAbsolutePosition is 1-based: row 3 goes to position 4.
        if (!HasOpenRecordset() || row < 0 || row >= NumRows())
            return false;
        // Row 0 is reached through FirstRow, which also sets both counters.
        if (row == 0)
            return FirstRow();
        // An absolute move: the cursor may stand elsewhere than m_lRow says
        // (after counting, after a failed move).
        m_pRecordset->SetAbsolutePosition(row + 1);
        // m_lRow follows the cursor even when no row turns out to be current; in that case
        // m_lCurrentRow keeps its old value.
        m_lRow = row;
        if (m_pRecordset->IsEOF() || m_pRecordset->IsBOF())
            return false;
        m_lCurrentRow = row;
        return true;
    } catch (CDBException* e) {
        MoveFailed(e);
        return false;
    } catch (const CQoException&) {
        return false; // counting failed
    }
}

void CQoInputFilterODBC::Value(int col, CQoString& value)
{
    // A column outside 0 .. NumCols()-1, or a missing recordset, gives empty text.
    if (col >= 0 && col < NumCols() && m_pRecordset) {
        const CString& text = m_pRecordset->m_values[col];
        value.Assign((const char*)text, (std::size_t)text.GetLength());
    } else {
        value.Empty();
    }
}

void CQoInputFilterODBC::ColName(int col, CQoString& name)
{
    name.Empty();
    if (col >= 0 && col < NumCols() && m_pRecordset) {
        CODBCFieldInfo info;
        // The name is fetched from the driver on every call.
        m_pRecordset->GetODBCFieldInfo((short)col, info);
        name = (const char*)info.m_strName;
    }
}

void CQoInputFilterODBC::MoveFailed(CDBException* e)
{
    // The move answers false, as for the end of the data; the log keeps the
    // difference.
    CQoDbException error = QoDbError(e);
    // The failure is only logged; the caller sees false, as it does at the end of the data.
    m_strLastError = error.Text();
    QoHandleError(error, QoOnError::log);
}

void CQoInputFilterODBC::CloseResources()
{
    if (m_pRecordset) {
        try {
            if (m_pRecordset->IsOpen())
                m_pRecordset->Close();
        } catch (CDBException* e) {
            // Errors while closing are dropped.
            e->Delete(); // a read-only recordset has nothing to lose
        }
        m_pRecordset.reset();
    }
    // The connection is closed after the recordset that uses it; the base class then resets its
    // own state.
    if (m_database.IsOpen())
        m_database.Close();
    CQoInputFilterDB::CloseResources();
}
