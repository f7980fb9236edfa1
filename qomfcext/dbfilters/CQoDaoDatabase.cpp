/*
 * Wraps a DAO database under the name given to CQoDatabase. Each CDaoException from opening,
 * checking, closing or running SQL is turned by QoDbError into the error that is thrown instead.
 */
#include "CQoDaoDatabase.h"

#include "QoDbError.h"

CQoDaoDatabase::CQoDaoDatabase(const CQoString& name) : CQoDatabase(name) {}

CQoDaoDatabase::~CQoDaoDatabase() { m_database.Close(); }

// With create a new file is made with the general sort order; otherwise it is opened shared and
// writable with an empty connect string.
bool CQoDaoDatabase::Open(bool create)
{
    try {
        if (create)
            m_database.Create(GetName(), dbLangGeneral, 0);
        else
            m_database.Open(GetName(), FALSE, FALSE, "");
    } catch (CDaoException* e) {
        throw QoDbError(e);
    }
    return IsOpen();
}

bool CQoDaoDatabase::IsOpen()
{
    try {
        return m_database.IsOpen() != FALSE;
    } catch (CDaoException* e) {
        throw QoDbError(e);
    }
}

void CQoDaoDatabase::Close()
{
    try {
        if (m_database.IsOpen())
            m_database.Close();
    } catch (CDaoException* e) {
        throw QoDbError(e);
    }
}

// Does nothing while closed. A temporary query definition runs the statement, and dbFailOnError
// makes a failing statement raise.
void CQoDaoDatabase::ExecuteSql(const char* sql)
{
    if (!IsOpen())
        return;
    try {
        CDaoQueryDef query(&m_database);
        query.Create(NULL, sql ? sql : "");
        query.Execute(dbFailOnError);
        query.Close();
    } catch (CDaoException* e) {
        throw QoDbError(e);
    }
}
