// Where the platform's database exceptions end (internal): each is turned into
// the library's CQoDbException - the engine's or driver's text with its codes -
// and deleted, so that only one kind of error travels on. What becomes of it
// then is decided by QoHandleError.
#pragma once

#include <afxdao.h>
#include <afxdb.h>

#include "CQoDbException.h"

CQoDbException QoDbError(CDBException* e);
CQoDbException QoDbError(CDaoException* e);

// The file-database engine's number of the error, the exception kept (0 when
// it carries none): for the few codes that are answered rather than reported.
long QoDaoCode(CDaoException* e);
