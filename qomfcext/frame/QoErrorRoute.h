// The one place where the library decides what becomes of a failure it cannot
// mend itself: shown to the user, written to the log, or raised to the host.
//
// The failure is raised where it happens, as a CQoException (a database's as
// CQoDbException); the code that catches it names the rule that holds there
// and hands it on here:
//
//     catch (CDBException* e) { QoHandleError(QoDbError(e), QoOnError::showOrRaise, GetShowError()); }
//
// Whatever is shown or only logged leaves a line in _theLog, so that a batch
// run's log says why it produced what it did. Nothing shown waits for a user
// in batch mode: the box is skipped and logged as answered. What is raised is
// the host's to report.
#pragma once

#include <CQoException.h>

// Where the rule is plain raising (selecting a table, a database's own
// operations, connecting an output) the failure is simply thrown.
enum class QoOnError {
    // The output filters: shown where the filter shows errors (its show-error
    // flag), raised otherwise.
    showOrRaise,
    // Opening an input: raised interactively; in batch mode only logged, and
    // the filter stays closed (the run then reads nothing).
    raiseUnlessBatch,
    // A message the user is to read, in batch mode too (there: logged only).
    show,
    // Swallowed by rule (a move that answers false) or where nothing can be
    // raised (a destructor).
    log
};

// Shows, logs or raises `error` by `rule`; `showErrors` is the filter's
// show-error flag, read by showOrRaise only. Returns when the error was shown
// or logged.
void QoHandleError(const CQoException& error, QoOnError rule, bool showErrors = false);
