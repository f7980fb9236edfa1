/*
 * Builds the error from its source, engine code, SQLSTATE and text; null texts become empty.
 */
#include "CQoDbException.h"

CQoDbException::CQoDbException(source from, long engineCode, const char* sqlState, const char* text)
    : CQoException(textError, text ? text : "", nullptr), m_source(from), m_lEngineCode(engineCode),
      m_strSqlState(sqlState ? sqlState : "")
{}

// Keeps the source and codes and changes only the text.
CQoDbException CQoDbException::Prefixed(const char* prefix) const
{
    std::string text = std::string(prefix ? prefix : "") + Text();
    return CQoDbException(m_source, m_lEngineCode, m_strSqlState.c_str(), text.c_str());
}

// A SQLSTATE wins over the engine code; with code 0 and no state, the result is empty.
CQoString CQoDbException::Codes() const
{
    CQoString codes;
    if (!m_strSqlState.empty())
        codes.Format("SQLSTATE %s", m_strSqlState.c_str());
    else if (m_lEngineCode != 0)
        codes.Format("%s %ld", m_source == sourceDao ? "DAO" : "ODBC", m_lEngineCode);
    return codes;
}
