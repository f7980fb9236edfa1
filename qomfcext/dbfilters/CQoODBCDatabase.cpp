/*
 * Wraps an MFC CDatabase as a CQoDatabase for ODBC. It opens an existing data source by its
 * connect string, refuses to create one (with a resource message), runs SQL statements and answers
 * the connect string that the driver completed. Driver exceptions become CQoDbException through
 * QoDbError.
 */
#include "CQoODBCDatabase.h"

#include <CQoException.h>

#include "QoDbError.h"
#include "resource.h"

CQoODBCDatabase::CQoODBCDatabase(const CQoString& name) : CQoDatabase(name) {}

CQoODBCDatabase::~CQoODBCDatabase() { m_database.Close(); }

bool CQoODBCDatabase::Open(bool create)
{
    if (create) {
        CString text;
        text.LoadString(IDS_ODBC_MUST_EXIST);
        CQoException::Throw((const char*)text, nullptr);
    }
    try {
        m_database.OpenEx(GetName(), CDatabase::useCursorLib);
    } catch (CDBException* e) {
        throw QoDbError(e);
    }
    return IsOpen();
}

bool CQoODBCDatabase::IsOpen() { return m_database.IsOpen() != FALSE; }

void CQoODBCDatabase::Close()
{
    if (IsOpen())
        m_database.Close();
}

void CQoODBCDatabase::ExecuteSql(const char* sql)
{
    // On a closed database the statement is silently skipped.
    if (!IsOpen())
        return;
    try {
        m_database.ExecuteSQL(sql ? sql : "");
    } catch (CDBException* e) {
        throw QoDbError(e);
    }
}

CQoString CQoODBCDatabase::GetConnectString()
{
    CString connect = m_database.GetConnect();
    return CQoString((const char*)connect);
}
