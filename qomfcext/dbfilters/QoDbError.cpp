/*
 * Turns a CDBException or CDaoException into a CQoDbException that carries the text, the native or
 * engine code and, for ODBC, the SQLSTATE. It then deletes the platform exception, so the caller
 * must not touch it afterwards.
 */
#include "QoDbError.h"

#include <cstdlib>

CQoDbException QoDbError(CDBException* e)
{
    CQoString text = (const char*)e->m_strError;
    text.TrimNewline();
    if (text.IsEmpty())
        text = "ODBC-Fehler";
    // "State:08001,Native:-1,Origin:[...]": the native code of the first record.
    long native = 0;
    // The offset 7 skips "Native:". strtol reads -1 from "Native:-1,Origin:" and stops at the
    // comma; without the tag the code stays 0.
    int at = e->m_strStateNativeOrigin.Find("Native:");
    if (at >= 0)
        native = std::strtol((const char*)e->m_strStateNativeOrigin + at + 7, nullptr, 10);
    CQoDbException error(CQoDbException::sourceOdbc, native, e->m_strSqlState, text);
    e->Delete();
    return error;
}

long QoDaoCode(CDaoException* e) { return e && e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0; }

CQoDbException QoDbError(CDaoException* e)
{
    CQoString text;
    if (e->m_pErrorInfo)
        text = (const char*)e->m_pErrorInfo->m_strDescription;
    if (text.IsEmpty()) {
        char buffer[512] = "";
        e->GetErrorMessage(buffer, sizeof buffer);
        text = buffer;
    }
    if (text.IsEmpty())
        text = "DAO-Fehler";
    // QoDaoCode reads the exception here, before Delete frees it.
    CQoDbException error(CQoDbException::sourceDao, QoDaoCode(e), nullptr, text);
    e->Delete();
    return error;
}
