#include "QoErrorRoute.h"

#include <CQoInterActive.h>
#include <CQoString.h>

#include "CQoDbException.h"
#include "CQoLog.h"
#include "QoBatchMessageBox.h"

namespace {

// One line: the error's text, then the engine's codes where it gave any.
void Log(const CQoException& error)
{
    CQoString text = error.Message();
    text.Replace("\r", "");
    text.Replace("\n", " ");
    if (const CQoDbException* db = dynamic_cast<const CQoDbException*>(&error)) {
        CQoString codes = db->Codes();
        if (!codes.IsEmpty())
            text += CQoString(" (") + codes + ")";
    }
    _theLog << "ERR: " << text.GetString() << CQoLog::endl;
}

// The box the platform shows for an exception (OK alone); in batch mode it is
// skipped, and either way the log has the line.
void Show(const CQoException& error) { QoBatchMessageBox(0, IDOK, error.Message(), MB_OK); }

} // namespace

void QoHandleError(const CQoException& error, QoOnError rule, bool showErrors)
{
    switch (rule) {
    case QoOnError::showOrRaise:
        if (!showErrors)
            break;
        Show(error);
        return;
    case QoOnError::raiseUnlessBatch:
        if (!CQoInterActive::IsQuiet())
            break;
        Log(error);
        return;
    case QoOnError::show:
        Show(error);
        return;
    case QoOnError::log:
        Log(error);
        return;
    }
    // Raised as what it is: a host may catch the database's own type.
    if (const CQoDbException* db = dynamic_cast<const CQoDbException*>(&error))
        throw *db;
    throw error;
}
