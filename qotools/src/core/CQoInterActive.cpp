/*
 * Holds process-wide interactive settings: a quiet flag and two optional repair callbacks, kept in
 * file-static variables that every thread shares. The call wrappers forward to a registered
 * callback, or return 0 or repairNoHandler when none is set. The name of the record being repaired
 * is kept per thread in a fixed buffer.
 */
#include "CQoInterActive.h"

#include "CQoString.h"

#include <algorithm>
#include <cstring>

namespace {

bool g_quiet = false;
CQoInterActive::CorrectRepairFunc g_correctRepair = nullptr;
CQoInterActive::RepairRecordFunc g_repairRecord = nullptr;
// A plain buffer: a thread-local object with a destructor in a DLL would run
// it at the exit of every reading thread, and names are short.
constexpr std::size_t kMaxRecordName = 127;
// It is zero-initialised like any thread-local with static storage, so RepairRecordName gives
// empty text on a thread until that thread sets a name.
thread_local char t_repairRecordName[kMaxRecordName + 1];

} // namespace

bool CQoInterActive::IsQuiet() { return g_quiet; }

void CQoInterActive::SetQuiet(bool quiet) { g_quiet = quiet; }

void CQoInterActive::SetCorrectRepair(CorrectRepairFunc func) { g_correctRepair = func; }

CQoInterActive::CorrectRepairFunc CQoInterActive::GetCorrectRepair() { return g_correctRepair; }

int CQoInterActive::CorrectRepair(CQoString &record) { return g_correctRepair ? g_correctRepair(record) : 0; }

void CQoInterActive::SetRepairRecord(RepairRecordFunc func) { g_repairRecord = func; }

CQoInterActive::RepairRecordFunc CQoInterActive::GetRepairRecord() { return g_repairRecord; }

int CQoInterActive::RepairRecord(CQoString const &file, CQoString &data, int &pos)
{
    return g_repairRecord ? g_repairRecord(file, data, pos) : repairNoHandler;
}

CQoString CQoInterActive::RepairRecordName() { return CQoString(t_repairRecordName); }

void CQoInterActive::SetRepairRecordName(CQoString const &name)
{
    // Longer names are cut, so a 200-byte name keeps its first 127 bytes and the end mark goes at
    // index 127.
    std::size_t const length = std::min<std::size_t>(static_cast<std::size_t>(name.GetLength()), kMaxRecordName);
    std::memcpy(t_repairRecordName, name.GetString(), length);
    t_repairRecordName[length] = '\0';
}
