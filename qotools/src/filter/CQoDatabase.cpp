/*
 * Stores a database name and returns it as the connect string.
 */
#include "CQoDatabase.h"

CQoDatabase::CQoDatabase(CQoString const &name) : m_strName(name) {}

CQoDatabase::~CQoDatabase() = default;

CQoString CQoDatabase::GetConnectString() { return m_strName; }
