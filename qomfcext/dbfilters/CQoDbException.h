// CQoDbException - a failure of a database engine or of an ODBC driver, as
// the database filters raise it.
//
// It is a CQoException whose Message() is the engine's or the driver's own
// text, so a host that catches CQoException sees what it always saw. A host
// that wants more catches this type and reads what the engine said besides:
//
//     try { in.Init(path); }
//     catch (const CQoDbException& e) { if (e.EngineCode() == 3044) ...; log(e.SqlState()); }
//
// EngineCode() is the file-database engine's error number (3021, 3031, 3044
// ...) or the ODBC driver's native code; SqlState() the ODBC SQLSTATE ("08001",
// "42S02" ...), empty for the file-database engine.
#pragma once

#include <CQoException.h>
#include <CQoString.h>

#include <string>

#include "QoMfcExtApi.h"

class QOMFCEXT_API CQoDbException : public CQoException
{
public:
    enum source { sourceDao, sourceOdbc };

    CQoDbException(source from, long engineCode, const char* sqlState, const char* text);

    source Source() const { return m_source; }
    long EngineCode() const { return m_lEngineCode; }
    const char* SqlState() const { return m_strSqlState.c_str(); }
    // The same error with `prefix` before its text: where it happened.
    CQoDbException Prefixed(const char* prefix) const;
    // The codes in the form a log line names them: "SQLSTATE 08001",
    // "DAO 3044", or empty when the engine gave none.
    CQoString Codes() const;

private:
    source m_source;
    long m_lEngineCode;
    std::string m_strSqlState;
};
